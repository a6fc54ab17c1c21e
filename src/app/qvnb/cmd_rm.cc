// cmd_rm.cc
//
// qvnb rm: deletes an item with its branch into the recycle bin.

#include <iostream>

#include "app/qvnb/cli_support.h"

namespace qvnb {
namespace {

using core::database::EditResult;

int Run(const Args& args) {
  // Requires exactly FILE and ID.
  ItemEditing e = EditItemArgument(args, 2, 2, "usage: qvnb rm [--yes] FILE ID");
  if (!e) return 1;
  core::database::TreeEditor& editor = *e.session->editor;
  core::database::TreeNode* node = e.node;
  // Number of nodes in the whole tree before the delete.
  const size_t count = e.session->db->tree.DepthFirst().size();
  const std::string what = Describe(*node);
  const EditResult result = editor.Delete(node);
  // kErrorSound here means the item is the categories root or the recycle bin.
  if (result == EditResult::kErrorSound) {
    return Fail("The categories root and the recycle bin cannot be deleted.");
  }
  if (result == EditResult::kNothing) return Fail("Nothing deleted.");
  // Any other result that isn't kDone exits with 1 without the finishing step.
  if (result != EditResult::kDone) return 1;
  // The drop in node count includes the item itself, hence deleted - 1 below: an item with two
  // children gives deleted = 3 and "with 2 items below it", and deleted == 2 picks the singular.
  const size_t deleted = count - e.session->db->tree.DepthFirst().size();
  return FinishEditing(*e.session->db, "Deleted item " + what + " with " + std::to_string(deleted - 1) +
                                   (deleted == 2 ? " item" : " items") +
                                   " below it into the recycle bin");
}

const CommandRegistrar kRegistrar({
    "rm",
    "delete an item with its branch into the recycle bin",
    "Usage: qvnb rm [--index-dir DIR] [--password TEXT] [--yes] FILE ID\n\n"
    "Deletes the item with item ID ID and everything below it from the tree\n"
    "into the recycle bin (\"qvnb bin\" lists and restores them). Asks first,\n"
    "as the desktop program does; --yes answers Yes.\n",
    {},
    {"--yes"},
    Run,
});

}  // namespace
}  // namespace qvnb
