// recycle_bin.h
//
// The contents of the recycle bin, as the "Recycle Bin" dialog lists and
// edits them. Deleting an item (TreeEditor::Delete) leaves its record and
// blocks in the file and appends its title and record offset to two lists
// owned by the "Recycle Bin" node's record:
//
//   content block (+0x4C/+0x60)  int32 list: record offsets, deletion order
//   list block    (+0x2C/+0x30)  string list: titles, same order
//
// and shows the full-bin icon. A RecycleBin reads both lists, lets the
// dialog restore entries (each becomes the last top-level node of the tree,
// keeping its item ID, content and attachments) or remove them for good,
// and writes the lists back when the dialog closes. Removed entries stay in
// the file as dead space until compaction drops them.
//
// Thread safety: none; it belongs to the dialog of one database window.

#ifndef QV_CORE_DATABASE_RECYCLE_BIN_H_
#define QV_CORE_DATABASE_RECYCLE_BIN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/database/item_operations.h"

namespace core::database {

inline constexpr char kRestoreQuestion[] = "Are you sure you wnat to restore the deleted data?";
inline constexpr char kDeleteAllQuestion[] = "Delete all items, are you sure?";
// "Delete the '%s', are you sure?" asked about the checked entries.
inline constexpr char kDeleteCheckedQuestion[] = "Delete the 'checked Items', are you sure?";

// One line of the dialog's list.
struct BinEntry {
  std::string title;          // "Deleted Items"
  int32_t offset = 0;         // the deleted item's record offset
  bool readable = false;      // false: no record of an item at that offset
  int32_t item_id = 0;        // from the record
  std::string extension;      // "Type"
  int32_t content_size = 0;   // "Size"
  double created = 0;         // "Created" (an OLE date)
  bool checked = false;       // the check mark
};

class RecycleBin {
 public:
  // window is the database window's editor; bin_node its "Recycle Bin"
  // node (FindRecycleBin); both must outlive this object.
  RecycleBin(TreeEditor& window, TreeNode* bin_node);

  // Reads both lists and the records they name. A list that cannot be read
  // leaves the dialog empty. False when there is no bin node.
  bool Load();

  const std::vector<BinEntry>& entries() const { return entries_; }
  // Set when an entry was removed or restored; the lists are written at
  // Close only then.
  bool changed() const { return changed_; }

  void ToggleCheck(size_t index);
  void CheckAll(bool checked);

  // "Delete Selected Item": beeps when index names no entry.
  EditResult DeleteSelected(int index);
  // "Delete Checked Items": beeps on an empty list; asks first.
  EditResult DeleteChecked();
  // "Clear Recycle Bin": beeps on an empty list; asks first.
  EditResult Clear();
  // "Restore Selected Item": beeps when index names no entry; asks first.
  EditResult RestoreSelected(int index);
  // "Restore Checked Items", without asking.
  EditResult RestoreChecked();
  // "Restore All Items": asks first on a non-empty list.
  EditResult RestoreAll();

  // Closing the dialog: when changed, writes the remaining entries (or
  // empties both references and shows the empty-bin icon). Writes nothing
  // when unchanged. False when a write failed.
  bool Close();

 private:
  // Removes the entries marked; with restore, each readable one first
  // becomes the last top-level node (an entry whose item is already in the
  // tree is only removed; an unreadable one stays).
  size_t Take(const std::vector<bool>& marked, bool restore);
  void ShowEmptyIconWhenEmpty();

  TreeEditor& window_;
  TreeNode* bin_node_;
  std::vector<BinEntry> entries_;
  bool changed_ = false;
};

}  // namespace core::database

#endif  // QV_CORE_DATABASE_RECYCLE_BIN_H_
