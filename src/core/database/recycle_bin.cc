// recycle_bin.cc
//
// Listing, restoring and removing the entries of the recycle bin.

#include "core/database/recycle_bin.h"

#include <string>
#include <unordered_set>

#include "core/storage/block_codec.h"
#include "core/storage/payload.h"
#include "core/util/settings.h"
#include "core/util/text_utils.h"

namespace core::database {

using storage::ItemRecord;
using storage::Store;

namespace {

// The record offsets of every node of the tree.
std::unordered_set<int32_t> OffsetsInTree(ItemTree& tree) {
  std::unordered_set<int32_t> offsets;
  // The callback returns true for every node, so ForEach visits the whole tree; the set lets Load
  // and Take test an offset in constant time.
  tree.ForEach([&offsets](TreeNode* n) {
    offsets.insert(n->offset);
    return true;
  });
  return offsets;
}

}  // namespace

std::string RefusedRestoreMessage(const RestoreReport& report) {
  std::string message;
  // Each refused entry gives one line, with newlines between lines and none after the last, so
  // entries titled A and B give "'A' was not restored: <reason>." then the same for B; no refused
  // entries give an empty string.
  for (const auto& [entry, reason] : report.refused) {
    if (!message.empty()) message += "\n";
    message += "'" + util::DisplayText(entry.title) + "' was not restored: " + reason + ".";
  }
  return message;
}

RecycleBin::RecycleBin(TreeEditor& window, TreeNode* bin_node)
    : window_(window), bin_node_(bin_node) {}

bool RecycleBin::Load() {
  // Every call starts over: entries, the leftover count, the last report and the changed flag are
  // reset, so reloading discards removals not yet written by Close.
  entries_.clear();
  leftovers_ = 0;
  report_ = RestoreReport();
  changed_ = false;
  if (!bin_node_) return false;
  Store& s = window_.store();
  const std::optional<ItemRecord> bin_record = s.ReadItemRecord(bin_node_->offset);
  // A bin node whose offset holds no record naming itself gives an empty list but still counts as
  // loaded; only a missing bin node makes Load return false.
  if (!bin_record || bin_record->own_offset() != bin_node_->offset) return true;
  const ItemRecord& bin = *bin_record;
  std::string titles_bytes, offsets_bytes;
  // An offset of zero or less means the bin holds no list; that, or a block that fails to read,
  // also leaves the list empty.
  if (bin.list_offset() <= 0 || bin.content_offset() <= 0 ||
      !s.ReadBlock(bin.list_offset(), bin.list_size(), true, &titles_bytes) ||
      !s.ReadBlock(bin.content_offset(), bin.content_size(), true, &offsets_bytes)) {
    return true;
  }
  const std::vector<std::string> titles = storage::BytesToStringList(titles_bytes);
  const std::vector<int32_t> offsets = storage::BytesToInt32List(offsets_bytes);
  entries_.reserve(offsets.size());
  const int64_t file_size = s.FileSize();
  const std::unordered_set<int32_t> in_tree = OffsetsInTree(window_.tree());
  for (size_t i = 0; i < offsets.size(); ++i) {
    // A delete interrupted after the lists were written but before the tree
    // index dropped the node: the item was never deleted.
    if (in_tree.count(offsets[i]) != 0) {
      ++leftovers_;
      continue;
    }
    BinEntry e;
    // Titles and offsets are paired by position; when the titles list is shorter, the extra
    // offsets are kept with an empty title.
    e.title = i < titles.size() ? titles[i] : std::string();
    e.offset = offsets[i];
    // Only a record that names itself at that offset is a deleted item;
    // anything else is listed, but cannot be restored.
    std::optional<ItemRecord> record;
    // The record must lie past the file header and leave room for a whole item record before the
    // end of the file, so the read stays inside the file.
    if (e.offset >= storage::kHeaderSize &&
        e.offset <= file_size - storage::kItemRecordSize) {
      record = s.ReadItemRecord(e.offset);
    }
    if (record && record->own_offset() == e.offset) {
      const ItemRecord& r = *record;
      e.readable = true;
      e.item_id = r.item_id();
      e.extension = r.extension();
      e.content_size = r.content_size();
      e.created = r.created();
    }
    entries_.push_back(std::move(e));
  }
  // Leftovers alone mark the bin changed, so closing the dialog without any edit still rewrites
  // the lists without them.
  if (leftovers_ > 0) changed_ = true;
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
    // Only the in-memory node's icon changes here; Close stores the empty-bin icon in the bin's
    // record when it writes an empty list.
    bin_node_->icon_index = StoredIconIndex(window_.icons(), kIconEmptyBin);
  }
}

