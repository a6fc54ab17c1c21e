// entry_list.h
//
// The stored form shared by the bookmarks, the related items of an item and
// the entries of a custom category: two encoded blocks in the same order,
//
//   references : int32 list, one per entry (a record offset for bookmarks
//                and category entries, an item ID for related items)
//   titles     : tree text, one top-level line (no leading TABs) per entry
//
// and the entry a list pane shows for each. The titles are the ones the
// entries were added with; renaming an item later does not change them.
//
// Thread safety: none; lists belong to one database window.

#ifndef QV_CORE_WINDOW_ENTRY_LIST_H_
#define QV_CORE_WINDOW_ENTRY_LIST_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/messages.h"
#include "core/base/status.h"
#include "core/storage/store.h"

namespace core::window {

using core::kItemAlreadyDeleted;
inline constexpr char kSelectSomethingFirst[] = "You must select something first.";
using core::kReadingDataError;
using core::kDeleteAllQuestion;

// One entry of a list pane.
struct ListEntry {
  std::string title;
  int32_t ref = 0;  // record offset or item ID, as the list keeps it
  int image = 0;    // picture number in the window's small image list
  bool operator==(const ListEntry&) const = default;
};

// A block reference: offset and encoded size.
struct BlockRef {
  int32_t offset = 0;
  int32_t size = 0;
};

// Reads both blocks. False (and *entries empty) when either does not decode
// or lies outside the file. Titles decide the number of entries; a
// reference list that is shorter gives 0 to the entries without one.
bool ReadEntryBlocks(storage::Store& store, BlockRef refs, BlockRef titles, int image,
                     std::vector<ListEntry>* entries);

// Writes the entries: the references appended at the end of the file, the
// titles where Allocate says. *refs and *titles describe the new blocks.
// On a failed write the old references are still valid.
Status WriteEntryBlocks(storage::Store& store, const std::vector<ListEntry>& entries,
                        BlockRef* refs, BlockRef* titles);

// A title as one stored line: line breaks become blanks and leading TABs
// (which would read back as depth) are dropped.
std::string EntryTitle(std::string_view title);

// What a click on an entry found.
enum class ClickResult {
  kNone,     // no entry at that position
  kFound,    // the entry's item is in the tree
  kRemoved,  // the item is gone: the entry was removed and the user told
};

}  // namespace core::window

#endif  // QV_CORE_WINDOW_ENTRY_LIST_H_
