// cmd_export_text.cc
//
// qvnb export-text and qvnb outline: the text items of a branch or of the
// database in one plain text file (or, with --rtf, one rich text file), and
// the outline as indented titles.

#include <unistd.h>

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/exchange/rich_text_collection.h"
#include "core/exchange/text_export.h"
#include "core/platform/atomic_file.h"
#include "core/util/data_folders.h"

namespace qvnb {
namespace {

// The rich text collection of items into out.
int ExportRichText(Database& db, const std::vector<const core::database::TreeNode*>& items,
                   bool all_items, bool yes, const std::string& out) {
  // The 30 MB question is answered Yes by --yes.
  EditPrompter prompter(*db.prompter, yes);
  // all_items is true only for the whole database, as the caller passes top == nullptr.
  core::exchange::RichTextOptions options;
  options.text_extensions = core::util::TextExtensions();
  options.all_items = all_items;
  // Progress on a terminal: items walked, on one line.
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  // On a terminal, every 256th item redraws one stderr line with \r and an erase-to-end-of-line
  // sequence; returning true lets the collection go on.
  if (terminal) {
    options.progress = [](size_t done, size_t total) {
      if (done % 256 == 0) std::cerr << "\r" << done << "/" << total << "\033[K" << std::flush;
      return true;
    };
  }
  const core::exchange::RichTextCollection collection =
      core::exchange::CollectRichText(db.store, items, prompter, options);
  // The progress line is erased before any result is printed.
  if (terminal) std::cerr << "\r\033[K" << std::flush;
  bool written = false;
  // written tells whether a file was made; an ok status with written false means there were no
  // text items.
  const core::Status status = core::exchange::WriteRichTextCollection(collection, out, &written);
  if (!status.ok()) return Fail(core::kOperationFailure, status);
  if (!written) {
    std::cout << "No text items: nothing written.\n";
    return 1;
  }
  // stopped marks a collection ended by No at the size question; what was collected is still
  // written.
  std::cout << "Wrote " << collection.items << " items to " << out
            << (collection.stopped ? " (stopped at the size question)" : "") << "\n";
  return 0;
}

// Needs exactly FILE and OUT; --branch narrows the scope to one unlocked item.
int RunExportText(const Args& args) {
  auto db = OpenFileArgument(args, 2, 2,
                             "usage: qvnb export-text [--branch ID] [--rtf] [--yes] FILE OUT");
  if (!db) return 1;
  const core::database::TreeNode* top = nullptr;
  if (auto id = args.Option("--branch")) {
    top = UnlockedItem(*db, *id);
    if (!top) return 1;
    // Item ID 0 and any item of the categories branch are refused as a branch.
    if (top->item_id == 0 || core::database::IsInCategoriesBranch(top)) {
      return Fail("The custom categories branch holds no text to export.");
    }
  }
  const std::string& out = args.positional()[1];
  // A null top makes the scope the whole database.
  const auto items = core::exchange::ExportScope(db->tree, top);
  // --rtf hands over to the rich text path, with all_items true only when no branch was given.
  if (args.Flag("--rtf")) return ExportRichText(*db, items, top == nullptr, args.Flag("--yes"), out);
  const auto result = core::exchange::ExportPlainText(db->store, items, out);
  if (!result.status.ok()) return Fail(core::kOperationFailure, result.status);
  // Zero text items gives exit status 1 although the status is ok.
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
  // OUT is replaced atomically, so it holds either its old content or the whole outline.
  const core::Status written =
      core::platform::ReplaceFileAtomically(out, core::exchange::OutlineText(db->tree));
  if (!written.ok()) return Fail(core::kOperationFailure, written);
  // The count is the size of the whole tree, every item the outline holds.
  std::cout << "Wrote the outline of " << db->tree.size() << " items to " << out << "\n";
  return 0;
}

const CommandRegistrar kExportText({
    "export-text",
    "write the text items of a branch or the database into one text file",
    "Usage: qvnb export-text [--index-dir DIR] [--password TEXT] [--branch ID]\n"
    "                        [--rtf] [--yes] FILE OUT\n\n"
    "Writes the plain text of the text items (.txt, .rtf, .htm and the other\n"
    "text types) into OUT, in tree order: each item's title on a line of its\n"
    "own, then its text, items separated by two empty lines. --branch takes the\n"
    "item with item ID ID and everything below it; else the whole database\n"
    "without the custom categories. Without text items nothing is written and\n"
    "the exit status is 1.\n\n"
    "With --rtf, OUT is one rich text file instead: the text items (the\n"
    "\"AllowExt\" types) with their formatting, pictures and links, one after\n"
    "the other with an empty line between, without titles. Link items are\n"
    "skipped; the whole database leaves out web pages (.htm, .html), a branch\n"
    "takes their text without markup. Once more than 30 MB is collected, each\n"
    "further item asks whether to go on; No writes what was collected, --yes\n"
    "answers Yes.\n",
    {"--branch"},
    {"--rtf", "--yes"},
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
