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

// Appends both blocks of a non-empty list.
Status AppendOffsetList(Store& store, const OffsetList& list, int32_t* offsets_at,
                        int32_t* offsets_size, int32_t* titles_at, int32_t* titles_size) {
  *offsets_at = *offsets_size = *titles_at = *titles_size = 0;
  if (list.offsets.empty()) return Status::Ok();
  Status s = store.AppendEncoded(storage::Int32ListToBytes(list.offsets), offsets_at, offsets_size);
  if (s.ok()) s = store.AppendEncoded(storage::StringListToBytes(list.titles), titles_at, titles_size);
  return s;
}

// Copies a header block (Database ID, password) that the copy cannot do
// without: one that cannot be read fails the copy as damage.
Status CopyRaw(Store& from, Store& to, int64_t offset, int64_t size, int32_t* at) {
  std::string raw;
  *at = 0;
  if (offset <= 0 || !from.ReadBlock(offset, size, false, &raw)) {
    return Status::Corruption("a header block cannot be read in", from.file_name());
  }
  const int64_t end = to.FileSize();
  Status s = to.WriteBlock(end, &raw, false);
  if (s.ok()) *at = static_cast<int32_t>(end);
  return s;
}

// Deletes files of the index folder named after the Database ID.
void DeleteIndexFiles(const std::string& index_dir, const std::string& id,
                      std::initializer_list<const char*> exts) {
  if (!IsValidDatabaseId(id)) return;
  RecoverIndexFiles(index_dir, id);
  for (const char* ext : exts) platform::RemoveFile(IndexFilePath(index_dir, id, ext));
  // Stale files that come back after a power cut are refused by their stamps.
  platform::SyncParentFolder(IndexFilePath(index_dir, id, ".idxa")).IgnoreError();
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
  // *cause receives the cause of a failed write.
  CompactStatus Write(const std::string& fresh_path, const std::string& final_path, bool new_id,
                      std::string* message, Status* cause);

  const std::vector<int32_t>& new_offsets() const { return new_offsets_; }
  const std::unordered_map<int32_t, int32_t>& moved() const { return moved_; }
  int items() const { return items_; }
  const std::vector<std::string>& left_out() const { return left_out_; }
  // Nodes whose record is the recycle bin (their image becomes "recycle1").
  const std::vector<TreeNode*>& bins() const { return bins_; }

 private:
  CompactStatus Fail(CompactStatus status, const std::string& fresh_path) {
    n_.CloseFile().IgnoreError();  // the fresh file is removed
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
  Status cause_;        // the first write that failed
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
      ItemRecord empty;
      cause_ = n_.AppendItem(&empty);
      if (cause_.ok()) {
        empty.set_item_id(node->item_id);
        cause_ = n_.WriteItem(&empty);
      }
      if (cause_.ok()) copied = empty.own_offset();
    } else {
      // A record with damaged dates is copied all the same (with today's date).
      ItemRecord record = s_.ReadItemRecord(node->offset).value_or(ItemRecord());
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
      ItemRecord copy;
      cause_ = n_.CopyItemFrom(s_, record, /*as_new=*/false, &copy);
      if (cause_.ok()) copied = copy.own_offset();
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
      if (copied) {
        cause_ = TidyCopiedRecord(n_, &copy);
        if (!cause_.ok()) copied = 0;
      }
      if (copied && category) categories_.push_back({copied, std::move(entries)});
    }
    if (copied == 0) {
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
    cause_ = AppendOffsetList(n_, Remap(c.entries, moved_), &offsets_at, &offsets_size,
                              &titles_at, &titles_size);
    if (!cause_.ok()) return false;
    std::optional<ItemRecord> record = n_.ReadItemRecord(c.new_offset);
    if (!record) {
      cause_ = Status::IoError("cannot read back a record written to", n_.file_name());
      return false;
    }
    record->set_content(offsets_at, offsets_size);
    record->set_list(titles_at, titles_size);
    if (cause_ = n_.WriteItem(&*record); !cause_.ok()) return false;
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
  cause_ = AppendOffsetList(n_, Remap(bookmarks, moved_), &offsets_at, &offsets_size, &titles_at,
                            &titles_size);
  if (!cause_.ok()) return false;
  n_.header().set_block(Header::kBookmarkOffsets, offsets_at, offsets_size);
  n_.header().set_block(Header::kBookmarkTree, titles_at, titles_size);
  return true;
}

CompactStatus Compactor::Write(const std::string& fresh_path, const std::string& final_path,
                               bool new_id, std::string* message, Status* cause) {
  platform::RemoveFile(fresh_path);
  // The new file gets the database's permissions before any item is in it.
  if (*cause = n_.Create(fresh_path, Store::Mode::kCreate, platform::FileMode::Like(s_.file_name()));
      !cause->ok()) {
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
    *cause = options_.new_database_id
                 ? n_.AppendEncoded(options_.new_database_id(), &at, &size)
                 : Status::Refused("no new Database ID for", final_path);
    if (!cause->ok()) return Fail(CompactStatus::kWriteFailed, fresh_path);
    n_.header().set_database_id(at, size);
  } else if (sh.database_id_offset() > 0) {
    int32_t at;
    if (*cause = CopyRaw(s_, n_, sh.database_id_offset(), sh.database_id_size(), &at);
        !cause->ok()) {
      return Fail(CompactStatus::kWriteFailed, fresh_path);
    }
    n_.header().set_database_id(at, sh.database_id_size());
  }
  if (sh.password_size() != 0 && sh.password_offset() > 0) {
    int32_t at;
    if (*cause = CopyRaw(s_, n_, sh.password_offset(), sh.password_size(), &at); !cause->ok()) {
      return Fail(CompactStatus::kWriteFailed, fresh_path);
    }
    n_.header().set_password(at, sh.password_size());
  }

  CompactStatus why = CompactStatus::kWriteFailed;
  const std::vector<TreeNode*> nodes = tree_.DepthFirst();
  if (!CopyItems(nodes, &why)) {
    if (why == CompactStatus::kWriteFailed) *message = "Writing '" + fresh_path + "' failed.";
    if (why == CompactStatus::kDamaged) *message = damage_;
    *cause = cause_;
    return Fail(why, fresh_path);
  }
  if (!WriteLists()) {
    if (!damage_.empty()) {
      *message = damage_;
      return Fail(CompactStatus::kDamaged, fresh_path);
    }
    *message = "Writing '" + fresh_path + "' failed.";
    *cause = cause_;
    return Fail(CompactStatus::kWriteFailed, fresh_path);
  }

  TreeLists lists = BuildTreeLists(tree_);
  lists.offsets = storage::Int32ListToBytes(new_offsets_);
  int32_t path_at, path_size;
  if (*cause = n_.AppendEncoded(final_path, &path_at, &path_size); !cause->ok()) {
    return Fail(CompactStatus::kWriteFailed, fresh_path);
  }
  n_.header().set_stored_path(path_at, path_size);
  *cause = n_.WriteTreeBlocks(lists.offsets, &lists.text, &lists.ids);
  if (cause->ok()) *cause = n_.CloseFile();
  if (!cause->ok()) {
    *message = "Writing '" + fresh_path + "' failed.";
    return Fail(CompactStatus::kWriteFailed, fresh_path);
  }
  if (*cause = SyncFile(fresh_path); !cause->ok()) {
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
Status KeepOriginal(const std::string& database, const std::string& backup) {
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
  // The original's header on disk is its image: an item ID handed out
  // is in the file before it is copied. A failure here shows again below.
  store.SyncHeader().IgnoreError();

  Compactor compactor(store, tree, options, prompter);
  result.status = compactor.Write(fresh, final_path, !in_place, &result.message, &result.cause);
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
    if (result.cause = platform::RenameDurably(fresh, target); !result.cause.ok()) {
      platform::RemoveFile(fresh);
      result.status = CompactStatus::kWriteFailed;
      result.message = "The file '" + target + "' cannot be written.";
    }
    return result;
  }

  // The swap. Until the rename, <D> is the untouched original.
  const std::string backup = database + ".bak";
  const std::string database_id = store.ReadDatabaseID();
  if (result.cause = KeepOriginal(database, backup); !result.cause.ok()) {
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
    result.cause = Status::IoError("cannot rename " + fresh + " to", database, errno);
    platform::RemoveFile(fresh);
    platform::RemoveFile(backup);  // only a second name of the untouched original
    result.status = CompactStatus::kSwapFailed;
    result.message = "The compacted file cannot replace the database (" + why +
                     "); the database is unchanged: '" + database + "'.";
    return result;
  }
  // A rename lost to a power cut leaves the original under its own name.
  platform::SyncParentFolder(database).IgnoreError();

  // From here on <D> is the compacted file and the original is <D>.bak.
  // The old index set no longer matches the file (the stamps tell it
  // already); it goes, and the caller's tree save writes a new one.
  DeleteIndexFiles(options.index_dir, database_id, {".idxa", ".idxb", ".idxc", kIndexStampExt});
  const std::vector<TreeNode*> nodes = tree.DepthFirst();
  for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->offset = compactor.new_offsets()[i];
  for (TreeNode* bin : compactor.bins()) bin->icon_index = options.bin_icon;
  // Its handle still names the original, now <D>.bak, which holds every
  // byte of its header already.
  store.CloseFile().IgnoreError();
  if (result.cause = store.OpenFile(database); !result.cause.ok()) {
    result.status = CompactStatus::kReopenFailed;
    result.message = "The compacted database is '" + database + "'; the original is kept as '" +
                     backup + "', but the database cannot be opened again.";
    return result;
  }
  store.set_tree_changed(true);
  return result;
}

std::string OriginalKeptMessage(const std::string& database_path) {
  return "The original file named as  '" + database_path +
         ".bak' , it will be deleted when the optimized database is loaded again.";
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
      prompter.ReportFailure(result.message.empty() ? std::string(kOperationFailure)
                                                    : std::string(kOperationFailure) + "\r\n" +
                                                          result.message,
                             result.cause);
    }
    return result;
  }
  if (Status s = session.SaveTree(&prompter); !s.ok()) {
    // The compacted file still carries its tree inside; the index files
    // are written at the next save.
    prompter.ReportFailure(TreeNotSavedMessage(session.path()), s);
    result.cause = s;
  }
  if (confirm) prompter.Inform(std::string(kOperationCompleted) + OriginalKeptMessage(session.path()));
  return result;
}

}  // namespace core::database
