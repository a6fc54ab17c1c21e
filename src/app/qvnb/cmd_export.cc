// cmd_export.cc
//
// qvnb export: items as files in a folder tree, as "Export Branch ..." and
// "Export Database ..." write them.

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/util/paths.h"
#include "core/exchange/branch_export.h"
#include "core/util/data_folders.h"

namespace qvnb {
namespace {

// Needs exactly FILE and DIR.
int Run(const Args& args) {
  auto db = OpenFileArgument(args, 2, 2, "usage: qvnb export [--branch ID] [--yes] FILE DIR");
  if (!db) return 1;
  const std::string& folder = args.positional()[1];
  // Existing files are replaced only on Yes (--yes answers it).
  EditPrompter prompter(*db->prompter, args.Flag("--yes"));
  // The exporter asks through the wrapping prompter, so --yes reaches its overwrite questions.
  core::exchange::BranchExporter exporter(db->store, prompter, core::util::TextExtensions());
  core::exchange::BranchExportReport report;
  if (auto id = args.Option("--branch")) {
    // A null item ends the command with status 1.
    const core::database::TreeNode* top = UnlockedItem(*db, *id);
    if (!top) return 1;
    report = exporter.ExportBranch(*top, folder);
  } else {
    // The database's file title names the folder the whole tree is written into.
    report = exporter.ExportDatabase(db->tree, folder, core::util::FileTitle(db->path));
  }
  // Names that were not written are listed before the failure check, so they show even when the
  // export then fails.
  for (const auto& name : report.not_written) std::cout << "Not written: " << name << "\n";
  if (!report.failure.ok()) return Fail(core::kOperationFailure, report.failure);
  std::cout << "Wrote " << report.files << " files into " << folder << "\n";
  // Exit status is 1 when cancelled or when any file was not written, even though the count line
  // was printed.
  return report.cancelled || !report.not_written.empty() ? 1 : 0;
}

const CommandRegistrar kRegistrar({
    "export",
    "write items as files in a folder tree",
    "Usage: qvnb export [--index-dir DIR] [--password TEXT] [--branch ID] [--yes]\n"
    "                   FILE DIR\n\n"
    "Writes the database (into DIR/<database name>/) or, with --branch, the\n"
    "item with item ID ID and everything below it (into DIR) as files: an item\n"
    "with children becomes a folder holding its own file and its children's;\n"
    "text items are written as .rtf, other items keep their extension; an\n"
    "item's attachments go into \"<title>_Attachment\". Names are the items'\n"
    "titles made safe for file names; a name taken twice in one folder is\n"
    "numbered (\"Title (2).rtf\"). Existing files are replaced only on Yes\n"
    "(--yes answers it). Exit status 1 when something was not written.\n",
    {"--branch"},
    {"--yes"},
    Run,
});

}  // namespace
}  // namespace qvnb
