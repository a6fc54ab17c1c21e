// cmd_info.cc
//
// qvnb info: the facts of a database (header, sizes, dead space, counts),
// or of one item, as the database information window shows them.

#include <algorithm>
#include <ctime>
#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/database/database_info.h"
#include "core/database/tree_index.h"
#include "core/storage/ole_date.h"

namespace qvnb {
namespace {

using core::database::InfoRow;

// Both the text rows and the JSON go through DateText. An out-of-range OLE date therefore shows as
// "invalid" instead of reaching FormatDateTime.
std::string DateText(double ole_date) {
  if (!core::storage::DateValid(ole_date)) return "invalid";
  return core::database::FormatDateTime(ole_date);
}

// "Item:   value" lines; the heading row and the empty spacer rows are left
// out, and an action is shown after the value.
void PrintRows(const std::vector<InfoRow>& rows) {
  for (size_t i = 1; i < rows.size(); ++i) {
    const InfoRow& r = rows[i];
    // An empty item name marks a spacer row.
    if (r.item.empty()) continue;
    std::string label = r.item + ":";
    // Labels are padded to 29 columns, and a longer label always keeps at least one trailing
    // space. Example: "Storage fragment size:" (22 characters) is padded to 29. A 35-character
    // label becomes 36 characters.
    label.resize(std::max<size_t>(label.size() + 1, 29), ' ');
    std::cout << label << DisplayText(r.value)
              << (r.action.empty() ? "" : "  [" + r.action + "]") << "\n";
  }
}

// A malformed ID, an unknown item, a refused item password or a record that cannot be read each
// give exit status 1. UnlockItem asks for the password of a protected item before any of its facts
// are read.
int ItemInfo(Database& db, const std::string& id_text, bool json) {
  auto id = ParseItemId(id_text);
  if (!id) return 1;
  core::database::TreeNode* node = FindItem(db, *id);
  if (!node || !UnlockItem(db, *node)) return 1;
  core::database::ItemFacts f;
  if (!core::database::GatherItemFacts(db.store, *node, &f)) {
    return Fail("The record of item ID " + id_text + " is not in the file.");
  }
  if (json) {
    std::cout << "{\"title\": " << JsonString(f.title)
              << ", \"type\": " << JsonString(f.special ? "Custom Categories" : "Info Items")
              << ", \"data_type\": " << JsonString(f.extension) << ", \"id\": " << f.item_id
              << ", \"size\": " << f.size << ", \"created\": " << JsonString(DateText(f.created))
              << ", \"modified\": " << JsonString(DateText(f.modified))
              << ", \"password\": " << (f.has_password ? "true" : "false")
              << ", \"attachments\": " << f.attachment_count
              << ", \"attachments_size\": " << f.attachments_size
              << ", \"link\": " << (f.is_link ? "true" : "false")
              << ", \"shortcut\": " << JsonString(f.shortcut) << "}\n";
    return 0;
  }
  PrintRows(core::database::ItemInfoRows(f));
  return 0;
}

// One positional shows the database's facts; a second one, the item ID, switches to ItemInfo.
int Run(const Args& args) {
  auto db = OpenFileArgument(args, 1, 2, "usage: qvnb info [--json] FILE [ID]");
  if (!db) return 1;
  const auto& pos = args.positional();
  const bool json = args.Flag("--json");
  if (pos.size() == 2) return ItemInfo(*db, pos[1], json);

  const auto& h = db->store.header();
  // Where this open took the tree from (the external files only when they
  // were written for this file).
  const bool external = db->session.binding().UsesExternalIndex();
  // Set from the session binding, so it reports where this open actually read the tree from.
  const std::string tree_place = external ? "external files" : "embedded blocks";
  const auto f = core::database::GatherDatabaseFacts(db->store, db->tree, std::nullopt, nullptr);
  if (json) {
    std::cout << "{\"path\": " << JsonString(db->path)
              << ", \"database_id\": " << JsonString(f.database_id)
              << ", \"created\": " << JsonString(DateText(h.created()))
              << ", \"modified\": " << JsonString(DateText(h.modified()))
              << ", \"item_id_counter\": " << h.item_id_counter()
              << ", \"format_version\": " << static_cast<int>(h.version())
              << ", \"tree\": " << JsonString(tree_place)
              << ", \"index_dir\": " << JsonString(db->session.index_dir())
              << ", \"file_size\": " << f.file_size << ", \"items\": " << f.all_items
              << ", \"password\": " << (f.has_password ? "true" : "false")
              << ", \"real_size\": " << f.real_size << ", \"index_size\": " << f.index_size
              << ", \"storage_fragment_size\": " << f.fragment_size
              << ", \"info_items\": " << f.info_items
              << ", \"custom_categories\": " << f.custom_categories
              << ", \"link_items\": " << f.link_items
              << ", \"bookmarks\": " << (f.bookmarks ? std::to_string(*f.bookmarks) : "null")
              << ", \"custom_icons\": " << f.custom_icons << "}\n";
    return 0;
  }
  PrintRows(core::database::DatabaseInfoRows(f));
  // These three lines are padded by hand to the same 29-column width that PrintRows uses. The
  // index directory is added only when the tree came from external files.
  std::cout << "Item ID counter:             " << h.item_id_counter() << "\n"
            << "Format version:              " << static_cast<int>(h.version()) << "\n"
            << "Tree index:                  " << tree_place
            << (external ? " in " + db->session.index_dir() : std::string()) << "\n";
  return 0;
}

const CommandRegistrar kRegistrar({
    "info",
    "show a database's facts, or one item's",
    "Usage: qvnb info [--json] [--index-dir DIR] [--password TEXT] FILE [ID]\n\n"
    "Without ID: the rows of the database information window (path, Database\n"
    "ID, created, modified, protection, DB size, Real size, Index size,\n"
    "Storage fragment size, the counts of items, info items, custom\n"
    "categories, link items, bookmarks and custom icons), then the item ID\n"
    "counter, the format version and where the tree index lives. Storage\n"
    "fragment size is the file size less the bytes Real size counts; compaction\n"
    "removes the dead space in it.\n\n"
    "With ID: the rows of the current item information window for that item\n"
    "(name, type, data type, item ID, size, dates, protection, attachments,\n"
    "shortcut); a protected item asks for its password.\n",
    {},
    {"--json"},
    Run,
});

}  // namespace
}  // namespace qvnb
