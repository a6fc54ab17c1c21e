// database_info.h
//
// The facts the database information window shows, as data: the
// database-mode rows (the header, sizes, dead space and counts over the
// tree) and the item-mode rows (one item's record). Row 0 of each table is
// the heading; the rows keep the window's order, so row numbers match.
//
//   Real size R = for every tree node, the sizes of its brief, related ID
//     list, item password, list block and content, plus the header's tree
//     blocks (offsets, text, IDs), bookmark blocks (text, offsets) and the
//     database password block. Records, related tree texts, attachment
//     names, records and data, extracted texts, the Database ID and the
//     stored path are not counted.
//   Storage fragment size = file size - R: the dead space of replaced
//     blocks plus the uncounted bytes above.
//
// Thread safety: none; reads through the caller's store.

#ifndef QV_CORE_DATABASE_DATABASE_INFO_H_
#define QV_CORE_DATABASE_DATABASE_INFO_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/messages.h"
#include "core/base/status.h"
#include "core/database/item_tree.h"
#include "core/platform/prompter.h"
#include "core/storage/store.h"

namespace core::database {

inline constexpr char kActionSetPassword[] = "Set/Change Password";
inline constexpr char kActionClear[] = "Clear";
inline constexpr char kActionOpen[] = "Open";
inline constexpr const char* kClearBookmarksQuestion = core::kDeleteAllQuestion;

struct InfoRow {
  std::string item;    // column 0
  std::string value;   // column 1
  std::string action;  // column 2: what a double click does (empty: nothing)
};

struct DatabaseFacts {
  std::string path;
  std::string database_id;
  double created = 0;
  double modified = 0;
  bool has_password = false;
  int64_t file_size = 0;
  int64_t real_size = 0;
  int64_t index_size = 0;  // the three embedded tree blocks
  int64_t fragment_size = 0;
  int64_t all_items = 0;
  int64_t info_items = 0;
  int64_t custom_categories = 0;  // children of "Custom Categories", the bin included
  int64_t link_items = 0;
  std::optional<int64_t> bookmarks;  // empty when there is no bookmark list
  int64_t custom_icons = 0;
};

// Walks the tree once (reading every record; progress and Cancelled() go
// through prompter, which may be null). bookmark_count is the window's
// bookmark tree size when it has one loaded; without it the stored
// bookmark list is counted.
DatabaseFacts GatherDatabaseFacts(storage::Store& store, const ItemTree& tree,
                                  std::optional<int64_t> bookmark_count,
                                  platform::Prompter* prompter);

// The stored size of one record as R counts it.
int64_t CountedSize(const storage::ItemRecord& record);

// Local date and time as "YYYY-MM-DD hh:mm:ss"; "" for an invalid date.
std::string FormatDateTime(double ole_date);

// Database mode: 20 rows, caption "Database information".
std::vector<InfoRow> DatabaseInfoRows(const DatabaseFacts& facts);

struct ItemFacts {
  std::string title;
  bool special = false;  // custom category or recycle bin record
  std::string extension;
  int32_t item_id = 0;
  int64_t size = 0;  // content size; for a link, the size of the file it names
  double created = 0;
  double modified = 0;
  bool has_password = false;
  int attachment_count = 0;
  int64_t attachments_size = 0;  // the list block's size, as the record holds it
  bool is_link = false;
  std::string shortcut;  // a link's target when shorter than 256 characters
};

// Reads the node's record. False when the record is not in the file.
bool GatherItemFacts(storage::Store& store, const TreeNode& node, ItemFacts* facts);

// Item mode: 13 rows, caption "Current item information".
std::vector<InfoRow> ItemInfoRows(const ItemFacts& facts);

// The "Clear" action of the bookmarks row: asks kClearBookmarksQuestion; on Yes
// removes the bookmark offsets reference and writes the header. Cancelled
// when the answer was No; the cause when the header could not be written.
Status ClearBookmarks(storage::Store& store, platform::Prompter& prompter);

}  // namespace core::database

#endif  // QV_CORE_DATABASE_DATABASE_INFO_H_
