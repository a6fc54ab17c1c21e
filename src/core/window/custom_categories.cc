// custom_categories.cc
//
// The categories page of a database window and the "Custom Categories"
// dialog.

#include "core/window/custom_categories.h"

#include <algorithm>

#include "core/database/icon_names.h"
#include "core/util/text_utils.h"

namespace core::window {

using database::TreeNode;
using storage::ItemRecord;
using storage::Store;

namespace {

// Accepts the node's record only as a custom category: it must name itself at the node's offset,
// carry the category flag and not be the recycle bin. A record that cannot be read becomes a
// default ItemRecord, which then goes through the same checks.
bool ReadCategoryRecord(Store& store, const TreeNode& node, ItemRecord* r) {
  *r = store.ReadItemRecord(node.offset).value_or(ItemRecord());
  return r->own_offset() == node.offset && r->is_category() && !r->is_recycle_bin();
}

}  // namespace

// A category keeps its entry references in the content block and its titles in the list block; a
// content size of 0 or less means no entries, and that counts as success.
bool ReadCategoryEntries(Store& store, const ItemRecord& category, std::vector<ListEntry>* entries) {
  entries->clear();
  if (category.content_size() <= 0) return true;
  return ReadEntryBlocks(store, {category.content_offset(), category.content_size()},
                         {category.list_offset(), category.list_size()},
                         database::kImageListEntry, entries);
}

// Only the direct children of the categories root are searched, and the first match wins; with
// ignore_case set, "Work" also finds "work".
TreeNode* FindCategoryNode(const database::ItemTree& tree, std::string_view title,
                           bool ignore_case) {
  TreeNode* root = database::FindCategoriesRoot(tree);
  if (!root) return nullptr;
  for (const auto& child : root->children) {
    if (ignore_case ? util::EqualsNoCase(child->title, title) : child->title == title) {
      return child.get();
    }
  }
  return nullptr;
}

// ---- CategoryPane ------------------------------------------------------------

CategoryPane::CategoryPane(database::TreeEditor& editor) : editor_(editor) {}

std::vector<std::string> CategoryPane::BoxEntries() const {
  // Position 0 of the box is always the create-category entry, so the editor's titles start at
  // position 1, which Choose relies on.
  std::vector<std::string> box{kCreateCategoryEntry};
  box.insert(box.end(), editor_.category_box().begin(), editor_.category_box().end());
  return box;
}

EditResult CategoryPane::Choose(int position, TreeNode** created) {
  if (created) *created = nullptr;
  // Position 0 creates a category; position p picks box[p-1], so position 2 gives the editor's
  // second title. Negative positions and positions past the box size give kNothing.
  if (position == 0) return NewCustomCategory(created);
  const auto& box = editor_.category_box();
  if (position < 0 || position > static_cast<int>(box.size())) return EditResult::kNothing;
  const std::string title = box[position - 1];
  // WritePending must run while shown_ still names the previous category, because Write finds its
  // target by shown_.
  WritePending();
  shown_ = title;
  // FindCategoryNode may give null for a title without a node; LoadEntries then leaves the list
  // empty.
  LoadEntries(FindCategoryNode(editor_.tree(), title));
  return EditResult::kDone;
}

void CategoryPane::LoadEntries(const TreeNode* category) {
  // Non-empty entries go through WritePending before they are dropped; it writes only when the
  // changed mark is set.
  if (!entries_.empty()) {
    WritePending();
    entries_.clear();
  }
  // Whatever is loaded, the list now belongs to the category shown: left
  // over entries of another category would be written into this one.
  changed_ = false;
  ItemRecord r;
  // A missing node or a node that is not a custom category leaves the list empty; the result of
  // ReadCategoryEntries is not used here.
  if (!category || !ReadCategoryRecord(editor_.store(), *category, &r)) return;
  ReadCategoryEntries(editor_.store(), r, &entries_);
}

// Drops the entries and their mark without writing, then reads the shown category again from the
// file by its title.
void CategoryPane::Reload() {
  entries_.clear();
  changed_ = false;
  if (!shown_.empty()) LoadEntries(FindCategoryNode(editor_.tree(), shown_));
}

void CategoryPane::CategorySelected(const TreeNode* category) {
  if (!category) return;
  ItemRecord r;
  const auto& box = editor_.category_box();
  if (std::find(box.begin(), box.end(), category->title) == box.end() &&
      ReadCategoryRecord(editor_.store(), *category, &r)) {
    // A category made by the categories dialog joins the box the first
    // time it is selected, so the box can show it.
    editor_.AddToCategoryBox(category->title);
  }
  // Only a switch to another title writes and clears here; when the shown category is selected
  // again, LoadEntries writes the pending entries and reads them back.
  if (category->title != shown_) {
    WritePending();
    entries_.clear();
    shown_ = category->title;
  }
  LoadEntries(category);
}

EditResult CategoryPane::AddCurrentItem(const TreeNode* item) {
  if (!item) {
    editor_.prompter().Beep();
    return EditResult::kRefused;
  }
  // Without a shown category the user is told to select one first, rather than hearing a beep.
  if (shown_.empty()) {
    editor_.prompter().Inform(kSelectSomethingFirst);
    return EditResult::kRefused;
  }
  return AddToCategory(item, FindCategoryNode(editor_.tree(), shown_));
}

bool CategoryPane::AddToShownCategory(const TreeNode* item, const TreeNode* category) {
  // Adds in memory only when category is the one shown, compared by title; Write stores the entry
  // later. False tells the caller to go through the editor instead.
  if (editor_.read_only() || !item || !category || shown_.empty() || category->title != shown_) {
    return false;
  }
  entries_.push_back({EntryTitle(item->title), item->offset, database::kImageListEntry});
  changed_ = true;
  return true;
}

EditResult CategoryPane::AddToCategory(const TreeNode* item, const TreeNode* category) {
  if (editor_.read_only() || !item || !category) return EditResult::kNothing;
  if (AddToShownCategory(item, category)) return EditResult::kDone;
  // Categories other than the shown one are handed to the editor's AddToCategory, so the pane's
  // pending list only ever holds entries of the shown category.
  return editor_.AddToCategory(item, category);
}

void CategoryPane::AddItems(const std::vector<const TreeNode*>& items) {
  if (editor_.read_only()) return;
  for (const TreeNode* node : items) {
    if (node) entries_.push_back({EntryTitle(node->title), node->offset, database::kImageListEntry});
  }
  // The mark is set even when items is empty or holds only nulls.
  changed_ = true;
}

// Delete also works in read-only mode, but Write never writes while the editor is read-only.
EditResult CategoryPane::Delete(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) {
    editor_.prompter().Beep();
    return EditResult::kRefused;
  }
  entries_.erase(entries_.begin() + index);
  changed_ = true;
  return EditResult::kDone;
}

