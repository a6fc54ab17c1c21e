// cmd_rename.cc
//
// qvnb rename: changes an item's title, as in-place editing in the tree does.

#include <iostream>

#include "app/qvnb/cli_support.h"

namespace qvnb {
namespace {

using core::database::EditResult;

int Run(const Args& args) {
  // Requires exactly three positionals: FILE, ID and TITLE.
  ItemEditing e = EditItemArgument(args, 3, 3, "usage: qvnb rename FILE ID TITLE");
  if (!e) return 1;
  core::database::TreeEditor& editor = *e.session->editor;
  core::database::TreeNode* node = e.node;
  // Checked before Rename, so the categories root gets its own message.
  if (!editor.CanEditTitle(node)) return Fail("The categories root cannot be renamed.");
  // Taken before Rename, because Rename changes node->title.
  const std::string old_title = DisplayText(node->title);
  const EditResult result = editor.Rename(node, args.positional()[2]);
  if (result == EditResult::kRefused) return 1;  // "Item name already exists." was shown
  // kDone reports the old and the new title, for example "Renamed item ID 7 from "a" to "b""; any
  // other result that isn't kRefused is reported as the title being unchanged.
  const std::string done = result == EditResult::kDone
                               ? "Renamed item ID " + std::to_string(node->item_id) + " from \"" +
                                     old_title + "\" to \"" + DisplayText(node->title) + "\""
                               : "Item " + Describe(*node) + " already has that title";
  return FinishEditing(*e.session->db, done);
}

const CommandRegistrar kRegistrar({
    "rename",
    "change an item's title",
    "Usage: qvnb rename [--index-dir DIR] [--password TEXT] FILE ID TITLE\n\n"
    "Gives the item with item ID ID the title TITLE. A custom category cannot\n"
    "take the title of another category; the categories root keeps its title.\n",
    {},
    {},
    Run,
});

}  // namespace
}  // namespace qvnb
