// cmd_rm.cc
//
// qvnb rm: deletes an item with its branch into the recycle bin.

#include <iostream>

#include "app/qvnb/edit_support.h"

namespace qvnb {
namespace {

using core::database::EditResult;

int Run(const Args& args) {
  if (args.positional().size() != 2) return Fail("usage: qvnb rm [--yes] FILE ID");
  auto s = OpenForEditing(args, args.positional()[0]);
  if (!s) return 1;
  auto* node = UnlockedItem(*s->db, args.positional()[1]);
  if (!node) return 1;
  const size_t count = s->db->tree.DepthFirst().size();
  const std::string what = Describe(*node);
  const EditResult result = s->editor->Delete(node);
  if (result == EditResult::kErrorSound) {
    return Fail("The categories root and the recycle bin cannot be deleted.");
  }
  if (result == EditResult::kNothing) return Fail("Nothing deleted.");
  if (result != EditResult::kDone) return 1;
  const size_t deleted = count - s->db->tree.DepthFirst().size();
  if (int status = CloseAfterEditing(*s->db); status != 0) return status;
  std::cout << "Deleted item " << what << " with " << deleted - 1
            << (deleted == 2 ? " item" : " items") << " below it into the recycle bin\n";
  return 0;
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