EditResult CategoryPane::Clear() {
  // An empty list is cleared without asking and still marks the list changed, so Write then zeroes
  // the category's blocks.
  if (!entries_.empty() &&
      editor_.prompter().Ask(kDeleteAllQuestion) != platform::Answer::kYes) {
    return EditResult::kNothing;
  }
  entries_.clear();
  changed_ = true;
  return EditResult::kDone;
}

ClickResult CategoryPane::Click(int index, const database::ItemTree& tree, TreeNode** found) {
  if (found) *found = nullptr;
  if (index < 0 || index >= static_cast<int>(entries_.size())) return ClickResult::kNone;
  TreeNode* node = tree.FindByOffset(entries_[index].ref);
  if (node) {
    if (found) *found = node;
    return ClickResult::kFound;
  }
  // The user is informed before the entry is erased; as in Bookmarks, the removal becomes
  // permanent with the next Write.
  editor_.prompter().Inform(kItemAlreadyDeleted);
  entries_.erase(entries_.begin() + index);
  changed_ = true;
  return ClickResult::kRemoved;
}

void CategoryPane::WritePending() {
  // A failed write goes to the editor's Fail instead of being returned, so a category switch goes
  // on; changed_ stays set in that case.
  if (Status s = Write(); !s.ok()) editor_.Fail(s);
}

Status CategoryPane::Write() {
  if (!changed_ || editor_.read_only()) return Status::Ok();
  Store& s = editor_.store();
  // The target is found by the title in shown_, so shown_ must still name the category the entries
  // belong to.
  const TreeNode* node = FindCategoryNode(editor_.tree(), shown_);
  ItemRecord r;
  // Only a custom category keeps entries in these blocks; the recycle bin
  // and ordinary items keep their own data there.
  if (!node || !ReadCategoryRecord(s, *node, &r)) {
    // The mark is cleared so entries that have no custom category to hold them are not written
    // again.
    changed_ = false;
    return Status::Ok();
  }
  // An emptied list zeroes both blocks, matching ReadCategoryEntries, which treats a content size
  // of 0 as no entries.
  if (entries_.empty()) {
    r.set_content(0, 0);
    r.set_list(0, 0);
  } else {
    BlockRef refs, titles;
    // References go into the content block and titles into the list block, the layout
    // ReadCategoryEntries reads.
    if (Status st = WriteEntryBlocks(s, entries_, &refs, &titles); !st.ok()) return st;
    r.set_content(refs.offset, refs.size);
    r.set_list(titles.offset, titles.size);
  }
  // The mark clears only after the record write succeeds.
  if (Status st = s.WriteItem(&r); !st.ok()) return st;
  changed_ = false;
  return Status::Ok();
}

