// recycle_bin.cc
//
// Listing, restoring and removing the entries of the recycle bin.

#include "core/database/recycle_bin.h"

#include <unordered_set>

#include "core/storage/block_codec.h"
#include "core/storage/payload.h"
#include "core/util/text_utils.h"

namespace core::database {

using storage::ItemRecord;
using storage::TESO;

RecycleBin::RecycleBin(TreeEditor& window, TreeNode* bin_node)
    : window_(window), bin_node_(bin_node) {}

bool RecycleBin::Load() {
  entries_.clear();
  changed_ = false;
  if (!bin_node_) return false;
  TESO& s = window_.store();
  ItemRecord bin;
  s.ReadItemInto(&bin, bin_node_->offset);
  if (bin.own_offset() != bin_node_->offset) return true;
  std::string titles_bytes, offsets_bytes;
  if (bin.list_offset() <= 0 || bin.content_offset() <= 0 ||
      !s.ReadBlock(bin.list_offset(), bin.list_size(), true, &titles_bytes) ||
      !s.ReadBlock(bin.content_offset(), bin.content_size(), true, &offsets_bytes)) {
    return true;
  }
  const std::vector<std::string> titles = storage::BytesToStringList(titles_bytes);
  const std::vector<int32_t> offsets = storage::BytesToInt32List(offsets_bytes);
  entries_.reserve(offsets.size());
  ItemRecord r;
  const int64_t file_size = s.FileSize();
  for (size_t i = 0; i < offsets.size(); ++i) {
    BinEntry e;
    e.title = i < titles.size() ? titles[i] : std::string();
    e.offset = offsets[i];
    // Only a record that names itself at that offset is a deleted item;
    // anything else is listed, but cannot be restored.
    r.Clear();
    if (e.offset >= storage::kHeaderSize &&
        e.offset <= file_size - storage::kItemRecordSize) {
      s.ReadItemInto(&r, e.offset);
    }
    if (r.own_offset() == e.offset && e.offset > 0) {
      e.readable = true;
      e.item_id = r.item_id();
      e.extension = r.extension();
      e.content_size = r.content_size();
      e.created = r.created();
    }
    entries_.push_back(std::move(e));
  }
  return true;
}

void RecycleBin::ToggleCheck(size_t index) {
  if (index < entries_.size()) entries_[index].checked = !entries_[index].checked;
}

void RecycleBin::CheckAll(bool checked) {
  for (BinEntry& e : entries_) e.checked = checked;
}

void RecycleBin::ShowEmptyIconWhenEmpty() {
  if (entries_.empty() && bin_node_) {
    bin_node_->icon_index = StoredIconIndex(window_.icons(), kIconEmptyBin);
  }
}

size_t RecycleBin::Take(const std::vector<bool>& marked, bool restore) {
  std::unordered_set<int32_t> in_tree;
  if (restore) {
    window_.tree().ForEach([&in_tree](TreeNode* n) {
      in_tree.insert(n->offset);
      return true;
    });
  }
  size_t taken = 0;
  std::vector<BinEntry> kept;
  kept.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    BinEntry& e = entries_[i];
    if (!marked[i]) {
      kept.push_back(std::move(e));
      continue;
    }
    if (restore) {
      if (!e.readable) {
        kept.push_back(std::move(e));
        continue;
      }
      // The same item twice in the tree would share one record.
      if (in_tree.insert(e.offset).second) {
        TreeNode* node = window_.tree().Add(nullptr, e.title, e.offset, e.item_id);
        if (window_.icons()) node->icon_index = window_.icons()->GetIconIndex(util::ToLowerAscii(e.extension));
        window_.store().set_tree_changed(true);
      }
    }
    ++taken;
  }
  entries_ = std::move(kept);
  if (taken > 0) changed_ = true;
  ShowEmptyIconWhenEmpty();
  return taken;
}

