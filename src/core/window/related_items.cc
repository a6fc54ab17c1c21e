// related_items.cc
//
// The related-items list of the item a database window shows.

#include "core/window/related_items.h"

#include "core/database/icon_names.h"
#include "core/util/text_utils.h"

namespace core::window {

using storage::ItemRecord;
using storage::Store;

bool ReadRelatedEntries(Store& store, const ItemRecord& item, std::vector<ListEntry>* entries) {
  entries->clear();
  if (item.related_ids_size() <= 0) return true;
  return ReadEntryBlocks(store, {item.related_ids_offset(), item.related_ids_size()},
                         {item.related_tree_offset(), item.related_tree_size()},
                         database::kImageListEntry, entries);
}

RelatedItems::RelatedItems(Store& store, platform::Prompter& prompter)
    : store_(store), prompter_(prompter) {}

void RelatedItems::Load() {
  ReadRelatedEntries(store_, store_.item(Store::Slot::kCurrent), &entries_);
  changed_ = false;
}

void RelatedItems::SelectionChanged() {
  if (!pinned_) Load();
}

void RelatedItems::AddItems(const std::vector<const database::TreeNode*>& items) {
  for (const database::TreeNode* node : items) {
    if (node) entries_.push_back({EntryTitle(node->title), node->item_id, database::kImageListEntry});
  }
  changed_ = true;
}

EditResult RelatedItems::Delete(int index) {
  if (read_only_) return EditResult::kNothing;
  if (index < 0 || index >= static_cast<int>(entries_.size())) {
    prompter_.Inform(kSelectSomethingFirst);
    return EditResult::kRefused;
  }
  const std::string question = util::ReplaceFirst("Delete the '%s', are you sure?", "%s",
                                                  entries_[index].title);
  if (prompter_.Ask(question) != platform::Answer::kYes) return EditResult::kNothing;
  entries_.erase(entries_.begin() + index);
  changed_ = true;
  return EditResult::kDone;
}

EditResult RelatedItems::Clear() {
  if (read_only_ || entries_.empty()) return EditResult::kNothing;
  if (prompter_.Ask(kDeleteAllQuestion) != platform::Answer::kYes) return EditResult::kNothing;
  ItemRecord& r = store_.item(Store::Slot::kCurrent);
  entries_.clear();
  if (r.own_offset() <= 0) return EditResult::kDone;
  r.set_related_ids(0, 0);
  if (!store_.WriteItem(Store::Slot::kCurrent)) {
    prompter_.Error(database::kOperationFailure);
    return EditResult::kFailed;
  }
  return EditResult::kDone;
}

ClickResult RelatedItems::Click(int index, const database::ItemTree& tree,
                                database::TreeNode** found) {
  if (found) *found = nullptr;
  if (index < 0 || index >= static_cast<int>(entries_.size())) return ClickResult::kNone;
  database::TreeNode* node = tree.FindById(entries_[index].ref);
  if (node) {
    if (found) *found = node;
    return ClickResult::kFound;
  }
  prompter_.Inform(kItemAlreadyDeleted);
  entries_.erase(entries_.begin() + index);
  changed_ = true;
  Write();
  return ClickResult::kRemoved;
}

bool RelatedItems::Write() {
  if (!changed_ || read_only_) return true;
  changed_ = false;
  ItemRecord& r = store_.item(Store::Slot::kCurrent);
  if (r.own_offset() <= 0) return true;  // no item shown: nothing to write into
  if (entries_.empty()) {
    r.set_related_ids(0, 0);
    r.set_related_tree(0, 0);
  } else {
    BlockRef ids, titles;
    if (!WriteEntryBlocks(store_, entries_, &ids, &titles)) {
      changed_ = true;
      return false;
    }
    r.set_related_ids(ids.offset, ids.size);
    r.set_related_tree(titles.offset, titles.size);
  }
  if (!store_.WriteItem(Store::Slot::kCurrent)) {
    changed_ = true;
    return false;
  }
  return true;
}

}  // namespace core::window
