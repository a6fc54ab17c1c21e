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
// Deleting writes the bin's lists (inside the database file) before the
// tree index drops the node (files beside it), and restoring writes the
// tree index before the lists; the two cannot be written as one. A delete interrupted between them leaves an entry whose record is
// still a node of the tree. Such an entry is a leftover, never a deleted
// item: Load leaves it out (and Close then writes the lists without it),
// and the next delete drops it from the lists it writes, so an item is
// never restored twice.
//
// Thread safety: none; it belongs to the dialog of one database window.

#ifndef QV_CORE_DATABASE_RECYCLE_BIN_H_
#define QV_CORE_DATABASE_RECYCLE_BIN_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/base/messages.h"
#include "core/base/status.h"
#include "core/database/item_operations.h"

namespace core::database {

inline constexpr char kRestoreQuestion[] = "Are you sure you want to restore the deleted data?";
using core::kDeleteAllQuestion;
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

// What the last restore did with the entries it was asked to restore.
struct RestoreReport {
  std::vector<BinEntry> restored;  // now the last top-level nodes, in order
  // Entries that could not be restored, each with the reason shown:
  // "its item is already in the tree" (the entry is removed from the bin) or
  // "no item record at offset N" (the entry stays).
  std::vector<std::pair<BinEntry, std::string>> refused;
};

// "'<title>' was not restored: <reason>." lines for the refused entries.
std::string RefusedRestoreMessage(const RestoreReport& report);

class RecycleBin {
 public:
  // window is the database window's editor; bin_node its "Recycle Bin"
  // node (FindRecycleBin); both must outlive this object.
  RecycleBin(TreeEditor& window, TreeNode* bin_node);

  // Reads both lists and the records they name. A list that cannot be read
  // leaves the dialog empty. Entries whose record is a node of the tree are
  // left out as leftovers of an interrupted delete (counted in leftovers()
  // and marking the bin changed, so Close writes the lists without them).
  // False when there is no bin node.
  bool Load();

  const std::vector<BinEntry>& entries() const { return entries_; }
  // Entries the last Load left out because their item is in the tree.
  size_t leftovers() const { return leftovers_; }
  // What the last Restore... call restored and refused.
  const RestoreReport& restore_report() const { return report_; }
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
  // The restores put each readable entry back into the tree. kDone when at
  // least one item was restored. Entries that could not be restored are
  // named in one error through the prompter (RefusedRestoreMessage); when
  // none was restored the result is kRefused, never kDone.
  // "Restore Selected Item": beeps when index names no entry; asks first
  // unless confirmed.
  EditResult RestoreSelected(int index, Confirmation confirmation = Confirmation::kAsk);
  // "Restore Checked Items", without asking.
  EditResult RestoreChecked();
  // "Restore All Items": asks first on a non-empty list unless confirmed.
  EditResult RestoreAll(Confirmation confirmation = Confirmation::kAsk);

  // Closing the dialog: when changed, writes the remaining entries (or
  // empties both references and shows the empty-bin icon). When entries
  // were restored, the tree index is written first, so a restored item is
  // never out of both the tree and the bin. Writes nothing when unchanged.
  // The cause when a write failed (the caller shows kOperationFailure).
  Status Close();

 private:
  // Removes the entries marked; with restore, each readable one first
  // becomes the last top-level node (an entry whose item is already in the
  // tree is only removed; an unreadable one stays) and report_ says which.
  size_t Take(const std::vector<bool>& marked, bool restore);
  // Take with restore, then the error for refused entries and the result.
  EditResult Restore(const std::vector<bool>& marked);
  void ShowEmptyIconWhenEmpty();

  TreeEditor& window_;
  TreeNode* bin_node_;
  std::vector<BinEntry> entries_;
  size_t leftovers_ = 0;
  RestoreReport report_;
  bool changed_ = false;
  bool restored_ = false;  // items were restored since the last Close
};

}  // namespace core::database

#endif  // QV_CORE_DATABASE_RECYCLE_BIN_H_
