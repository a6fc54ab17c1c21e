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
  // An empty ID list needs no reading; the list stays cleared and the read counts as successful.
  if (item.related_ids_size() <= 0) return true;
  return ReadEntryBlocks(store, {item.related_ids_offset(), item.related_ids_size()},
                         {item.related_tree_offset(), item.related_tree_size()},
                         database::kImageListEntry, entries);
}

RelatedItems::RelatedItems(Store& store, platform::Prompter& prompter)
    : store_(store), prompter_(prompter) {}

std::optional<ItemRecord> RelatedItems::ReadItemRecord() {
  if (item_ <= 0) return std::nullopt;
  return store_.ReadItemRecord(item_);
}

void RelatedItems::Load(int32_t item_offset) {
  item_ = item_offset;
  const std::optional<storage::ItemRecord> r = ReadItemRecord();
  // With no item or no readable record, an empty default record is used and the list ends up
  // empty. A decode failure is ignored, and the changed mark is dropped either way.
  ReadRelatedEntries(store_, r.value_or(storage::ItemRecord()), &entries_);
  changed_ = false;
}

void RelatedItems::SelectionChanged(int32_t item_offset) {
  // When pinned, only the target item changes. The entries and the changed mark are kept, so the
  // next Write puts this list into the newly selected item.
  if (pinned_) {
    item_ = item_offset;
  } else {
    Load(item_offset);
  }
}

void RelatedItems::AddItems(const std::vector<const database::TreeNode*>& items) {
  if (read_only_) return;
  for (const database::TreeNode* node : items) {
    // Null nodes are skipped. Entries are appended without looking for one that already holds that
    // item ID, and the mark is set even when nothing was appended.
    if (node) entries_.push_back({EntryTitle(node->title), node->item_id, database::kImageListEntry});
  }
  changed_ = true;
}

EditResult RelatedItems::Delete(int index) {
  if (read_only_) return EditResult::kNothing;
  // An index outside the list, such as -1 for no selection, is refused with a message.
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
  entries_.clear();
  std::optional<storage::ItemRecord> r = ReadItemRecord();
  // The list is emptied before the record is read. Without a record there is nothing to store, and
  // the command still counts as done. Only the ID list reference is zeroed here.
  if (!r || r->own_offset() <= 0) return EditResult::kDone;
  r->set_related_ids(0, 0);
  if (Status s = store_.WriteItem(&*r); !s.ok()) {
    prompter_.ReportFailure(database::kOperationFailure, s);
    failure_ = s;
    return EditResult::kFailed;
  }
  return EditResult::kDone;
}

ClickResult RelatedItems::Click(int index, const database::ItemTree& tree,
                                database::TreeNode** found) {
  if (found) *found = nullptr;
  if (index < 0 || index >= static_cast<int>(entries_.size())) return ClickResult::kNone;
  // Entries refer to items by ID, so an item deleted from the tree shows up as a lookup miss.
  database::TreeNode* node = tree.FindById(entries_[index].ref);
  if (node) {
    if (found) *found = node;
    return ClickResult::kFound;
  }
  prompter_.Inform(kItemAlreadyDeleted);
  entries_.erase(entries_.begin() + index);
  changed_ = true;
  // Written at once; a failure keeps the mark, so it is written again when
  // the selection leaves.
  Write().IgnoreError();
  return ClickResult::kRemoved;
}

Status RelatedItems::Write() {
  if (!changed_ || read_only_) return Status::Ok();
  std::optional<storage::ItemRecord> r = ReadItemRecord();
  if (!r || r->own_offset() <= 0) {  // no item shown: nothing to write into
    changed_ = false;
    return Status::Ok();
  }
  // An empty list zeroes both the ID list reference and the titles reference instead of writing
  // empty blocks.
  if (entries_.empty()) {
    r->set_related_ids(0, 0);
    r->set_related_tree(0, 0);
  } else {
    BlockRef ids, titles;
    // A failed block write returns before the record is touched, so the changed mark stays set and
    // a later Write tries again.
    if (Status s = WriteEntryBlocks(store_, entries_, &ids, &titles); !s.ok()) return s;
    r->set_related_ids(ids.offset, ids.size);
    r->set_related_tree(titles.offset, titles.size);
  }
  if (Status s = store_.WriteItem(&*r); !s.ok()) return s;
  changed_ = false;
  return Status::Ok();
}

}  // namespace core::window
