// cmd_categories.cc
//
// qvnb categories: the custom categories of a database, as the category
// box lists them, with the number of entries each holds.

#include <iostream>
#include <optional>

#include "app/qvnb/cli_support.h"
#include "core/database/item_operations.h"
#include "core/window/custom_categories.h"

namespace qvnb {
namespace {

// Takes exactly one FILE and lists the children of the "Custom Categories" node. When that node is
// not found it prints no rows and exits 0.
int Run(const Args& args) {
  auto db = OpenFileArgument(args, 1, 1, "usage: qvnb categories [--json] FILE");
  if (!db) return 1;
  const bool json = args.Flag("--json");
  std::optional<JsonArray> array;
  if (json) array.emplace(" ");
  int n = 0;
  if (auto* root = core::database::FindCategoriesRoot(db->tree)) {
    for (const auto& child : root->children) {
      // A record that cannot be read becomes a default ItemRecord. A child is listed only when its
      // record lies at the child's own offset, is a category and is not the recycle bin.
      const core::storage::ItemRecord r =
          db->store.ReadItemRecord(child->offset).value_or(core::storage::ItemRecord());
      if (r.own_offset() != child->offset || !r.is_category() || r.is_recycle_bin()) continue;
      std::vector<core::window::ListEntry> entries;
      // When the entry list cannot be read, the output shows null or "unreadable" instead of a
      // count.
      const bool readable = core::window::ReadCategoryEntries(db->store, r, &entries);
      if (json) {
        array->Next() << "{\"title\": " << JsonString(child->title)
                  << ", \"id\": " << child->item_id << ", \"entries\": "
                  << (readable ? std::to_string(entries.size()) : "null") << "}";
      } else {
        std::cout << "ID " << child->item_id << "\t" << DisplayText(child->title) << "\t"
                  << (readable ? std::to_string(entries.size()) + " entries" : "unreadable")
                  << "\n";
      }
      ++n;
    }
  }
  if (json) array->End();
  return 0;
}

const CommandRegistrar kRegistrar({
    "categories",
    "list the custom categories",
    "Usage: qvnb categories [--json] [--index-dir DIR] [--password TEXT] FILE\n\n"
    "Lists the custom categories under \"Custom Categories\": item ID, title and\n"
    "the number of entries. --json prints an array of objects instead.\n",
    {},
    {"--json"},
    Run,
});

}  // namespace
}  // namespace qvnb
