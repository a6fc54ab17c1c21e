// cmd_detach.cc
//
// qvnb detach: deletes one attachment of an item, as "Delete ..." in the
// attachment list does, and writes the list.

#include <iostream>

#include "app/qvnb/edit_support.h"
#include "core/window/attachments.h"

namespace qvnb {
namespace {

using core::database::EditResult;
using core::storage::Store;

int Run(const Args& args) {
  const auto& pos = args.positional();
  if (pos.size() != 3) return Fail("usage: qvnb detach FILE ID N");
  auto s = OpenForEditing(args, pos[0]);
  if (!s) return 1;
  auto* node = UnlockedItem(*s->db, pos[1]);
  if (!node) return 1;
  Store& store = s->db->store;
  if (!store.ReadItem(Store::Slot::kCurrent, node->offset)) return Fail("Reading data error");
  core::window::AttachmentList list(store, *s->prompter);
  if (list.Load() == core::window::AttachmentList::LoadResult::kReadError) return 1;
  const auto n = ParseItemId(pos[2]);
  if (!n) return 1;
  if (*n < 1 || *n > static_cast<int32_t>(list.rows().size())) {
    return Fail("Item " + Describe(*node) + " has no attachment " + pos[2] + ".");
  }
  const std::string name = list.rows()[*n - 1].name + list.rows()[*n - 1].extension;
  const EditResult result = list.Delete(*n - 1);
  if (result == EditResult::kDone && !list.Write()) return Fail(core::database::kOperationFailure);
  if (int closed = CloseAfterEditing(*s->db); closed != 0) return closed;
  if (result != EditResult::kDone) return 1;
  std::cout << "Deleted attachment " << *n << " \"" << DisplayText(name) << "\" of "
            << Describe(*node) << "\n";
  return 0;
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
