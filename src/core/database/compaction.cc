// compaction.cc
//
// Rewriting a database into a fresh file, in tree order, and the swap.

#include "core/database/compaction.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "core/database/copy_support.h"
#include "core/database/file_copy.h"
#include "core/database/history.h"
#include "core/database/index_binding.h"
#include "core/database/tree_index.h"
#include "core/platform/atomic_file.h"
#include "core/platform/exclusive_file.h"
#include "core/storage/payload.h"
#include "core/platform/file_faults.h"

namespace core::database {

using storage::Header;
using storage::ItemRecord;
using storage::Store;

namespace {

constexpr char kFailureMessage[] = "Operation failure";

// A list of record offsets with a title per entry: a category's entries or
// the bookmarks.
struct OffsetList {
  std::vector<int32_t> offsets;
  std::vector<std::string> titles;
};

// Decodes both blocks; an undecodable list counts as empty (and *ok, when
// given, becomes false).
OffsetList ReadOffsetList(Store& store, int32_t offsets_at, int32_t offsets_size, int32_t titles_at,
                          int32_t titles_size, bool* ok = nullptr) {
  OffsetList list;
  std::string offsets, titles;
  if (offsets_at <= 0) return list;
  if (!store.ReadBlock(offsets_at, offsets_size, true, &offsets) ||
      (titles_at > 0 && !store.ReadBlock(titles_at, titles_size, true, &titles))) {
    if (ok) *ok = false;
    return list;
  }
  list.offsets = storage::BytesToInt32List(offsets);
  list.titles = storage::BytesToStringList(titles);
  return list;
}

// Keeps the entries whose item was copied, with their new offsets.
OffsetList Remap(const OffsetList& list, const std::unordered_map<int32_t, int32_t>& moved) {
  OffsetList out;
  for (size_t i = 0; i < list.offsets.size(); ++i) {
    auto it = moved.find(list.offsets[i]);
    if (it == moved.end()) continue;
    out.offsets.push_back(it->second);
    out.titles.push_back(i < list.titles.size() ? list.titles[i] : std::string());
  }
  return out;
}

// Appends both blocks of a non-empty list; false when a write failed.
bool AppendOffsetList(Store& store, const OffsetList& list, int32_t* offsets_at,
                      int32_t* offsets_size, int32_t* titles_at, int32_t* titles_size) {
  *offsets_at = *offsets_size = *titles_at = *titles_size = 0;
  if (list.offsets.empty()) return true;
  return store.AppendEncoded(storage::Int32ListToBytes(list.offsets), offsets_at, offsets_size) &&
         store.AppendEncoded(storage::StringListToBytes(list.titles), titles_at, titles_size);
}

bool CopyRaw(Store& from, Store& to, int64_t offset, int64_t size, int32_t* at) {
  std::string raw;
  *at = 0;
  if (offset <= 0 || !from.ReadBlock(offset, size, false, &raw)) return false;
  const int64_t end = to.FileSize();
  if (!to.WriteBlock(end, &raw, false)) return false;
  *at = static_cast<int32_t>(end);
  return true;
}

// Deletes files of the index folder named after the Database ID.
void DeleteIndexFiles(const std::string& index_dir, const std::string& id,
                      std::initializer_list<const char*> exts) {
  if (!IsValidDatabaseId(id)) return;
  RecoverIndexFiles(index_dir, id);
  for (const char* ext : exts) platform::RemoveFile(IndexFilePath(index_dir, id, ext));
  platform::SyncParentFolder(IndexFilePath(index_dir, id, ".idxa"));
}

std::string Describe(const TreeNode& node) {
  return "'" + node.title + "' (ID " + std::to_string(node.item_id) + ")";
}

class Compactor {
 public:
  Compactor(Store& source, ItemTree& tree, const CompactOptions& options,
            platform::Prompter* prompter)
      : s_(source), tree_(tree), options_(options), prompter_(prompter) {}

  // Writes the compacted database into fresh_path; the stored path names
  // final_path. On failure the fresh file is deleted. A damaged database
  // stops the copy (kDamaged, *message names the item) unless salvaging.
  CompactStatus Write(const std::string& fresh_path, const std::string& final_path, bool new_id,
                      std::string* message);

