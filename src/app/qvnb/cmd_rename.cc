// cmd_rename.cc
//
// qvnb rename: changes an item's title, as in-place editing in the tree does.

#include <iostream>

#include "app/qvnb/edit_support.h"

namespace qvnb {
namespace {

using core::database::EditResult;

int Run(const Args& args) {
  if (args.positional().size() != 3) return Fail("usage: qvnb rename FILE ID TITLE");
  auto s = OpenForEditing(args, args.positional()[0]);
  if (!s) return 1;
  auto* node = UnlockedItem(*s->db, args.positional()[1]);
  if (!node) return 1;
  if (!s->editor->CanEditTitle(node)) return Fail("The categories root cannot be renamed.");
  const std::string old_title = DisplayText(node->title);
  const EditResult result = s->editor->Rename(node, args.positional()[2]);
  if (result == EditResult::kRefused) return 1;  // "Item name already exist." was shown
  const std::string done = result == EditResult::kDone
                               ? "Renamed item ID " + std::to_string(node->item_id) + " from \"" +
                                     old_title + "\" to \"" + DisplayText(node->title) + "\""
                               : "Item " + Describe(*node) + " already has that title";
  if (int status = CloseAfterEditing(*s->db); status != 0) return status;
  std::cout << done << "\n";
  return 0;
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
