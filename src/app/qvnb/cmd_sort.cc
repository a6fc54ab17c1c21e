// cmd_sort.cc
//
// qvnb sort: "Sort Child Items" of an item, or "Sort All Items".

#include <iostream>

#include "app/qvnb/cli_support.h"

namespace qvnb {
namespace {

using core::database::EditResult;

int Run(const Args& args) {
  // Accepts FILE alone, or FILE and ID.
  auto s = EditFileArgument(args, 1, 2, "usage: qvnb sort FILE [ID]");
  if (!s) return 1;
  std::string done;
  // With an ID only the item's own branch is sorted; without one, the whole tree is.
  if (args.positional().size() == 2) {
    auto* node = UnlockedItem(*s->db, args.positional()[1]);
    if (!node) return 1;
    // Any result other than kDone exits with 1 without the finishing step.
    if (s->editor->SortChildItems(node) != EditResult::kDone) return 1;
    done = "Sorted the items below item " + Describe(*node);
  } else {
    if (s->editor->SortAllItems() != EditResult::kDone) return 1;
    done = "Sorted all items";
  }
  return FinishEditing(*s->db, done);
}

const CommandRegistrar kRegistrar({
    "sort",
    "sort the items below an item, or all items",
    "Usage: qvnb sort [--index-dir DIR] [--password TEXT] FILE [ID]\n\n"
    "Sorts the children of the item with item ID ID and every level below it,\n"
    "or with no ID every level of the tree: the categories root first, then by\n"
    "icon (folders before documents), then by title without regard to case.\n",
    {},
    {},
    Run,
});

}  // namespace
}  // namespace qvnb
