// cmd_export_branch.cc
//
// qvnb export-branch: "Export Branch As QVNB Database ...".

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/database/life_cycle.h"
#include "core/database/transfer.h"

namespace qvnb {
namespace {

using core::database::ExportStatus;

// Needs exactly FILE, ID and TARGET.
int Run(const Args& args) {
  // The export reads the database and writes only TARGET.
  ItemReading item = ReadItemArgument(args, 3, 3, "usage: qvnb export-branch FILE ID TARGET");
  if (!item) return 1;
  const std::string target = args.positional()[2];
  const std::unique_ptr<Database>& db = item.db;
  core::database::TreeNode* node = item.node;
  auto icons = UserIconNames();
  core::Status cause;
  // The icon indices for the new database's categories folder and bin are looked up from the
  // user's icon names.
  const ExportStatus status = core::database::ExportBranchAsDatabase(
      db->store, *node, target,
      core::database::StoredIconIndex(icons.get(), core::database::kIconLabelFolder),
      core::database::StoredIconIndex(icons.get(), core::database::kIconEmptyBin),
      db->prompter.get(), &cause);
  switch (status) {
    case ExportStatus::kExported:
      break;
    case ExportStatus::kNotExportable:
      return Fail("Item " + Describe(*node) +
                  " cannot be exported: only an item with child items outside the \"Custom "
                  "Categories\" branch can.");
    case ExportStatus::kTargetInUse:
      return Fail(core::database::kCannotOverwriteOpened);
    case ExportStatus::kFailed:
    // Failure and cancellation share one message, with the cause the export gave back.
    case ExportStatus::kCancelled:
      return Fail(core::kOperationFailure, cause);
  }
  // The walk counts the item itself as well as everything below it, hence the count - 1 printed;
  // returning true keeps the walk going.
  size_t count = 0;
  db->tree.ForEachIn(node, [&](core::database::TreeNode*) {
    ++count;
    return true;
  });
  // With count 2 the single item below is written "1 item"; any other count uses "items".
  std::cout << "Exported item " << Describe(*node) << " with " << count - 1
            << (count == 2 ? " item" : " items") << " below it to " << target << "\n";
  return 0;
}

const CommandRegistrar kRegistrar({
    "export-branch",
    "write an item and the items below it into a new database",
    "Usage: qvnb export-branch [--index-dir DIR] [--password TEXT] FILE ID TARGET\n\n"
    "Writes the item with item ID ID and all items below it into a new\n"
    "database at TARGET, as \"Export Branch As QVNB Database ...\" does. The\n"
    "new database has the fixed top (\"Custom Categories\", \"Recycle Bin\"),\n"
    "the branch as its items (with new item IDs), and its tree inside the\n"
    "file. Only an item with child items can be exported.\n",
    {},
    {},
    Run,
});

}  // namespace
}  // namespace qvnb
