// bookmarks.h
//
// The bookmarks of a database: one list per database, kept in the header.
//
//   header 0x020/0x024  bookmark titles (tree text, one line per bookmark)
//   header 0x028/0x02C  bookmark references: int32 record offsets
//
// A header without bookmarks has 0x020 to 0x02F all zero. A bookmark leads
// to the first node of the item tree with its record offset; compaction
// rewrites the stored references with the new offsets, so a window writes
// its pending bookmarks before compacting and loads them again after.
//
// Bookmarks are loaded once per window (the first time the bookmark page is
// shown) and written at Save and close.
//
// Thread safety: none; the list belongs to one database window.

#ifndef QV_CORE_WINDOW_BOOKMARKS_H_
#define QV_CORE_WINDOW_BOOKMARKS_H_

#include <cstdint>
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

class Bookmarks {
 public:
  // store and prompter must outlive the list.
  Bookmarks(storage::Store& store, platform::Prompter& prompter);
  Bookmarks(const Bookmarks&) = delete;
  Bookmarks& operator=(const Bookmarks&) = delete;

  bool read_only() const { return read_only_; }
  void set_read_only(bool on) { read_only_ = on; }
  const std::vector<ListEntry>& entries() const { return entries_; }
  bool changed() const { return changed_; }

  // Fills the list from the header when both blocks are present and the
  // list is empty. Blocks that do not decode leave it empty, silently.
  void Load();
  // Drops the entries and the changed mark; the next Load reads the header
  // again (after compaction, or when the database was reopened).
  void Forget();

  // "Add": a bookmark titled title (the edit field's text) for item, at
  // the end, picture 24. Beeps without an item and in read-only mode, as
  // "Delete" and "Clear" do: a read-only database's bookmarks stay as
  // they are.
  EditResult Add(const database::TreeNode* item, const std::string& title);
  // "Delete" and the Delete key. Beeps without a bookmark.
  EditResult Delete(int index);
  // "Clear": asks "Delete all items, are you sure?" when there are any.
  EditResult Clear();
  // A click: *found gets the first tree node with the bookmark's record
  // offset. When there is none the bookmark is removed and the user is told
  // "The item has already been deleted.".
  ClickResult Click(int index, const database::ItemTree& tree, database::TreeNode** found);
  // When the mark is set: the references appended, the titles where
  // Allocate says, then the header written; without bookmarks 0x020 to
  // 0x02F become 0. On a failed write the mark stays set.
  Status Write();

 private:
  storage::Store& store_;
  platform::Prompter& prompter_;
  std::vector<ListEntry> entries_;
  bool changed_ = false;
  bool read_only_ = false;
};

}  // namespace core::window

#endif  // QV_CORE_WINDOW_BOOKMARKS_H_