EditResult CategoryPane::NewCustomCategory(TreeNode** created) {
  if (created) *created = nullptr;
  if (editor_.read_only()) return EditResult::kNothing;
  Store& s = editor_.store();
  Status st;
  // If EnsureRecycleBin fails, its status goes to Fail before any record is appended.
  if (!editor_.EnsureRecycleBin(&st)) return editor_.Fail(st);
  TreeNode* root = database::FindCategoriesRoot(editor_.tree());
  if (!root) return editor_.Fail(Status::Corruption("no categories root in", s.file_name()));
  ItemRecord r;
  if (st = s.AppendItem(&r); !st.ok()) return editor_.Fail(st);
  r.set_extension(kCategoryExtension);
  std::string title = kNewCategoryTitle;
  const auto& box = editor_.category_box();
  while (std::find(box.begin(), box.end(), title) != box.end()) title += "a";

  // The node is added before the record is written so that the record can take the node's icon
  // index; a failed write detaches it again.
  TreeNode* node = editor_.tree().Add(root, title, r.own_offset(), r.item_id());
  node->icon_index = database::StoredIconIndex(editor_.icons(), database::kIconLabel);
  r.set_category(true);
  r.set_icon_index(static_cast<uint16_t>(node->icon_index));
  if (st = s.WriteItem(&r); !st.ok()) {
    editor_.tree().Detach(node);
    return editor_.Fail(st);
  }
  s.set_tree_changed(true);
  editor_.set_structure_changed(true);
  // The new item ID reaches the file at once, as with every new item; the
  // entries of the category shown before are written into it.
  st = s.WriteHeader();
  // Write runs before shown_ changes, so pending entries go to the category shown before; its
  // status is folded into the header write's status through Update.
  st.Update(Write());
  editor_.AddToCategoryBox(title);
  shown_ = title;
  // The new category starts empty and unmarked even after a failed write; that failure is still
  // reported through Fail, with *created already set.
  entries_.clear();
  changed_ = false;
  if (created) *created = node;
  if (!st.ok()) return editor_.Fail(st);
  return EditResult::kDone;
}

// Forgets the shown category without writing, so pending entries are dropped.
void CategoryPane::Reset() {
  shown_.clear();
  entries_.clear();
  changed_ = false;
}

// Keeps the pane on the same category after a rename, so its pending entries still find their node
// by title.
void CategoryPane::CategoryRenamed(const std::string& old_title, const std::string& new_title) {
  if (!shown_.empty() && shown_ == old_title) shown_ = new_title;
}

void CategoryPane::CategoryDeleted(const std::string& title) {
  if (!shown_.empty() && shown_ == title) Reset();
}

// ---- CategoryAssignment --------------------------------------------------------

CategoryAssignment::CategoryAssignment(database::TreeEditor& editor, CategoryPane* pane)
    : editor_(editor), pane_(pane) {}

bool CategoryAssignment::IsBin(const TreeNode& node) const {
  // A node counts as the bin by its title alone, or by a record at its offset that names itself
  // and carries the bin flag.
  if (node.title == database::kRecycleBinTitle) return true;
  const std::optional<ItemRecord> r = editor_.store().ReadItemRecord(node.offset);
  return r && r->own_offset() == node.offset && r->is_recycle_bin();
}

std::vector<std::string> CategoryAssignment::Titles() const {
  std::vector<std::string> titles;
  TreeNode* root = database::FindCategoriesRoot(editor_.tree());
  if (!root) return titles;
  for (const auto& child : root->children) {
    if (!IsBin(*child)) titles.push_back(child->title);
  }
  return titles;
}