EditResult RecycleBin::DeleteSelected(int index) {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) {
    window_.prompter().Beep();
    return EditResult::kRefused;
  }
  std::vector<bool> marked(entries_.size(), false);
  marked[static_cast<size_t>(index)] = true;
  Take(marked, false);
  return EditResult::kDone;
}

EditResult RecycleBin::DeleteChecked() {
  if (entries_.empty()) {
    window_.prompter().Beep();
    return EditResult::kRefused;
  }
  if (window_.prompter().Ask(kDeleteCheckedQuestion, false) != platform::Answer::kYes) {
    return EditResult::kNothing;
  }
  std::vector<bool> marked;
  for (const BinEntry& e : entries_) marked.push_back(e.checked);
  return Take(marked, false) ? EditResult::kDone : EditResult::kNothing;
}

EditResult RecycleBin::Clear() {
  if (entries_.empty()) {
    window_.prompter().Beep();
    return EditResult::kRefused;
  }
  if (window_.prompter().Ask(kDeleteAllQuestion, false) != platform::Answer::kYes) {
    return EditResult::kNothing;
  }
  Take(std::vector<bool>(entries_.size(), true), false);
  return EditResult::kDone;
}

EditResult RecycleBin::RestoreSelected(int index) {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) {
    window_.prompter().Beep();
    return EditResult::kRefused;
  }
  if (window_.prompter().Ask(kRestoreQuestion, false) != platform::Answer::kYes) {
    return EditResult::kNothing;
  }
  std::vector<bool> marked(entries_.size(), false);
  marked[static_cast<size_t>(index)] = true;
  return Take(marked, true) ? EditResult::kDone : EditResult::kNothing;
}

EditResult RecycleBin::RestoreChecked() {
  std::vector<bool> marked;
  for (const BinEntry& e : entries_) marked.push_back(e.checked);
  return Take(marked, true) ? EditResult::kDone : EditResult::kNothing;
}

EditResult RecycleBin::RestoreAll() {
  if (entries_.empty()) return EditResult::kNothing;
  if (window_.prompter().Ask(kRestoreQuestion, false) != platform::Answer::kYes) {
    return EditResult::kNothing;
  }
  return Take(std::vector<bool>(entries_.size(), true), true) ? EditResult::kDone
                                                               : EditResult::kNothing;
}

bool RecycleBin::Close() {
  if (!changed_ || !bin_node_) return true;
  TESO& s = window_.store();
  ItemRecord record;
  s.ReadItemInto(&record, bin_node_->offset);
  if (record.own_offset() != bin_node_->offset) return false;
  if (entries_.empty()) {
    record.set_content(0, 0);
    record.set_list(0, 0);
    record.set_icon_index(static_cast<uint16_t>(StoredIconIndex(window_.icons(), kIconEmptyBin)));
  } else {
    std::vector<int32_t> offsets;
    std::vector<std::string> titles;
    offsets.reserve(entries_.size());
    titles.reserve(entries_.size());
    for (const BinEntry& e : entries_) {
      offsets.push_back(e.offset);
      titles.push_back(SingleLineTitle(e.title));
    }
    const std::string payload = storage::Int32ListToBytes(offsets);
    std::string block = payload;
    if (!storage::EncodeStream(&block)) return false;
    int32_t at = 0, size = 0;
    // The offsets list goes back in place when it encodes to its old size.
    if (record.content_offset() > 0 && static_cast<int64_t>(block.size()) == record.content_size()) {
      if (!s.WriteBlock(record.content_offset(), &block, false)) return false;
    } else {
      if (!s.AppendEncoded(payload, &at, &size)) return false;
      record.set_content(at, size);
    }
    int32_t titles_size = 0;
    if (!s.AppendEncoded(storage::StringListToBytes(titles), &at, &titles_size)) return false;
    record.set_list(at, titles_size);
  }
  if (!s.SaveItemBuffer(&record)) return false;
  changed_ = false;
  return true;
}

}  // namespace core::database
