// database_session.cc
//
// Opening and closing a database the way a database window does.

#include "core/database/database_session.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "core/database/database_check.h"
#include "core/database/history.h"
#include "core/database/index_binding.h"
#include "core/database/life_cycle.h"
#include "core/database/tree_index.h"
#include "core/platform/atomic_file.h"
#include "core/util/text_utils.h"
#include "core/platform/file_faults.h"

namespace core::database {

using storage::Header;
using storage::Store;

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash);
}

bool CheckBeforeOpen(const std::string& path, const SessionOptions& options,
                     platform::Prompter& prompter, OpenStatus* why) {
  Store store;
  if (!store.Create(path, Store::Mode::kOpen)) {
    if (why) {
      *why = store.open_error() == Store::OpenError::kLocked ? OpenStatus::kHeldElsewhere
                                                            : OpenStatus::kNotADatabase;
    }
    return false;
  }
  if (!LooksLikeDatabase(store)) {
    if (why) *why = OpenStatus::kNotADatabase;
    return false;
  }
  // A copy made outside the program is no longer refused: opening gives it
  // an identity of its own (index_binding.h).
  if (!storage::CheckDatabasePassword(store, prompter, options.password_key)) {
    if (why) *why = OpenStatus::kPasswordRefused;
    return false;
  }
  return true;
}

bool LooksLikeDatabase(Store& store) {
  if (!store.header_complete()) return false;
  const Header& h = store.header();
  std::string block;
  if (h.database_id_offset() > 0) {
    return store.ReadBlock(h.database_id_offset(), h.database_id_size(), true, &block);
  }
  // Databases without an identity: a bare header, or a readable embedded tree.
  if (store.FileSize() == storage::kHeaderSize) return true;
  return h.block_offset(Header::kTreeOffsets) > 0 &&
         store.ReadBlock(h.block_offset(Header::kTreeOffsets), h.block_size(Header::kTreeOffsets),
                         true, &block);
}

Status CreateDatabaseFile(const std::string& path, const std::string& database_id) {
  Store store;
  Status s = store.Create(AbsolutePath(path), Store::Mode::kCreate);
  if (!s.ok()) return s;
  int32_t offset, size;
  if (s = store.AppendEncoded(database_id, &offset, &size); !s.ok()) return s;
  store.header().set_database_id(offset, size);
  if (s = store.StoreOwnPath(); !s.ok()) return s;  // writes the header
  return store.CloseFile();
}

namespace {

// A database that never had a tree: no tree anywhere and at most the two
// records of the fixed top ever appended (a crash right after creation).
bool NeverHadATree(const Store& store) {
  return store.header().block_offset(Header::kTreeOffsets) <= 0 &&
         store.header().item_id_counter() <= 2;
}

}  // namespace

DatabaseSession::~DatabaseSession() {
  if (is_open()) Close(nullptr);
}