EditResult CategoryAssignment::Create(std::string_view name, TreeNode** created) {
  if (created) *created = nullptr;
  // The name is trimmed and reduced to one line; an empty result or read-only mode gives kNothing
  // without a message.
  const std::string title = database::SingleLineTitle(util::TrimBlanks(name));
  if (editor_.read_only() || title.empty()) return EditResult::kNothing;
  const auto& box = editor_.category_box();
  // Duplicates are checked without case against the tree but with case against the box.
  if (FindCategoryNode(editor_.tree(), title, true) ||
      std::find(box.begin(), box.end(), title) != box.end()) {
    editor_.prompter().Inform(database::kItemNameExists);
    return EditResult::kRefused;
  }
  Store& s = editor_.store();
  Status st;
  TreeNode* root = database::FindCategoriesRoot(editor_.tree());
  // Without a categories root, EnsureRecycleBin runs and the root is looked up again; if there is
  // still none, the result is a corruption failure.
  if (!root) {
    if (!editor_.EnsureRecycleBin(&st)) return editor_.Fail(st);
    root = database::FindCategoriesRoot(editor_.tree());
  }
  if (!root) return editor_.Fail(Status::Corruption("no categories root in", s.file_name()));
  ItemRecord r;
  if (st = s.AppendItem(&r); !st.ok()) return editor_.Fail(st);
  // Unlike NewCustomCategory, the record gets no extension here and the pane's list is left alone.
  r.set_category(true);
  TreeNode* node = editor_.tree().Add(root, title, r.own_offset(), r.item_id());
  node->icon_index = database::StoredIconIndex(editor_.icons(), database::kIconLabel);
  r.set_icon_index(static_cast<uint16_t>(node->icon_index));
  if (st = s.WriteItem(&r); !st.ok()) {
    editor_.tree().Detach(node);
    return editor_.Fail(st);
  }
  s.set_tree_changed(true);
  editor_.set_structure_changed(true);
  if (created) *created = node;
  // The new item ID reaches the file at once, as with every new item.
  if (st = s.WriteHeader(); !st.ok()) return editor_.Fail(st);
  return EditResult::kDone;
}

void CategoryAssignment::Removed(const std::string& title) {
  if (pane_) pane_->CategoryDeleted(title);
}

// Replaces the first %s with the title, so Work gives "Delete the 'Work', are you sure?".
std::string CategoryAssignment::DeleteQuestion(std::string_view title) {
  return util::ReplaceFirst("Delete the '%s', are you sure?", "%s", title);
}

EditResult CategoryAssignment::Delete(std::string_view title,
                                      database::Confirmation confirmation) {
  if (editor_.read_only()) return EditResult::kNothing;
  // The question comes before the lookup, so a title without a category is still asked about and
  // then gives kNothing.
  if (confirmation == database::Confirmation::kAsk &&
      editor_.prompter().Ask(DeleteQuestion(title)) != platform::Answer::kYes) {
    return EditResult::kNothing;
  }
  TreeNode* node = FindCategoryNode(editor_.tree(), title, true);
  if (!node || IsBin(*node)) return EditResult::kNothing;
  // The bin is never removed here, and the title is copied first so it stays available after
  // Detach.
  const std::string removed = node->title;
  editor_.tree().Detach(node);
  // The pane is told before the category box is reloaded, and it resets only when it showed this
  // title.
  Removed(removed);
  editor_.LoadCategoryBox();
  editor_.store().set_tree_changed(true);
  editor_.set_structure_changed(true);
  return EditResult::kDone;
}

EditResult CategoryAssignment::Clear(database::Confirmation confirmation) {
  if (editor_.read_only()) return EditResult::kNothing;
  if (confirmation == database::Confirmation::kAsk &&
      editor_.prompter().Ask(kDeleteAllQuestion) != platform::Answer::kYes) {
    return EditResult::kNothing;
  }
  TreeNode* root = database::FindCategoriesRoot(editor_.tree());
  if (!root) return EditResult::kNothing;
  // Nodes are collected first and detached afterwards, so root->children does not change while the
  // loop walks it.
  std::vector<TreeNode*> doomed;
  for (const auto& child : root->children) {
    if (!IsBin(*child)) doomed.push_back(child.get());
  }
  for (TreeNode* node : doomed) editor_.tree().Detach(node);
  if (pane_) pane_->Reset();
  editor_.LoadCategoryBox();
  editor_.store().set_tree_changed(true);
  editor_.set_structure_changed(true);
  // Gives kNothing when the root held only the bin or nothing, although the tree and structure
  // marks are set all the same.
  return doomed.empty() ? EditResult::kNothing : EditResult::kDone;
}

EditResult CategoryAssignment::Ok(const TreeNode* item, std::string_view title) {
  TreeNode* category = FindCategoryNode(editor_.tree(), title, true);
  if (!item || !category) return EditResult::kNothing;
  // With a pane, an addition to its shown category stays pending in the pane's list until Write.
  if (pane_) return pane_->AddToCategory(item, category);
  return editor_.AddToCategory(item, category);
}

}  // namespace core::window
