// bookmarks.cc
//
// The database's bookmark list.

#include "core/window/bookmarks.h"

#include "core/database/icon_names.h"

namespace core::window {

using storage::Header;
using storage::Store;

Bookmarks::Bookmarks(Store& store, platform::Prompter& prompter)
    : store_(store), prompter_(prompter) {}

// Load does nothing while entries are present, so pending edits are never overwritten by the
// header's stored list; Forget must run first for the header to be read again.
void Bookmarks::Load() {
  const Header& h = store_.header();
  if (!entries_.empty() || h.block_offset(Header::kBookmarkOffsets) <= 0 ||
      h.block_offset(Header::kBookmarkTree) <= 0) {
    return;
  }
  // The references block is passed first and the titles block second; every loaded entry gets the
  // list-entry picture, not the bookmark picture that Add uses.
  ReadEntryBlocks(store_,
                  {h.block_offset(Header::kBookmarkOffsets), h.block_size(Header::kBookmarkOffsets)},
                  {h.block_offset(Header::kBookmarkTree), h.block_size(Header::kBookmarkTree)},
                  database::kImageListEntry, &entries_);
}

void Bookmarks::Forget() {
  entries_.clear();
  changed_ = false;
}

EditResult Bookmarks::Add(const database::TreeNode* item, const std::string& title) {
  if (!item || read_only_) {
    prompter_.Beep();
    return EditResult::kRefused;
  }
  // The title passes through EntryTitle before it is stored; the reference is the node's record
  // offset, which Click later resolves through the tree.
  entries_.push_back({EntryTitle(title), item->offset, database::kImageBookmark});
  changed_ = true;
  return EditResult::kDone;
}

EditResult Bookmarks::Delete(int index) {
  if (read_only_ || index < 0 || index >= static_cast<int>(entries_.size())) {
    prompter_.Beep();
    return EditResult::kRefused;
  }
  entries_.erase(entries_.begin() + index);
  changed_ = true;
  return EditResult::kDone;
}

EditResult Bookmarks::Clear() {
  // An empty or read-only list returns kNothing without a beep, and a non-empty one is cleared
  // only on a Yes.
  if (read_only_ || entries_.empty()) return EditResult::kNothing;
  if (prompter_.Ask(kDeleteAllQuestion) != platform::Answer::kYes) return EditResult::kNothing;
  entries_.clear();
  changed_ = true;
  return EditResult::kDone;
}

ClickResult Bookmarks::Click(int index, const database::ItemTree& tree,
                             database::TreeNode** found) {
  if (found) *found = nullptr;
  if (index < 0 || index >= static_cast<int>(entries_.size())) return ClickResult::kNone;
  database::TreeNode* node = tree.FindByOffset(entries_[index].ref);
  if (node) {
    if (found) *found = node;
    return ClickResult::kFound;
  }
  // An entry whose record offset has no tree node is removed at once and marks the list changed,
  // so the next Write drops it from the header as well.
  entries_.erase(entries_.begin() + index);
  changed_ = true;
  prompter_.Inform(kItemAlreadyDeleted);
  return ClickResult::kRemoved;
}

Status Bookmarks::Write() {
  // In read-only mode nothing is written and the changed mark stays as it is.
  if (!changed_ || read_only_) return Status::Ok();
  Header& h = store_.header();
  if (entries_.empty()) {
    h.set_block(Header::kBookmarkTree, 0, 0);
    h.set_block(Header::kBookmarkOffsets, 0, 0);
  } else {
    BlockRef refs, titles;
    // Both blocks are written before the header fields are set, so a failed block write leaves the
    // header's references unchanged.
    if (Status s = WriteEntryBlocks(store_, entries_, &refs, &titles); !s.ok()) return s;
    h.set_block(Header::kBookmarkOffsets, refs.offset, refs.size);
    h.set_block(Header::kBookmarkTree, titles.offset, titles.size);
  }
  // The header is written last, and the mark is cleared only after that write succeeds, so a later
  // Write tries again.
  if (Status s = store_.WriteHeader(); !s.ok()) return s;
  changed_ = false;
  return Status::Ok();
}

}  // namespace core::window