// marked is indexed by entry position and must have at least entries_.size() elements; every
// caller builds it from entries_.
size_t RecycleBin::Take(const std::vector<bool>& marked, bool restore) {
  std::unordered_set<int32_t> in_tree;
  if (restore) {
    report_ = RestoreReport();
    // Gathered once per call and then grown by each restored offset, so the check below also sees
    // items restored earlier in the same call.
    in_tree = OffsetsInTree(window_.tree());
  }
  size_t taken = 0;
  std::vector<BinEntry> kept;
  kept.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    BinEntry& e = entries_[i];
    // Unmarked entries and unreadable ones move into kept in their old order, and kept replaces
    // entries_ at the end, so the list keeps deletion order.
    if (!marked[i]) {
      kept.push_back(std::move(e));
      continue;
    }
    if (restore) {
      if (!e.readable) {
        report_.refused.emplace_back(e, "no item record at offset " + std::to_string(e.offset));
        kept.push_back(std::move(e));
        continue;
      }
      // The same item twice in the tree would share one record: a second
      // entry for one record is only removed.
      if (in_tree.insert(e.offset).second) {
        // A null parent makes the item the last top-level node; it keeps its old record offset and
        // item ID, so its record in the file is used again.
        TreeNode* node = window_.tree().Add(nullptr, SingleLineTitle(e.title), e.offset, e.item_id);
        if (window_.icons()) node->icon_index = window_.icons()->GetIconIndex(util::ToLowerAscii(e.extension));
        // Flagging the tree as changed lets Close write the tree index before the bin's lists.
        window_.store().set_tree_changed(true);
        report_.restored.push_back(e);
        restored_ = true;
      } else {
        report_.refused.emplace_back(e, "its item is already in the tree");
      }
    }
    // taken counts every marked entry that leaves the list, including one refused as already in
    // the tree, but not an unreadable one.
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
  // A single selected entry is removed without asking, unlike the checked-entries and clear
  // commands.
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

EditResult RecycleBin::RestoreSelected(int index, Confirmation confirmation) {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) {
    window_.prompter().Beep();
    return EditResult::kRefused;
  }
  if (confirmation == Confirmation::kAsk &&
      window_.prompter().Ask(kRestoreQuestion, false) != platform::Answer::kYes) {
    return EditResult::kNothing;
  }
  std::vector<bool> marked(entries_.size(), false);
  marked[static_cast<size_t>(index)] = true;
  return Restore(marked);
}

EditResult RecycleBin::RestoreChecked() {
  std::vector<bool> marked;
  for (const BinEntry& e : entries_) marked.push_back(e.checked);
  // With nothing checked, or an empty list, nothing is restored or refused and the result is
  // kNothing, with no beep and no question.
  return Restore(marked);
}

EditResult RecycleBin::RestoreAll(Confirmation confirmation) {
  if (entries_.empty()) return EditResult::kNothing;
  if (confirmation == Confirmation::kAsk &&
      window_.prompter().Ask(kRestoreQuestion, false) != platform::Answer::kYes) {
    return EditResult::kNothing;
  }
  return Restore(std::vector<bool>(entries_.size(), true));
}

EditResult RecycleBin::Restore(const std::vector<bool>& marked) {
  Take(marked, true);
  // With two entries restored and one refused, the refused one is named in the error and the
  // result is still kDone.
  if (!report_.refused.empty()) window_.prompter().Error(RefusedRestoreMessage(report_));
  if (!report_.restored.empty()) return EditResult::kDone;
  return report_.refused.empty() ? EditResult::kNothing : EditResult::kRefused;
}

Status RecycleBin::Close() {
  if (!changed_ || !bin_node_) return Status::Ok();
  Store& s = window_.store();
  // A restored item joins the tree index before it leaves the bin's lists:
  // an interruption between the two writes then leaves it in both (the
  // next Load drops the entry), never in neither.
  if (restored_ && s.tree_changed()) {
    if (Status st = window_.session().SaveTree(&window_.prompter()); !st.ok()) return st;
  }
  restored_ = false;
  // The bin record is read again from the file rather than kept from Load, and it must still name
  // itself at the node's offset.
  std::optional<ItemRecord> read = s.ReadItemRecord(bin_node_->offset);
  if (!read || read->own_offset() != bin_node_->offset) {
    return Status::Corruption("no recycle bin record at its offset in", s.file_name());
  }
  ItemRecord& record = *read;
  if (entries_.empty()) {
    // Zero offsets and sizes are what Load reads as an empty bin.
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
    // block is an encoded copy used only to learn the encoded size; the append below gets the
    // payload before encoding.
    std::string block = payload;
    if (!storage::EncodeStream(&block)) {
      return Status::Refused("cannot encode the recycle bin list for", s.file_name());
    }
    int32_t at = 0, size = 0;
    // The offsets list goes back in place when it encodes to its old size.
    if (record.content_offset() > 0 && static_cast<int64_t>(block.size()) == record.content_size()) {
      if (Status st = s.WriteBlock(record.content_offset(), &block, false); !st.ok()) return st;
    } else {
      if (Status st = s.AppendEncoded(payload, &at, &size); !st.ok()) return st;
      record.set_content(at, size);
    }
    int32_t titles_size = 0;
    Status st = s.AppendEncoded(storage::StringListToBytes(titles), &at, &titles_size);
    if (!st.ok()) return st;
    record.set_list(at, titles_size);
  }
  if (Status st = s.SaveItem(&record); !st.ok()) return st;
  // changed_ is cleared only after the record is saved, so after a failed write a later Close
  // writes again.
  changed_ = false;
  return Status::Ok();
}

}  // namespace core::database
