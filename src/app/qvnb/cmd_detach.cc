// cmd_detach.cc
//
// qvnb detach: deletes one attachment of an item, as "Delete ..." in the
// attachment list does, and writes the list.

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/window/attachments.h"

namespace qvnb {
namespace {

using core::database::EditResult;

int Run(const Args& args) {
  ItemEditing e = EditItemArgument(args, 3, 3, "usage: qvnb detach FILE ID N");
  if (!e) return 1;
  const auto& pos = args.positional();
  const core::database::TreeNode* node = e.node;
  core::window::AttachmentList list(e.session->db->store, *e.session->prompter);
  // Only a read error stops here; any other load result goes on with the rows loaded.
  if (list.Load(node->offset) == core::window::AttachmentList::LoadResult::kReadError) return 1;
  const auto n = ParseItemId(pos[2]);
  if (!n) return 1;
  // N counts from 1: with three attachments, 1 to 3 are valid and 4 fails.
  if (*n < 1 || *n > static_cast<int32_t>(list.rows().size())) {
    return Fail("Item " + Describe(*node) + " has no attachment " + pos[2] + ".");
  }
  // The name is taken before Delete, which removes the row it comes from.
  const std::string name = list.rows()[*n - 1].name + list.rows()[*n - 1].extension;
  const EditResult result = list.Delete(*n - 1);
  if (result == EditResult::kDone) {
    // The attachment list is written back only when the deletion was done.
    if (core::Status s = list.Write(); !s.ok()) return Fail(core::kOperationFailure, s);
  }
  // Any other result ends with exit status 1 after closing the database; the close's own result is
  // not used here.
  if (result != EditResult::kDone) {
    CloseAfterEditing(*e.session->db);
    return 1;
  }
  return FinishEditing(*e.session->db, "Deleted attachment " + std::to_string(*n) + " \"" +
                                            DisplayText(name) + "\" of " + Describe(*node));
}

const CommandRegistrar kRegistrar({
    "detach",
    "delete one attachment of an item",
    "Usage: qvnb detach [--index-dir DIR] [--password TEXT] [--yes] FILE ID N\n\n"
    "Deletes attachment number N (from 1, as \"qvnb attachments\" numbers them)\n"
    "of the item with item ID ID, after asking (--yes answers Yes). Its bytes\n"
    "stay in the file as dead space until the database is compacted.\n",
    {},
    {"--yes"},
    Run,
});

}  // namespace
}  // namespace qvnb