OpenStatus DatabaseSession::Open(const std::string& given_path, const SessionOptions& options,
                                 platform::Prompter& prompter, Status* cause) {
  Status ignored;
  if (!cause) cause = &ignored;
  *cause = Status::Ok();
  options_ = options;
  if (!options_.index_dir.empty() && options_.index_dir.back() != '/') options_.index_dir += '/';
  // A relative path would be stored and compared as it was typed.
  const std::string path = AbsolutePath(given_path);
  path_ = path;
  created_ = false;
  tree_saved_ = false;
  tree_.Clear();
  binding_ = IndexBinding{};
  tree_lists_agree_ = true;
  store_.set_free_area_validator({});

  if (platform::FileExists(path)) {
    if (platform::FileLocked(path)) {
      prompter.Inform(kFileHasBeenOpened);
      return OpenStatus::kHeldElsewhere;
    }
    OpenStatus why = OpenStatus::kOpened;
    if (!CheckBeforeOpen(path, options_, prompter, &why)) {
      if (why == OpenStatus::kHeldElsewhere) prompter.Inform(kFileHasBeenOpened);
      if (why == OpenStatus::kNotADatabase) prompter.Error(kOpenFailed);
      return why;
    }
  } else {
    if (options_.read_only || !options_.new_database_id) {
      prompter.Error(kOpenFailed);
      return OpenStatus::kCreateFailed;
    }
    if (*cause = CreateDatabaseFile(path, options_.new_database_id()); !cause->ok()) {
      prompter.Error(kOpenFailed);
      return OpenStatus::kCreateFailed;
    }
    created_ = true;
  }

  if (Status s = store_.Create(path, Store::Mode::kOpen); !s.ok()) {
    const bool held = store_.open_error() == Store::OpenError::kLocked;
    prompter.Error(held ? kFileHasBeenOpened : kOpenFailed);
    store_.CloseFile().IgnoreError();  // nothing was written
    *cause = s;
    return held ? OpenStatus::kHeldElsewhere : OpenStatus::kNotADatabase;
  }
  binding_ = BindIndex(store_, path, options_.index_dir);
  database_id_ = binding_.id_valid ? binding_.database_id : std::string();

  if (!LoadOrCreateTree(prompter, cause)) {
    cause->Update(store_.CloseFile());
    return OpenStatus::kTreeFailed;
  }
  if (!options_.read_only) {
    if (*cause = TakeOwnership(prompter); !cause->ok()) {
      prompter.Error(kOpenFailed);
      cause->Update(store_.CloseFile());
      return OpenStatus::kTreeFailed;
    }
  }
  // Free areas that another writer recorded are reused only where nothing
  // of this database lies.
  store_.set_free_area_validator(FreeAreaValidator(store_, tree_));
  return OpenStatus::kOpened;
}

bool DatabaseSession::LoadOrCreateTree(platform::Prompter& prompter, Status* cause) {
  // The external files only when they were written for this file; else the
  // tree embedded in it.
  const std::string load_name = binding_.UsesExternalIndex() ? database_id_ : std::string();
  if (UsesExternalIndex(options_.index_dir, load_name) ||
      store_.header().block_size(Header::kTreeOffsets) > 0) {
    if (LoadTree(store_, &tree_, options_.index_dir, load_name, &prompter, &tree_lists_agree_)) {
      return true;
    }
    // A copy of a database from before embedded trees: the original's index
    // was written for these very bytes and seeds the copy's own tree.
    if (binding_.claim == IndexClaim::kCopy && binding_.index_matches_bytes &&
        LoadTree(store_, &tree_, options_.index_dir, database_id_, nullptr)) {
      return true;
    }
    prompter.Error(kOpenFailed);
    return false;
  }
  if (binding_.claim == IndexClaim::kCopy && binding_.index_matches_bytes &&
      LoadTree(store_, &tree_, options_.index_dir, database_id_, nullptr)) {
    return true;
  }
  if (options_.read_only || !NeverHadATree(store_) || binding_.NeedsNewIdentity()) {
    // Items exist but nothing says where they are: the file stays as it is
    // ("qvnb recover" can still collect them).
    prompter.Error(kIndexNotFound);
    return false;
  }
  // A new database: the fixed top of the tree.
  *cause = CreateFixedTop(store_, &tree_, options_.categories_icon, options_.bin_icon);
  return cause->ok();
}

