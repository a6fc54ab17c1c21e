// cmd_export_exe.cc
//
// qvnb export-exe: "Export Database To An EXE Database ..." and, with an
// item ID, "Export Branch To An EXE Database ...".

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/database/icon_names.h"
#include "core/reader/exe_export.h"
#include "core/util/data_folders.h"
#include "core/util/paths.h"

namespace qvnb {
namespace {

using core::reader::ExeExportStatus;

// Takes FILE TARGET for the whole database or FILE ID TARGET for one branch.
int Run(const Args& args) {
  const auto& pos = args.positional();
  if (pos.size() != 2 && pos.size() != 3) {
    return Fail("usage: qvnb export-exe FILE [ID] TARGET");
  }
  // TARGET is always the last positional argument, whether or not an ID is given.
  const std::string target = pos.back();
  // The export reads the database and writes only TARGET.
  auto db = OpenDatabase(args, pos[0], Access::kInspect);
  if (!db) return 1;

  auto icons = UserIconNames();
  core::reader::ExeExportOptions options;
  // --reader, else the shared data folder's copy, else the image installed
  // or built with this qvnb (the desktop program may never have run).
  options.reader_image =
      args.Option("--reader").value_or(core::reader::FindReaderImage(
          core::util::BuildTreeDataFolder(core::util::AppFolder())));
  options.temp_folder = core::util::TempFolder();
  options.compact.index_dir = db->session.index_dir();
  // NewDatabaseId is handed over as given, not called here.
  options.compact.new_database_id = NewDatabaseId;
  options.compact.bin_icon =
      core::database::StoredIconIndex(icons.get(), core::database::kIconEmptyBin);
  options.categories_icon =
      core::database::StoredIconIndex(icons.get(), core::database::kIconLabelFolder);
  // The exe's bin and the compacted copy's bin use the one icon index.
  options.bin_icon = options.compact.bin_icon;

  core::reader::ExeExportResult result;
  std::string what;
  // Three positional arguments mean a branch export of the item with ID pos[1].
  if (pos.size() == 3) {
    core::database::TreeNode* node = UnlockedItem(*db, pos[1]);
    if (!node) return 1;
    result = core::reader::ExportBranchToExe(db->store, *node, target, options, db->prompter.get());
    // An item that cannot be exported is reported with its description right away.
    if (result.status == ExeExportStatus::kNotExportable) {
      return Fail("Item " + Describe(*node) +
                  " cannot be exported: only an item with child items outside the \"Custom "
                  "Categories\" branch can.");
    }
    what = "item " + Describe(*node) + " and the items below it";
  } else {
    // An empty tree is refused before any export is tried.
    if (db->tree.empty()) return Fail("The tree is empty; there is nothing to export.");
    result = core::reader::ExportDatabaseToExe(db->store, db->tree, target, options,
                                               db->prompter.get());
    // The whole-database export is named by FILE in the closing message.
    what = pos[0];
  }
  // The session is closed before the result is looked at, on success and on failure alike.
  db->session.Close(db->prompter.get());
  if (!result.ok()) {
    if (result.status == ExeExportStatus::kCancelled) return Fail("Cancelled.");
    // The hint about --reader is added only when no image was given; with --reader the plain
    // message is shown.
    if (result.status == ExeExportStatus::kImageMissing && !args.Option("--reader")) {
      return Fail(result.message +
                  " No reader image was installed or built with qvnb; give one with --reader.");
    }
    // An empty message falls back to the generic failure text, with the export's cause.
    return Fail(result.message.empty() ? core::kOperationFailure : result.message, result.cause);
  }
  std::cout << "Wrote " << what << " as the EXE database " << target << "\n";
  return 0;
}

const CommandRegistrar kRegistrar({
    "export-exe",
    "write a database, or one branch of it, as an EXE database",
    "Usage: qvnb export-exe [--index-dir DIR] [--password TEXT] [--reader IMAGE]\n"
    "                       FILE [ID] TARGET\n\n"
    "Writes TARGET as an EXE database: the reader program followed by a\n"
    "compacted copy of FILE (with a Database ID of its own), or, with ID, by a\n"
    "database made of the item with that item ID and the items below it. The\n"
    "tree is kept inside the copy, as the reader needs it. Starting TARGET\n"
    "opens its content in the reader; changes made there are written back\n"
    "into TARGET when the reader closes. FILE itself is not changed.\n\n"
    "The reader program is IMAGE with --reader; else QVNBReader._xe in the\n"
    "shared data folder, else the one installed with qvnb\n"
    "(<prefix>/share/quillvane/) or made by the build it comes from.\n",
    {"--reader"},
    {},
    Run,
});

}  // namespace
}  // namespace qvnb
