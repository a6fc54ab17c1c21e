// history.cc
//
// Taking, reading and restoring snapshots of the tree index.

#include "core/database/history.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <unordered_set>

#include "core/database/file_copy.h"
#include "core/database/index_binding.h"
#include "core/database/tree_index.h"
#include "core/platform/atomic_file.h"
#include "core/storage/ole_date.h"
#include "core/storage/payload.h"
#include "core/storage/store.h"
#include "core/util/text_utils.h"

namespace core::database {

using storage::Header;
using storage::ItemRecord;
using storage::Store;

namespace {

// The names block's size field is 16 bits wide.
constexpr int32_t kMaxNamesBlock = 0xFFFF;

std::string SnapshotLabel() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  // The label has the fixed form year-month-day hour:minute:second, 19 characters, which fits buf
  // with its terminator.
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

bool InCategoriesBranch(const TreeNode& node) {
  // Follows parent links up to the top-level node of this branch; a top whose item ID is 0 is what
  // RestoreBranch and RestoreSelection treat as the categories branch.
  const TreeNode* top = &node;
  while (top->ParentNode()) top = top->ParentNode();
  return top->item_id == 0;
}

}  // namespace

std::string HistoryFilePath(const std::string& index_dir, const std::string& database_id) {
  return IndexFilePath(index_dir, database_id, kHistoryExt);
}

Status CopyHistoryFile(const std::string& index_dir, const std::string& old_id,
                       const std::string& new_id) {
  const std::string from = HistoryFilePath(index_dir, old_id);
  const std::string to = HistoryFilePath(index_dir, new_id);
  // An empty path or a history file that does not exist means there is no history to copy, which
  // counts as success.
  if (from.empty() || to.empty() || !platform::FileExists(from)) return Status::Ok();
  return CopyFileDurably(from, to);
}

Status TakeSnapshot(const std::string& index_dir, const std::string& database_id,
                    const platform::FileMode& mode) {
  if (database_id.empty()) return Status::NotFound("no Database ID to take a snapshot of");
  // The index files are recovered before they are checked and read, so the snapshot reads the
  // files as recovery leaves them.
  RecoverIndexFiles(index_dir, database_id);
  if (!UsesExternalIndex(index_dir, database_id)) {
    return Status::NotFound("no index files to take a snapshot of:", database_id);
  }
  TreeLists index;
  if (!ReadIndexFiles(index_dir, database_id, &index)) {
    return Status::IoError("cannot read the index files of", database_id, errno);
  }
  const std::string* lists[3] = {&index.offsets, &index.text, &index.ids};

  const std::string path = HistoryFilePath(index_dir, database_id);
  Store history;
  const bool exists = platform::FileExists(path);
  // An existing history file is opened in place; otherwise a new one is created with the given
  // mode.
  Status s = history.Create(path, exists ? Store::Mode::kOpen : Store::Mode::kCreate, mode);
  if (!s.ok()) return s;

  std::vector<int32_t> offsets;
  std::vector<storage::TreeLine> labels;
  // A history file without an offsets block has no snapshot list yet, so offsets and labels start
  // empty.
  if (history.header().block_offset(Header::kTreeOffsets) > 0) {
    std::string offsets_bytes, text;
    // An unreadable list is left alone rather than replaced by a shorter one.
    if (!history.ReadTreeBlocks(&offsets_bytes, &text, nullptr)) {
      return Status::Corruption("the snapshot list does not decode in", path);
    }
    offsets = storage::BytesToInt32List(offsets_bytes);
    labels = storage::TextToTreeLines(text);
  }

  ItemRecord record;
  // The snapshot's record is appended before its blocks; its own_offset is the value later put in
  // the snapshot list.
  if (s = history.AppendItem(&record); !s.ok()) return s;
  const Header& h = history.header();
  // The stored path is rewritten only when it differs from path, compared without ASCII case, so
  // the file records the path it was last written at.
  if (util::ToLowerAscii(history.ReadText(h.stored_path_offset(), h.stored_path_size())) != util::ToLowerAscii(path)) {
    if (s = history.StoreOwnPath(); !s.ok()) return s;
  }

  int32_t at[3], size[3];
  for (int i = 0; i < 3; ++i) {
    // Each of the three index lists is appended as its own block; at[i] and size[i] receive where
    // it landed and how long it is.
    if (s = history.AppendEncoded(*lists[i], &at[i], &size[i]); !s.ok()) return s;
  }
  // A names block of 65536 bytes or more is refused here, after the blocks were appended; since
  // the list is not yet updated, that record and its blocks stay unlisted.
  if (size[2] > kMaxNamesBlock) {  // the IDs list would not fit its size field
    return Status::Refused("the tree is too large for a snapshot in", path);
  }
  record.set_content(at[0], size[0]);
  record.set_list(at[1], size[1]);
  record.set_names(at[2], static_cast<uint16_t>(size[2]));
  // Saving the record makes the snapshot readable by offset, but it is still absent from the
  // snapshot list.
  if (s = history.SaveItem(&record); !s.ok()) return s;

  // Only this step lists the snapshot: its record offset is added last, and its label is added as
  // a top-level line (level 0).
  offsets.push_back(record.own_offset());
  labels.push_back({0, SnapshotLabel()});
  const std::string text = storage::TreeLinesToText(labels);
  if (s = history.WriteTreeBlocks(storage::Int32ListToBytes(offsets), &text, nullptr); !s.ok()) {
    return s;
  }
  return history.CloseFile();
}

std::vector<Snapshot> ReadSnapshots(const std::string& history_path) {
  std::vector<Snapshot> out;
  // Every failure (no file, an open error, no list, an undecodable list) gives an empty result
  // rather than an error.
  if (!platform::FileExists(history_path)) return out;
  Store history;
  if (!history.Create(history_path, Store::Mode::kOpen).ok()) return out;
  if (history.header().block_offset(Header::kTreeOffsets) <= 0) return out;
  std::string offsets_bytes, text;
  if (!history.ReadTreeBlocks(&offsets_bytes, &text, nullptr)) return out;
  const std::vector<int32_t> offsets = storage::BytesToInt32List(offsets_bytes);
  const std::vector<storage::TreeLine> labels = storage::TextToTreeLines(text);
  for (size_t i = 0; i < offsets.size(); ++i) {
    // When there are fewer labels than offsets, the extra snapshots get an empty label; surplus
    // labels are ignored.
    out.push_back({offsets[i], i < labels.size() ? labels[i].title : std::string()});
  }
  return out;
}

bool ReadSnapshotTree(const std::string& history_path, int32_t record_offset, ItemTree* tree) {
  tree->Clear();
  Store history;
  if (!history.Create(history_path, Store::Mode::kOpen).ok()) return false;
  // A snapshot record's dates play no part: only its three lists are read.
  if (record_offset < storage::kHeaderSize) return false;
  const std::optional<ItemRecord> record = history.ReadItemRecord(record_offset);
  if (!record) return false;
  TreeLists lists;
  // All three lists must be read; otherwise the result is false and tree stays cleared.
  if (!history.ReadBlock(record->content_offset(), record->content_size(), true, &lists.offsets) ||
      !history.ReadBlock(record->list_offset(), record->list_size(), true, &lists.text) ||
      !history.ReadBlock(record->names_offset(), record->names_size(), true, &lists.ids)) {
    return false;
  }
  TreeFromLists(lists, tree, nullptr);
  return true;
}

int MarkAbsentItems(ItemTree* snapshot, const ItemTree& current) {
  // Presence is decided by record offset alone: titles, item IDs and positions in the tree play no
  // part.
  std::unordered_set<int32_t> present;
  current.ForEach([&](TreeNode* n) {
    present.insert(n->offset);
    return true;
  });
  int absent = 0;
  snapshot->ForEach([&](TreeNode* n) {
    if (!present.count(n->offset)) {
      // For example, a snapshot node whose offset no current node has gets kAbsentIcon (52); a
      // present node with children gets kParentIcon (125) and a present leaf gets kLeafIcon (105).
      n->icon_index = kAbsentIcon;
      ++absent;
    } else {
      n->icon_index = n->HasChildren() ? kParentIcon : kLeafIcon;
    }
    return true;
  });
  return absent;
}

TreeNode* CopyBranchInto(const TreeNode& branch, ItemTree* tree, TreeNode* parent) {
  // Iterative: a deep branch must not exhaust the stack. Each pending entry
  // is a source node and the copy its copy is to be added under.
  TreeNode* top = nullptr;
  // A LIFO stack: children are pushed in reverse order, so the first child is popped and added
  // first and the copies keep the sibling order.
  std::vector<std::pair<const TreeNode*, TreeNode*>> pending{{&branch, parent}};
  while (!pending.empty()) {
    const auto [source, under] = pending.back();
    pending.pop_back();
    TreeNode* copy = tree->Add(under, source->title, source->offset, source->item_id);
    copy->icon_index = source->icon_index;
    // The first copy made is the copy of branch itself, which is what the function returns.
    if (!top) top = copy;
    for (auto it = source->children.rbegin(); it != source->children.rend(); ++it) {
      pending.emplace_back(it->get(), copy);
    }
  }
  return top;
}

void CopyTree(const ItemTree& from, ItemTree* to) {
  to->Clear();
  // Each top-level node of from becomes a top-level node of to, in the same order.
  for (const auto& top : from.top()) CopyBranchInto(*top, to, nullptr);
}

// ---- HistoryManager ----------------------------------------------------------

bool HistoryManager::LoadSnapshots(platform::Prompter& prompter) {
  history_path_ = HistoryFilePath(options_.index_dir, database_id_);
  // With no ID or no history file the manager is closed again, so is_open() reports false.
  if (database_id_.empty() || !platform::FileExists(history_path_)) {
    prompter.Inform(kIndexNotFound);
    Close();
    return false;
  }
  snapshots_ = ReadSnapshots(history_path_);
  return true;
}

bool HistoryManager::Open(const std::string& database_path, const SessionOptions& options,
                          platform::Prompter& prompter) {
  Close();
  options_ = options;
  database_path_ = AbsolutePath(database_path);
  Store store;
  if (!store.Create(database_path_, Store::Mode::kOpen).ok()) {
    // The store is opened only to find the binding and the current tree; a lock held by another
    // window gives "File has been opened."
    prompter.Error(store.open_error() == Store::OpenError::kLocked ? kFileHasBeenOpened
                                                                   : kOpenFailed);
    Close();
    return false;
  }
  const IndexBinding binding = BindIndex(store, AbsolutePath(database_path), options_.index_dir);
  // A copy that was never opened still carries its original's ID: the
  // history under that ID is not its own until opening gives it one.
  database_id_ = binding.id_valid && !binding.NeedsNewIdentity() ? binding.database_id
                                                                  : std::string();
  if (!LoadSnapshots(prompter)) return false;
  // The current contents: the external files when they are this file's,
  // else the tree kept inside the file, so that applying never starts from
  // an empty tree by mistake.
  const std::string load_name = binding.UsesExternalIndex() ? database_id_ : std::string();
  // The current tree is loaded only when there is a tree index; otherwise it stays empty.
  if (HasTreeIndex(store, options_.index_dir, load_name)) {
    LoadTree(store, &current_tree_, options_.index_dir, load_name, nullptr);
  }
  return true;
}

bool HistoryManager::Open(DatabaseSession& session, platform::Prompter& prompter) {
  Close();
  options_ = session.options();
  database_path_ = session.path();
  database_id_ = session.database_id();
  if (!LoadSnapshots(prompter)) return false;
  session_ = &session;
  // The session's tree may hold changes not yet saved; it is the current one.
  CopyTree(session.tree(), &current_tree_);
  return true;
}

void HistoryManager::Close() {
  database_path_.clear();
  database_id_.clear();
  history_path_.clear();
  session_ = nullptr;
  snapshots_.clear();
  snapshot_tree_.Clear();
  current_tree_.Clear();
  // Clearing the mark means a later Apply writes nothing.
  apply_mark_ = false;
}

bool HistoryManager::ShowSnapshot(size_t index, platform::Prompter& prompter) {
  // Cleared first, so a failed read leaves an empty snapshot view rather than the previous
  // snapshot.
  snapshot_tree_.Clear();
  if (index >= snapshots_.size() ||
      !ReadSnapshotTree(history_path_, snapshots_[index].record_offset, &snapshot_tree_)) {
    prompter.Error(kReadingDataError);
    return false;
  }
  // Merely showing a snapshot sets the apply mark, so a following Apply writes the current tree
  // even when nothing was restored.
  apply_mark_ = true;
  MarkAbsentItems(&snapshot_tree_, current_tree_);
  return true;
}

bool HistoryManager::RestoreSnapshot(size_t index, platform::Prompter& prompter) {
  // Read into a local tree, so a failed read leaves current_tree_ unchanged.
  ItemTree tree;
  if (index >= snapshots_.size() ||
      !ReadSnapshotTree(history_path_, snapshots_[index].record_offset, &tree)) {
    prompter.Error(kReadingDataError);
    return false;
  }
  CopyTree(tree, &current_tree_);
  apply_mark_ = true;
  // A snapshot already on show is marked again against the new current tree.
  if (!snapshot_tree_.empty()) MarkAbsentItems(&snapshot_tree_, current_tree_);
  return true;
}

TreeNode* HistoryManager::RestoreBranch(const TreeNode& from, TreeNode* target,
                                        platform::Prompter& prompter) {
  // The refused targets are the node with item ID 0 itself and any node whose parent has item ID
  // 0.
  const bool target_refused =
      target && (target->item_id == 0 || (target->ParentNode() && target->ParentNode()->item_id == 0));
  if (InCategoriesBranch(from) || target_refused) {
    prompter.Beep();
    return nullptr;
  }
  TreeNode* restored = CopyBranchInto(from, &current_tree_, target);
  // The history images of the snapshot tree do not belong to the items.
  current_tree_.ForEachIn(restored, [](TreeNode* n) {
    // Every node of the restored branch, the branch node included, gets icon 0.
    n->icon_index = 0;
    return true;
  });
  apply_mark_ = true;
  MarkAbsentItems(&snapshot_tree_, current_tree_);
  return restored;
}

TreeNode* HistoryManager::RestoreSelection(const TreeNode& from, platform::Prompter& prompter) {
  if (from.icon_index != kAbsentIcon || InCategoriesBranch(from)) {
    prompter.Beep();
    return nullptr;
  }
  // A node already in the current tree (found by record offset) is not added a second time; that
  // existing node is returned.
  if (TreeNode* there = current_tree_.FindByOffset(from.offset)) {
    prompter.Beep();
    return there;
  }
  return RestoreBranch(from, nullptr, prompter);
}

Status HistoryManager::Apply(platform::Prompter& prompter) {
  // Without the apply mark there is nothing to write, which counts as success.
  if (!apply_mark_) return Status::Ok();
  if (session_) {
    CopyTree(current_tree_, &session_->tree());
    // The changed flag makes the session save the new tree now, and its close also treats the tree
    // as changed.
    session_->store().set_tree_changed(true);
    if (Status s = session_->SaveTree(&prompter); !s.ok()) {
      prompter.ReportFailure(kOperationFailure, s);
      return s;
    }
    // The mark is cleared only after a successful save, so a failed Apply can be repeated.
    apply_mark_ = false;
    return Status::Ok();
  }
  Store store;
  if (Status s = store.Create(database_path_, Store::Mode::kOpen); !s.ok()) {
    prompter.Error(store.open_error() == Store::OpenError::kLocked ? kFileHasBeenOpened
                                                                   : kOpenFailed);
    return s;
  }
  Status s = SaveTree(store, current_tree_, options_.index_dir, database_id_, &prompter);
  // The store is closed even when the save failed; a failure to close is merged into the status by
  // Update.
  s.Update(store.CloseFile());
  if (!s.ok()) {
    prompter.ReportFailure(kOperationFailure, s);
    return s;
  }
  apply_mark_ = false;
  return Status::Ok();
}

}  // namespace core::database
