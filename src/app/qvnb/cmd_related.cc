// cmd_related.cc
//
// qvnb related: lists an item's related items, adds items to them or clears
// them, as the related-items page does.

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/window/related_items.h"

namespace qvnb {
namespace {

using core::database::EditResult;
using core::database::TreeNode;

// Printed as the error whenever the positional or option counts below don't fit.
constexpr char kUsage[] = "usage: qvnb related FILE ID [--add ID... | --clear]";

int Run(const Args& args) {
  const auto& pos = args.positional();
  const auto add = args.Options("--add");
  const bool clear = args.Flag("--clear");
  // Accepts FILE and ID, plus further positional IDs only when --add is also given, and refuses
  // --add together with --clear. Each --add takes one value, so "related f 5 --add 7 8" gives add
  // = {7} and a third positional "8", which is then added as well.
  if (pos.size() < 2 || (pos.size() > 2 && add.empty()) || (clear && !add.empty())) {
    return Fail(kUsage);
  }
  // Without --add or --clear the command only lists and opens nothing for editing.
  if (add.empty() && !clear) {
    ItemReading item = ReadItemArgument(args, 2, 2, kUsage);
    if (!item) return 1;
    const std::unique_ptr<Database>& db = item.db;
    // A record that can't be read falls back to a default ItemRecord instead of stopping the
    // listing.
    const core::storage::ItemRecord r =
        db->store.ReadItemRecord(item.node->offset).value_or(core::storage::ItemRecord());
    std::vector<core::window::ListEntry> entries;
    core::window::ReadRelatedEntries(db->store, r, &entries);
    for (size_t i = 0; i < entries.size(); ++i) {
      // An entry whose item ID is no longer in the tree is still printed, marked "(deleted)", with
      // the title it was added with.
      const bool present = db->tree.FindById(entries[i].ref) != nullptr;
      std::cout << i + 1 << "\tID " << entries[i].ref << "\t" << DisplayText(entries[i].title)
                << (present ? "" : "\t(deleted)") << "\n";
    }
    return 0;
  }

  // SIZE_MAX lets any number of extra positional IDs follow FILE and ID.
  ItemEditing e = EditItemArgument(args, 2, SIZE_MAX, kUsage);
  if (!e) return 1;
  TreeNode* node = e.node;
  Database& db = *e.session->db;
  // The item's record must be readable before the related-items editor loads it; otherwise the
  // command fails with the reading-data error.
  if (!db.store.ReadItemRecord(node->offset)) return Fail(core::kReadingDataError);
  core::window::RelatedItems related(db.store, *e.session->prompter);
  related.Load(node->offset);
  std::string done;
  if (clear) {
    // Any result other than kDone closes the database without the finishing step and exits with 1.
    if (related.Clear() != EditResult::kDone) {
      CloseAfterEditing(db);
      return 1;
    }
    done = "Cleared the related items of " + Describe(*node);
  } else {
    // The --add values come first, then the extra positional IDs, in command-line order.
    std::vector<std::string> ids = add;
    ids.insert(ids.end(), pos.begin() + 2, pos.end());
    std::vector<const TreeNode*> items;
    for (const std::string& text : ids) {
      auto id = ParseItemId(text);
      // An unparsable or unknown ID stops the command before AddItems, so nothing is written.
      if (!id) return 1;
      TreeNode* other = FindItem(db, *id);
      if (!other) return 1;
      if (other == node) return Fail("An item cannot be related to itself.");
      items.push_back(other);
      // Builds one "Related X to Y" line per added item, joined by newlines.
      done += (done.empty() ? "" : "\n") + ("Related " + Describe(*other) + " to " + Describe(*node));
    }
    related.AddItems(items);
    // A failed write is reported with its status.
    if (core::Status s = related.Write(); !s.ok()) return Fail(core::kOperationFailure, s);
  }
  return FinishEditing(db, done);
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