  const std::vector<int32_t>& new_offsets() const { return new_offsets_; }
  const std::unordered_map<int32_t, int32_t>& moved() const { return moved_; }
  int items() const { return items_; }
  const std::vector<std::string>& left_out() const { return left_out_; }
  // Nodes whose record is the recycle bin (their image becomes "recycle1").
  const std::vector<TreeNode*>& bins() const { return bins_; }

 private:
  CompactStatus Fail(CompactStatus status, const std::string& fresh_path) {
    n_.CloseFile();
    platform::RemoveFile(fresh_path);
    return status;
  }
  void SetUpHeader();
  bool CopyItems(const std::vector<TreeNode*>& nodes, CompactStatus* why);
  bool WriteLists();

  Store& s_;
  ItemTree& tree_;
  const CompactOptions& options_;
  platform::Prompter* prompter_;
  Store n_;
  WriteBehind write_behind_;
  std::vector<int32_t> new_offsets_;
  std::unordered_map<int32_t, int32_t> moved_;  // old record offset -> new
  struct PendingCategory {
    int32_t new_offset;
    OffsetList entries;
  };
  std::vector<PendingCategory> categories_;
  std::vector<TreeNode*> bins_;
  std::vector<std::string> left_out_;
  std::string damage_;  // the first damage found when not salvaging
  int items_ = 0;
};

void Compactor::SetUpHeader() {
  Header h = s_.header();
  // The tree blocks are written afresh; references left over from the old
  // file would make the tree writer overwrite "in place" at foreign offsets.
  for (Header::Block b : {Header::kTreeOffsets, Header::kTreeText, Header::kTreeIds,
                          Header::kBookmarkTree, Header::kBookmarkOffsets}) {
    h.set_block(b, 0, 0);
  }
  for (size_t at = 0x060; at < 0x08C; at += 4) h.SetI32(at, -1);
  // A stamp no index set has: the old files are never applied to the new
  // file, even before they are deleted or replaced.
  h.set_index_stamps(NewIndexStamp(s_.header().index_stamp(), s_.header().previous_index_stamp()),
                     0);
  for (int i = 0; i < storage::kFreeTableEntries; ++i) h.set_free(i, -1, -1);
  h.set_password(0, 0);
  h.set_database_id(0, 0);
  n_.header() = h;
}

bool Compactor::CopyItems(const std::vector<TreeNode*>& nodes, CompactStatus* why) {
  const int64_t total = static_cast<int64_t>(nodes.size());
  new_offsets_.reserve(nodes.size());
  for (int64_t i = 0; i < total; ++i) {
    if (prompter_ && prompter_->Cancelled()) {
      *why = CompactStatus::kCancelled;
      return false;
    }
    TreeNode* node = nodes[static_cast<size_t>(i)];
    // Two nodes naming one record keep sharing one record.
    if (auto it = moved_.find(node->offset); it != moved_.end()) {
      new_offsets_.push_back(it->second);
      continue;
    }
    int32_t copied = 0;
    if (!RecordInFile(s_, node->offset)) {
      if (!options_.salvage) {
        damage_ = "The record of item " + Describe(*node) + " is not in the file.";
        *why = CompactStatus::kDamaged;
        return false;
      }
      left_out_.push_back(Describe(*node) + ": the record is not in the file; an empty item "
                          "keeps its place.");
      // A node whose record is gone keeps its place with an empty record.
      copied = n_.AppendItem();
      if (copied) {
        n_.item(Store::Slot::kWork).set_item_id(node->item_id);
        if (!n_.WriteItem(Store::Slot::kWork)) copied = 0;
      }
    } else {
      s_.ReadItem(Store::Slot::kWork, node->offset);
      ItemRecord& record = s_.item(Store::Slot::kWork);
      if (record.is_recycle_bin()) {
        record.set_icon_index(static_cast<uint16_t>(options_.bin_icon));
        bins_.push_back(node);
      }
      OffsetList entries;
      bool lists_read = true;
      const bool category = record.is_category();
      if (category) {
        // The entries hold record offsets: they are written once every new
        // offset is known, so the copied record starts without them.
        entries = ReadOffsetList(s_, record.content_offset(), record.content_size(),
                                 record.list_offset(), record.list_size(), &lists_read);
        record.set_content(0, 0);
        record.set_list(0, 0);
      }
      const int losses = n_.copy_losses();
      copied = n_.CopyItemFrom(s_, /*as_new=*/false);
      const int lost = n_.copy_losses() - losses + (lists_read ? 0 : 1);
      if (copied && lost > 0) {
        if (!options_.salvage) {
          damage_ = "Item " + Describe(*node) + " has data that cannot be read.";
          *why = CompactStatus::kDamaged;
          return false;
        }
        left_out_.push_back(Describe(*node) + ": " + std::to_string(lost) +
                            (lost == 1 ? " block" : " blocks") + " that cannot be read left out.");
      }
      if (copied && !TidyCopiedRecord(n_)) copied = 0;
      if (copied && category) categories_.push_back({copied, std::move(entries)});
    }
    if (copied == 0 || n_.io_error()) {
      *why = CompactStatus::kWriteFailed;
      return false;
    }
    moved_.emplace(node->offset, copied);
    new_offsets_.push_back(copied);
    ++items_;
    write_behind_.Advance(n_.FileSize());
    if (prompter_) prompter_->Progress(i + 1, total);
  }
  return true;
}

bool Compactor::WriteLists() {
  for (const PendingCategory& c : categories_) {
    int32_t offsets_at, offsets_size, titles_at, titles_size;
    if (!AppendOffsetList(n_, Remap(c.entries, moved_), &offsets_at, &offsets_size, &titles_at,
                          &titles_size)) {
      return false;
    }
    if (!n_.ReadItem(Store::Slot::kWork, c.new_offset)) return false;
    ItemRecord& record = n_.item(Store::Slot::kWork);
    record.set_content(offsets_at, offsets_size);
    record.set_list(titles_at, titles_size);
    if (!n_.WriteItem(Store::Slot::kWork)) return false;
  }
  const Header& sh = s_.header();
  bool bookmarks_read = true;
  const OffsetList bookmarks =
      ReadOffsetList(s_, sh.block_offset(Header::kBookmarkOffsets),
                     sh.block_size(Header::kBookmarkOffsets),
                     sh.block_offset(Header::kBookmarkTree), sh.block_size(Header::kBookmarkTree),
                     &bookmarks_read);
  if (!bookmarks_read) {
    if (!options_.salvage) {
      damage_ = "The bookmark list cannot be read.";
      return false;
    }
    left_out_.push_back("The bookmarks: their list cannot be read.");
  }
  int32_t offsets_at, offsets_size, titles_at, titles_size;
  if (!AppendOffsetList(n_, Remap(bookmarks, moved_), &offsets_at, &offsets_size, &titles_at,
                        &titles_size)) {
    return false;
  }
  n_.header().set_block(Header::kBookmarkOffsets, offsets_at, offsets_size);
  n_.header().set_block(Header::kBookmarkTree, titles_at, titles_size);
  return true;
}

CompactStatus Compactor::Write(const std::string& fresh_path, const std::string& final_path,
                               bool new_id, std::string* message) {
  platform::RemoveFile(fresh_path);
  // The new file gets the database's permissions before any item is in it.
  if (!n_.Create(fresh_path, Store::Mode::kCreate, platform::FileMode::Like(s_.file_name()))) {
    *message = "The file '" + fresh_path + "' cannot be created.";
    platform::RemoveFile(fresh_path);
    return CompactStatus::kCreateFailed;
  }
  // Every block copied must decode: damage is found here, not in the copy.
  n_.set_verify_copies(true);
  SetUpHeader();
  write_behind_.Open(fresh_path);

  // The Database ID: a copy under another name is a database of its own.
  const Header& sh = s_.header();
  if (new_id) {
    int32_t at, size;
    if (!options_.new_database_id ||
        !n_.AppendEncoded(options_.new_database_id(), &at, &size)) {
      return Fail(CompactStatus::kWriteFailed, fresh_path);
    }
    n_.header().set_database_id(at, size);
  } else if (sh.database_id_offset() > 0) {
    int32_t at;
    if (!CopyRaw(s_, n_, sh.database_id_offset(), sh.database_id_size(), &at)) {
      return Fail(CompactStatus::kWriteFailed, fresh_path);
    }
    n_.header().set_database_id(at, sh.database_id_size());
  }
  if (sh.password_size() != 0 && sh.password_offset() > 0) {
    int32_t at;
    if (!CopyRaw(s_, n_, sh.password_offset(), sh.password_size(), &at)) {
      return Fail(CompactStatus::kWriteFailed, fresh_path);
    }
    n_.header().set_password(at, sh.password_size());
  }

  CompactStatus why = CompactStatus::kWriteFailed;
  const std::vector<TreeNode*> nodes = tree_.DepthFirst();
  if (!CopyItems(nodes, &why)) {
    if (why == CompactStatus::kWriteFailed) *message = "Writing '" + fresh_path + "' failed.";
    if (why == CompactStatus::kDamaged) *message = damage_;
    return Fail(why, fresh_path);
  }
  if (!WriteLists()) {
    if (!damage_.empty()) {
      *message = damage_;
      return Fail(CompactStatus::kDamaged, fresh_path);
    }
    *message = "Writing '" + fresh_path + "' failed.";
    return Fail(CompactStatus::kWriteFailed, fresh_path);
  }

  TreeLists lists = BuildTreeLists(tree_);
  lists.offsets = storage::Int32ListToBytes(new_offsets_);
  int32_t path_at, path_size;
  if (!n_.AppendEncoded(final_path, &path_at, &path_size)) {
    return Fail(CompactStatus::kWriteFailed, fresh_path);
  }
  n_.header().set_stored_path(path_at, path_size);
  if (!n_.WriteTreeBlocks(lists.offsets, &lists.text, &lists.ids) || n_.io_error()) {
    *message = "Writing '" + fresh_path + "' failed.";
    return Fail(CompactStatus::kWriteFailed, fresh_path);
  }
  n_.CloseFile();
  if (!SyncFile(fresh_path)) {
    *message = "Writing '" + fresh_path + "' failed.";
    platform::RemoveFile(fresh_path);
    return CompactStatus::kWriteFailed;
  }
  if (prompter_ && prompter_->Cancelled()) {
    platform::RemoveFile(fresh_path);
    return CompactStatus::kCancelled;
  }
  return CompactStatus::kCompacted;
}

// Gives the original a second name, <D>.bak: a hard link where the file
// system allows one (no bytes copied), else a full copy.
bool KeepOriginal(const std::string& database, const std::string& backup) {
  platform::RemoveFile(backup);
  if (platform::LinkFile(database, backup)) return platform::SyncParentFolder(backup);
  return CopyFileDurably(database, backup);
}

}  // namespace

CompactResult CompactDatabase(Store& store, ItemTree& tree, const std::string& given_target,
                              const CompactOptions& options, platform::Prompter* prompter) {
  CompactResult result;
  result.old_size = store.FileSize();
  if (tree.empty()) {
    result.status = CompactStatus::kEmptyTree;
    return result;
  }
  if (!store.is_open()) {
    result.status = CompactStatus::kCreateFailed;
    return result;
  }
  const std::string database = store.file_name();
  const bool in_place = given_target.empty();
  const std::string target = AbsolutePath(given_target);
  const std::string final_path = in_place ? database : target;
  if (!options.tree_lists_agree && !options.salvage) {
    result.status = CompactStatus::kDamaged;
    result.message = "The tree index lists of '" + database +
                     "' have different lengths, so some items may name records that are not "
                     "theirs. Nothing was changed.";
    return result;
  }
  const std::string fresh = final_path + "~";
  if (!in_place && platform::FileExists(target) &&
      (SameFile(target, database) || platform::FileLocked(target))) {
    result.status = CompactStatus::kCreateFailed;
    result.message = "The file '" + target + "' is in use.";
    return result;
  }
  store.SyncHeader();

  Compactor compactor(store, tree, options, prompter);
  result.status = compactor.Write(fresh, final_path, !in_place, &result.message);
  result.items = compactor.items();
  result.left_out = compactor.left_out();
  if (result.status == CompactStatus::kCancelled) return result;
  if (result.status != CompactStatus::kCompacted) {
    if (result.message.empty()) result.message = "Writing '" + fresh + "' failed.";
    result.message += " The database is unchanged: '" + database + "'.";
    return result;
  }
  std::error_code size_error;
  result.new_size = static_cast<int64_t>(std::filesystem::file_size(fresh, size_error));

  if (!in_place) {
    if (!platform::RenameDurably(fresh, target)) {
      platform::RemoveFile(fresh);
      result.status = CompactStatus::kWriteFailed;
      result.message = "The file '" + target + "' cannot be written.";
    }
    return result;
  }

  // The swap. Until the rename, <D> is the untouched original.
  const std::string backup = database + ".bak";
  const std::string database_id = store.ReadDatabaseID();
  if (!KeepOriginal(database, backup)) {
    platform::RemoveFile(fresh);
    result.status = CompactStatus::kSwapFailed;
    result.message = "The backup '" + backup + "' cannot be written; the database is unchanged: '" +
                     database + "'.";
    return result;
  }
  // The history snapshots hold record offsets of the original: they would
  // name the wrong records of the compacted file.
  DeleteIndexFiles(options.index_dir, database_id, {kHistoryExt});
  if (!platform::RenameFile(fresh, database)) {
    const std::string why = std::strerror(errno);
    platform::RemoveFile(fresh);
    platform::RemoveFile(backup);  // only a second name of the untouched original
    result.status = CompactStatus::kSwapFailed;
    result.message = "The compacted file cannot replace the database (" + why +
                     "); the database is unchanged: '" + database + "'.";
    return result;
  }
  platform::SyncParentFolder(database);

  // From here on <D> is the compacted file and the original is <D>.bak.
  const int32_t current_offset = store.item(Store::Slot::kCurrent).own_offset();
  // The old index set no longer matches the file (the stamps tell it
  // already); it goes, and the caller's tree save writes a new one.
  DeleteIndexFiles(options.index_dir, database_id, {".idxa", ".idxb", ".idxc", kIndexStampExt});
  const std::vector<TreeNode*> nodes = tree.DepthFirst();
  for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->offset = compactor.new_offsets()[i];
  for (TreeNode* bin : compactor.bins()) bin->icon_index = options.bin_icon;
  store.CloseFile();  // its handle still names the original, now <D>.bak
  if (!store.OpenFile(database)) {
    result.status = CompactStatus::kReopenFailed;
    result.message = "The compacted database is '" + database + "'; the original is kept as '" +
                     backup + "', but the database cannot be opened again.";
    return result;
  }
  if (auto it = compactor.moved().find(current_offset); it != compactor.moved().end()) {
    store.ReadItem(Store::Slot::kCurrent, it->second);
  } else {
    store.ResetItem(Store::Slot::kCurrent);
  }
  store.set_tree_changed(true);
  return result;
}

std::string OriginalKeptMessage(const std::string& database_path) {
  return "The original file named as  '" + database_path +
         ".bak' , it will be deleted when the optimizied database is loaded again.";
}

CompactResult OptimizeForSize(DatabaseSession& session, platform::Prompter& prompter,
                              bool confirm) {
  CompactResult result;
  if (session.tree().empty()) {
    prompter.Beep();
    result.status = CompactStatus::kEmptyTree;
    return result;
  }
  if (confirm && prompter.Ask(kOptimizeQuestion) != platform::Answer::kYes) {
    result.status = CompactStatus::kCancelled;
    return result;
  }
  CompactOptions options;
  options.index_dir = session.index_dir();
  options.new_database_id = session.options().new_database_id;
  options.bin_icon = session.options().bin_icon;
  options.tree_lists_agree = session.tree_lists_agree();
  result = CompactDatabase(session.store(), session.tree(), "", options, &prompter);
  if (!result.ok()) {
    if (result.status != CompactStatus::kCancelled) {
      prompter.Error(result.message.empty() ? std::string(kFailureMessage)
                                            : std::string(kFailureMessage) + "\r\n" +
                                                  result.message);
    }
    return result;
  }
  if (!session.SaveTree(&prompter)) {
    // The compacted file still carries its tree inside; the index files
    // are written at the next save.
    prompter.Error(TreeNotSavedMessage(session.path()));
  }
  if (confirm) prompter.Inform(std::string(kOperationCompleted) + OriginalKeptMessage(session.path()));
  return result;
}

}  // namespace core::database