Status DatabaseSession::TakeOwnership(platform::Prompter& prompter) {
  if (binding_.NeedsNewIdentity()) {
    // A copy, or an ID that may not name files: a database of its own, as a
    // finalized copy is, before anything else is written. The tree goes
    // inside at once, so the copy carries it whatever happens next.
    if (!options_.new_database_id) return Status::Refused("no new Database ID for", path_);
    const std::string old_id = binding_.id_valid ? binding_.database_id : std::string();
    const std::string new_id = options_.new_database_id();
    if (!IsValidDatabaseId(new_id)) return Status::Refused("no valid new Database ID for", path_);
    int32_t offset, size;
    Status s = store_.AppendEncoded(new_id, &offset, &size);
    if (!s.ok()) return s;
    store_.header().set_database_id(offset, size);
    store_.header().set_index_stamps(0, 0);
    if (s = store_.StoreOwnPath(); s.ok()) s = EmbedTree(store_, tree_);
    if (!s.ok()) return s;
    database_id_ = new_id;
    // A copy without its original's history is still a whole database.
    if (!old_id.empty()) CopyHistoryFile(options_.index_dir, old_id, new_id).IgnoreError();
    binding_ = IndexBinding{};
    binding_.database_id = new_id;
    binding_.id_valid = true;
    store_.set_tree_changed(false);
  } else {
    // An index set that names this file but not these bytes is replaced
    // when the window closes.
    if (binding_.claim == IndexClaim::kStale) store_.set_tree_changed(true);
    const Header& h = store_.header();
    const std::string stored = store_.ReadText(h.stored_path_offset(), h.stored_path_size());
    if (h.stored_path_offset() <= 0 || stored != path_) {
      // A database from before stored paths, or one that was moved: record
      // where it lives now, and that its index set names it here.
      if (Status s = store_.StoreOwnPath(); !s.ok()) return s;
      if (binding_.claim == IndexClaim::kMoved && binding_.committed_stamp != 0) {
        IndexStamp stamp{binding_.committed_stamp, path_};
        // Without it the index set stays the old path's: the next save
        // writes a new one.
        platform::ReplaceFileAtomically(
            IndexFilePath(options_.index_dir, database_id_, kIndexStampExt), IndexStampText(stamp))
            .IgnoreError();
      }
    }
  }
  // Leftovers of an in-place compaction: the original kept as "<path>.bak"
  // once a tree that matches the file is loaded, and an unfinished fresh
  // file "<path>~".
  platform::RemoveFile(path_ + ".bak");
  if (!platform::FileLocked(path_ + "~")) platform::RemoveFile(path_ + "~");
  return Status::Ok();
}

Status DatabaseSession::SaveTree(platform::Prompter* prompter) {
  if (!is_open()) return Status::Refused("no database is open");
  Status s = database::SaveTree(store_, tree_, options_.index_dir, database_id_, prompter);
  if (s.ok()) tree_saved_ = true;
  return s;
}

bool DatabaseSession::Close(platform::Prompter* prompter, Status* cause) {
  Status ignored;
  if (!cause) cause = &ignored;
  *cause = Status::Ok();
  if (!is_open()) return tree_saved_;
  if (!options_.read_only) {
    if (store_.tree_changed()) {
      Status s = SaveTree(prompter);
      if (!s.ok() && prompter) prompter->ReportFailure(TreeNotSavedMessage(path_), s);
      cause->Update(s);
    }
    if (tree_saved_ && options_.history_snapshots) {
      // A failed snapshot is not reported: the history only lacks one entry.
      TakeSnapshot(options_.index_dir, database_id_, platform::FileMode::Like(path_)).IgnoreError();
    }
    // Every closed file carries its own tree, so a copy of it, or the file
    // without its index files, opens whole.
    if ((tree_saved_ || store_.header().block_offset(Header::kTreeOffsets) <= 0) &&
        !tree_.empty()) {
      Status s = EmbedTree(store_, tree_);
      if (!s.ok() && prompter) prompter->ReportFailure(TreeNotSavedMessage(path_), s);
      cause->Update(s);
    }
  }
  cause->Update(store_.CloseFile());
  if (!options_.read_only && options_.auto_backup && options_.backup_folder &&
      options_.auto_backup()) {
    const std::string target = AutoBackupPath(path_, options_.backup_folder());
    if (Status s = AutoBackupCopy(path_, target); !s.ok() && prompter) {
      prompter->ReportFailure(AutoBackupFailedMessage(target), s);
    }
  }
  return tree_saved_;
}

}  // namespace core::database
