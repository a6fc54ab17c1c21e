// related_items.h
//
// The related items of an item: other items that belong with it, kept in
// the item's own record and referred to by item ID, so they survive
// compaction and copies within the database.
//
//   item record +0x04/+0x08  related item IDs: int32 list
//               +0x0C/+0x10  related titles: tree text, one line per entry
//
// RelatedItems is the related-items page of a database window. It shows the
// list of the item the window shows (named by its record offset), reloaded
// at every selection change unless pinned; its edits are written into the
// item whose selection is being left (with the pin down that is the item left, not the
// item the list was loaded from: the pin carries a list over to other
// items).
//
// Deleting single entries: "Delete" (and the Delete key) removes the
// selected entry after asking "Delete the '<title>', are you sure?";
// without a selected entry it shows "You must select something first.".
//
// Thread safety: none; the list belongs to one database window.

#ifndef QV_CORE_WINDOW_RELATED_ITEMS_H_
#define QV_CORE_WINDOW_RELATED_ITEMS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/status.h"
#include "core/database/item_operations.h"
#include "core/database/item_tree.h"
#include "core/platform/prompter.h"
#include "core/storage/store.h"
#include "core/window/entry_list.h"

namespace core::window {

using database::EditResult;

// The related entries of a record (picture 5 each). False when the blocks
// do not decode; *entries is then empty.
bool ReadRelatedEntries(storage::Store& store, const storage::ItemRecord& item,
                        std::vector<ListEntry>* entries);

class RelatedItems {
 public:
  // store and prompter must outlive the list.
  RelatedItems(storage::Store& store, platform::Prompter& prompter);
  RelatedItems(const RelatedItems&) = delete;
  RelatedItems& operator=(const RelatedItems&) = delete;

  bool read_only() const { return read_only_; }
  void set_read_only(bool on) { read_only_ = on; }
  const std::vector<ListEntry>& entries() const { return entries_; }
  bool changed() const { return changed_; }
  // Set after the item picker closed, OK or Cancel.
  void set_changed() { changed_ = true; }
  bool pinned() const { return pinned_; }
  void set_pinned(bool on) { pinned_ = on; }

  // The item whose record is at item_offset becomes the list's item (the
  // item the window shows, which Write and Clear write into); the list is
  // emptied and filled from its record when its ID list is not empty.
  // Blocks that do not decode leave it empty, silently.
  void Load(int32_t item_offset);
  // Loads the list's item again (after its list was written).
  void Reload() { Load(item_); }
  // The selection moved to the item whose record is at item_offset: it
  // becomes the list's item, and its list is loaded unless the pin is down
  // (a pinned list is written into the item shown). The caller writes the
  // old item's list first.
  void SelectionChanged(int32_t item_offset);
  // The record offset of the list's item; 0 when none.
  int32_t item() const { return item_; }

  // Appends entries for the items ticked in the picker (title, item ID,
  // picture 5) and sets the changed mark; nothing in read-only mode.
  void AddItems(const std::vector<const database::TreeNode*>& items);
  // "Delete": see above. The list is written when the selection leaves.
  EditResult Delete(int index);
  // "Clear": when there are entries and the answer to "Delete all items,
  // are you sure?" is Yes, the item's ID list reference becomes 0 and is
  // written, and the list is emptied. A failed write shows "Operation
  // failure"; failure() holds its cause.
  EditResult Clear();
  // A click: *found gets the first tree node with the entry's item ID.
  // When there is none the user is told "The item has already been
  // deleted.", the entry is removed and the list written at once.
  ClickResult Click(int index, const database::ItemTree& tree, database::TreeNode** found);
  // When the mark is set: the ID list appended, the titles where Allocate
  // says, both stored in the item's record, which is written; without
  // entries +0x04 to +0x13 become 0. On a failed write the mark stays set.
  Status Write();

  // Why the command that just returned kFailed failed.
  const Status& failure() const { return failure_; }

 private:
  // The item's record as the file holds it now.
  std::optional<storage::ItemRecord> ReadItemRecord();

  storage::Store& store_;
  platform::Prompter& prompter_;
  std::vector<ListEntry> entries_;
  int32_t item_ = 0;
  bool changed_ = false;
  bool pinned_ = false;
  bool read_only_ = false;
  Status failure_;
};

}  // namespace core::window

#endif  // QV_CORE_WINDOW_RELATED_ITEMS_H_
