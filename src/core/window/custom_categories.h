// custom_categories.h
//
// Custom categories: named lists of items, each kept in a node under the
// categories root "Custom Categories" whose record has the custom category
// flag (+0x40), the "label" icon and, when made from the menu, the
// extension ".lbmgr". A category's entries live in its own record:
//
//   category record +0x4C/+0x60  entry references: int32 record offsets
//                   +0x2C/+0x30  entry titles: tree text, one line each
//
// CategoryPane is the categories page of a database window: the category
// box (its first entry "Create a category", then the titles of the custom
// categories, as the TreeEditor keeps them), the category it shows (the
// box's text; empty while the hint "Custom Categories" shows) and that
// category's entries with their changed mark. Pending entries are written
// at Save, at close, before another category's entries are loaded and
// before a new category is made. Compaction rewrites the stored entries
// with the new record offsets; a window writes its pending entries before
// compacting and loads them again after.
//
// CategoryAssignment is the "Custom Categories" dialog: create, delete and
// clear categories, and add the selected item to one.
//
// Thread safety: none; both belong to one database window.

#ifndef QV_CORE_WINDOW_CUSTOM_CATEGORIES_H_
#define QV_CORE_WINDOW_CUSTOM_CATEGORIES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/item_operations.h"
#include "core/database/item_tree.h"
#include "core/storage/store.h"
#include "core/window/entry_list.h"

namespace core::window {

using database::EditResult;

inline constexpr char kCreateCategoryEntry[] = "Create a category";
inline constexpr char kCategoryBoxHint[] = "Custom Categories";
inline constexpr char kNewCategoryTitle[] = "New Category";
inline constexpr char kCategoryExtension[] = ".lbmgr";

// The entries stored in a category's record (picture 5 each). False when a
// block does not decode; *entries is then empty.
bool ReadCategoryEntries(storage::Store& store, const storage::ItemRecord& category,
                         std::vector<ListEntry>* entries);

// The child of the categories root titled title (exactly, or ignoring
// ASCII letter case); null when there is none.
database::TreeNode* FindCategoryNode(const database::ItemTree& tree, std::string_view title,
                                     bool ignore_case = false);

class CategoryPane {
 public:
  // editor must outlive the pane; its category box is the pane's box.
  explicit CategoryPane(database::TreeEditor& editor);
  CategoryPane(const CategoryPane&) = delete;
  CategoryPane& operator=(const CategoryPane&) = delete;

  // The box's entries: "Create a category" followed by the categories.
  std::vector<std::string> BoxEntries() const;
  // The title of the category shown; empty while the box shows its hint.
  const std::string& shown() const { return shown_; }
  const std::vector<ListEntry>& entries() const { return entries_; }
  bool changed() const { return changed_; }

  // Choosing box entry position: 0 makes a new category (*created gets its
  // node, which the window selects and starts renaming); another position
  // writes the pending entries of the shown category and loads the chosen
  // one's entries.
  EditResult Choose(int position, database::TreeNode** created = nullptr);
  // Reads the shown category's entries again, dropping pending changes
  // (after compaction, which rewrote them with new record offsets).
  void Reload();
  // A category node was selected in the item tree: loads its entries and
  // shows it in the box.
  void CategorySelected(const database::TreeNode* category);

  // "Add the current item": beeps without an item; without a chosen
  // category shows "You must select something first.".
  EditResult AddCurrentItem(const database::TreeNode* item);
  // Adds item to category: an entry of the list when category is the one
  // shown (written with the pending entries), else straight into the
  // category's record. Nothing in read-only mode.
  EditResult AddToCategory(const database::TreeNode* item, const database::TreeNode* category);
  // The part of a drop on a category node that the pane takes: true (entry
  // added) when category is the one shown.
  bool AddToShownCategory(const database::TreeNode* item, const database::TreeNode* category);
  // "Batch add items": entries for the items ticked in the picker; sets the
  // changed mark (also when the picker was cancelled: empty items).
  void AddItems(const std::vector<const database::TreeNode*>& items);
  // "Delete": beeps without an entry.
  EditResult Delete(int index);
  // "Clear": asks "Delete all items, are you sure?" when there are entries.
  EditResult Clear();
  // A click: *found gets the first tree node with the entry's record
  // offset; when there is none the entry is removed and the user told
  // "The item has already been deleted.".
  ClickResult Click(int index, const database::ItemTree& tree, database::TreeNode** found);
  // Writes the shown category's entries when the mark is set. On a failed
  // write the mark stays set.
  Status Write();

  // "New Custom Category": a new ".lbmgr" category as the last child of the
  // categories root, titled "New Category" with an "a" appended while the
  // box already holds the title; it is added to the box and shown, with no
  // entries. *created gets its node. A failed write shows "Operation
  // failure"; its cause is the editor's failure().
  EditResult NewCustomCategory(database::TreeNode** created = nullptr);

  // The shown category left the tree: the box shows its hint again and the
  // entries and their pending changes are dropped.
  void Reset();
  // The tree editor renamed or deleted a category.
  void CategoryRenamed(const std::string& old_title, const std::string& new_title);
  void CategoryDeleted(const std::string& title);

 private:
  // Loads category's entries for the category shown, writing pending
  // changes first. An empty category gives an empty list.
  void LoadEntries(const database::TreeNode* category);
  // Write(), with kOperationFailure (and the editor's failure()) when it
  // fails: before the list is taken over by another category.
  void WritePending();

  database::TreeEditor& editor_;
  std::string shown_;
  std::vector<ListEntry> entries_;
  bool changed_ = false;
};

class CategoryAssignment {
 public:
  // pane may be null (no categories page: qvnb).
  CategoryAssignment(database::TreeEditor& editor, CategoryPane* pane);

  // The dialog's list: every child of the categories root except the
  // recycle bin, in tree order.
  std::vector<std::string> Titles() const;
  // "Create": a category titled name (trimmed) under the categories root,
  // made when missing. It keeps the extension ".rtf". A title another
  // category already has is refused with "Item name already exists.". A
  // failed write shows kOperationFailure; its cause is the editor's
  // failure().
  EditResult Create(std::string_view name, database::TreeNode** created = nullptr);
  // "Delete": asks DeleteQuestion(title) unless confirmed; Yes takes the
  // first category titled so (ignoring case) out of the tree.
  EditResult Delete(std::string_view title,
                    database::Confirmation confirmation = database::Confirmation::kAsk);
  // "Delete the '<title>', are you sure?".
  static std::string DeleteQuestion(std::string_view title);
  // "Clear": asks "Delete all items, are you sure?" unless confirmed; Yes
  // takes every category (not the recycle bin) out of the tree.
  EditResult Clear(database::Confirmation confirmation = database::Confirmation::kAsk);
  // "OK": adds item to the category titled title (ignoring case).
  EditResult Ok(const database::TreeNode* item, std::string_view title);

 private:
  bool IsBin(const database::TreeNode& node) const;
  void Removed(const std::string& title);

  database::TreeEditor& editor_;
  CategoryPane* pane_;
};

}  // namespace core::window

#endif  // QV_CORE_WINDOW_CUSTOM_CATEGORIES_H_
