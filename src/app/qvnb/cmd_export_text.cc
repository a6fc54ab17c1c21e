// cmd_export_text.cc
//
// qvnb export-text and qvnb outline: the text items of a branch or of the
// database in one plain text file, and the outline as indented titles.

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/exchange/text_export.h"
#include "core/platform/atomic_file.h"

namespace qvnb {
namespace {

int RunExportText(const Args& args) {
  auto db = OpenFileArgument(args, 2, 2, "usage: qvnb export-text [--branch ID] FILE OUT");
  if (!db) return 1;
  const core::database::TreeNode* top = nullptr;
  if (auto id = args.Option("--branch")) {
    top = UnlockedItem(*db, *id);
    if (!top) return 1;
  }
  const std::string& out = args.positional()[1];
  const auto result =
      core::exchange::ExportPlainText(db->store, core::exchange::ExportScope(db->tree, top), out);
  if (!result.status.ok()) return Fail(core::kOperationFailure, result.status);
  if (result.items == 0) {
    std::cout << "No text items: nothing written.\n";
    return 1;
  }
  std::cout << "Wrote " << result.items << " items to " << out << "\n";
  return 0;
}

int RunOutline(const Args& args) {
  auto db = OpenFileArgument(args, 2, 2, "usage: qvnb outline FILE OUT");
  if (!db) return 1;
  const std::string& out = args.positional()[1];
  const core::Status written =
      core::platform::ReplaceFileAtomically(out, core::exchange::OutlineText(db->tree));
  if (!written.ok()) return Fail(core::kOperationFailure, written);
  std::cout << "Wrote the outline of " << db->tree.size() << " items to " << out << "\n";
  return 0;
}

const CommandRegistrar kExportText({
    "export-text",
    "write the text items of a branch or the database into one text file",
    "Usage: qvnb export-text [--index-dir DIR] [--password TEXT] [--branch ID] FILE OUT\n\n"
    "Writes the plain text of the text items (.txt, .rtf, .htm and the other\n"
    "text types) into OUT, in tree order: each item's title on a line of its\n"
    "own, then its text, items separated by two empty lines. --branch takes the\n"
    "item with item ID ID and everything below it; else the whole database\n"
    "without the custom categories. Without text items nothing is written and\n"
    "the exit status is 1.\n",
    {"--branch"},
    {},
    RunExportText,
});

const CommandRegistrar kOutline({
    "outline",
    "write the item tree as indented titles",
    "Usage: qvnb outline [--index-dir DIR] [--password TEXT] FILE OUT\n\n"
    "Writes the item tree into OUT, one title per line in tree order, indented\n"
    "by four blanks per level.\n",
    {},
    {},
    RunOutline,
});

}  // namespace
}  // namespace qvnb
