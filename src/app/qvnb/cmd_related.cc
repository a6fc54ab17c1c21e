// cmd_related.cc
//
// qvnb related: lists an item's related items, adds items to them or clears
// them, as the related-items page does.

#include <iostream>

#include "app/qvnb/edit_support.h"
#include "core/window/related_items.h"

namespace qvnb {
namespace {

using core::database::EditResult;
using core::database::TreeNode;
using core::storage::Store;

int Run(const Args& args) {
  const auto& pos = args.positional();
  const auto add = args.Options("--add");
  const bool clear = args.Flag("--clear");
  if (pos.size() < 2 || (pos.size() > 2 && add.empty()) || (clear && !add.empty())) {
    return Fail("usage: qvnb related FILE ID [--add ID... | --clear]");
  }
  if (add.empty() && !clear) {
    auto db = OpenDatabase(args, pos[0], Access::kInspect);
    if (!db) return 1;
    auto id = ParseItemId(pos[1]);
    if (!id) return 1;
    TreeNode* node = FindItem(*db, *id);
    if (!node || !UnlockItem(*db, *node)) return 1;
    core::storage::ItemRecord r;
    db->store.ReadItemInto(&r, node->offset);
    std::vector<core::window::ListEntry> entries;
    core::window::ReadRelatedEntries(db->store, r, &entries);
    for (size_t i = 0; i < entries.size(); ++i) {
      const bool present = db->tree.FindById(entries[i].ref) != nullptr;
      std::cout << i + 1 << "\tID " << entries[i].ref << "\t" << DisplayText(entries[i].title)
                << (present ? "" : "\t(deleted)") << "\n";
    }
    return 0;
  }

  auto s = OpenForEditing(args, pos[0]);
  if (!s) return 1;
  TreeNode* node = UnlockedItem(*s->db, pos[1]);
  if (!node) return 1;
  Store& store = s->db->store;
  if (!store.ReadItem(Store::Slot::kCurrent, node->offset)) return Fail("Reading data error");
  core::window::RelatedItems related(store, *s->prompter);
  related.Load();
  std::string done;
  if (clear) {
    if (related.Clear() != EditResult::kDone) {
      CloseAfterEditing(*s->db);
      return 1;
    }
    done = "Cleared the related items of " + Describe(*node);
  } else {
    std::vector<std::string> ids = add;
    ids.insert(ids.end(), pos.begin() + 2, pos.end());
    std::vector<const TreeNode*> items;
    for (const std::string& text : ids) {
      auto id = ParseItemId(text);
      if (!id) return 1;
      TreeNode* other = FindItem(*s->db, *id);
      if (!other) return 1;
      if (other == node) return Fail("An item cannot be related to itself.");
      items.push_back(other);
      done += (done.empty() ? "" : "\n") + ("Related " + Describe(*other) + " to " + Describe(*node));
    }
    related.AddItems(items);
    if (!related.Write()) return Fail(core::database::kOperationFailure);
  }
  if (int closed = CloseAfterEditing(*s->db); closed != 0) return closed;
  std::cout << done << "\n";
  return 0;
}

const CommandRegistrar kRegistrar({
    "related",
    "list, add or clear an item's related items",
    "Usage: qvnb related [--index-dir DIR] [--password TEXT] [--yes] FILE ID\n"
    "                    [--add ID... | --clear]\n\n"
    "Without options lists the related items of the item with item ID ID:\n"
    "number, item ID and the title they were added with (\"(deleted)\" when\n"
    "the item is no longer in the tree). --add appends the items with the\n"
    "given item IDs; --clear empties the list after asking (--yes answers\n"
    "Yes).\n",
    {"--add"},
    {"--clear", "--yes"},
    Run,
});

}  // namespace
}  // namespace qvnb
