// database_session.cc
//
// Opening and closing a database the way a database window does.

#include "core/database/database_session.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "core/database/history.h"
#include "core/database/life_cycle.h"
#include "core/database/tree_index.h"
#include "core/platform/atomic_file.h"
#include "core/util/text_utils.h"

namespace core::database {

using storage::Header;
using storage::TESO;

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash);
}

bool CheckBeforeOpen(const std::string& path, const SessionOptions& options,
                     platform::Prompter& prompter, OpenStatus* why) {
  TESO store;
  if (!store.Create(path, TESO::Mode::kOpen)) {
    if (why) {
      *why = store.open_error() == TESO::OpenError::kLocked ? OpenStatus::kHeldElsewhere
                                                            : OpenStatus::kNotADatabase;
    }
    return false;
  }
  if (!LooksLikeDatabase(store)) {
    if (why) *why = OpenStatus::kNotADatabase;
    return false;
  }
  const Header& h = store.header();
  const std::string stored_folder =
      FolderOf(store.ReadText(h.stored_path_offset(), h.stored_path_size()));
  // A copy made outside the program keeps the Database ID and would share
  // the source's external index files.
  if (!util::TrimBlanks(stored_folder).empty() && h.block_offset(Header::kTreeOffsets) == 0 &&
      util::ToLowerAscii(stored_folder) != util::ToLowerAscii(FolderOf(path))) {
    prompter.Error(kManualCopyMessage);
    if (why) *why = OpenStatus::kManualCopy;
    return false;
  }
  if (!storage::CheckDatabasePassword(store, prompter, options.password_key)) {
    if (why) *why = OpenStatus::kPasswordRefused;
    return false;
  }
  return true;
}

bool LooksLikeDatabase(TESO& store) {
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

bool CreateDatabaseFile(const std::string& path, const std::string& database_id) {
  TESO store;
  if (!store.Create(path, TESO::Mode::kCreate)) return false;
  int32_t offset, size;
  if (!store.AppendEncoded(database_id, &offset, &size)) return false;
  store.header().set_database_id(offset, size);
  return store.StoreOwnPath();  // writes the header
}

DatabaseSession::~DatabaseSession() {
  if (is_open()) Close(nullptr);
}

OpenStatus DatabaseSession::Open(const std::string& path, const SessionOptions& options,
                                 platform::Prompter& prompter) {
  options_ = options;
  if (!options_.index_dir.empty() && options_.index_dir.back() != '/') options_.index_dir += '/';
  path_ = path;
  created_ = false;
  tree_saved_ = false;
  tree_.Clear();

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
    if (options_.read_only || !options_.new_database_id || !CreateDatabaseFile(path, options_.new_database_id())) {
      prompter.Error(kOpenFailed);
      return OpenStatus::kCreateFailed;
    }
    created_ = true;
  }

  if (!store_.Create(path, TESO::Mode::kOpen)) {
    const bool held = store_.open_error() == TESO::OpenError::kLocked;
    prompter.Error(held ? kFileHasBeenOpened : kOpenFailed);
    store_.CloseFile();
    return held ? OpenStatus::kHeldElsewhere : OpenStatus::kNotADatabase;
  }
  database_id_ = store_.ReadDatabaseID();

  // A database from before stored paths: the external files, when present,
  // hold its tree; record where it lives now.
  if (store_.header().stored_path_offset() <= 0 && !options_.read_only) {
    if (UsesExternalIndex(options_.index_dir, database_id_)) {
      for (Header::Block b : {Header::kTreeOffsets, Header::kTreeText, Header::kTreeIds}) {
        store_.header().set_block(b, 0, 0);
      }
    }
    store_.StoreOwnPath();
  }

  if (HasTreeIndex(store_, options_.index_dir, database_id_)) {
    if (!LoadTree(store_, &tree_, options_.index_dir, database_id_, &prompter)) {
      prompter.Error(kOpenFailed);
      store_.CloseFile();
      return OpenStatus::kTreeFailed;
    }
    if (!options_.read_only) ::unlink((path + ".bak").c_str());  // left by in-place compaction
  } else if (options_.read_only) {
    prompter.Error(kIndexNotFound);
    store_.CloseFile();
    return OpenStatus::kTreeFailed;
  } else {
    // A new database: the fixed top of the tree.
    if (!CreateFixedTop(store_, &tree_, options_.categories_icon, options_.bin_icon)) {
      prompter.Error(kOpenFailed);
      store_.CloseFile();
      return OpenStatus::kTreeFailed;
    }
  }
  return OpenStatus::kOpened;
}

bool DatabaseSession::SaveTree(platform::Prompter* prompter) {
  if (!is_open()) return false;
  if (!database::SaveTree(store_, tree_, options_.index_dir, database_id_, prompter)) return false;
  tree_saved_ = true;
  return true;
}

bool DatabaseSession::Close(platform::Prompter* prompter) {
  if (!is_open()) return tree_saved_;
  if (store_.tree_changed() && !options_.read_only) SaveTree(prompter);
  if (tree_saved_ && !options_.read_only && options_.history_snapshots) {
    TakeSnapshot(options_.index_dir, database_id_);  // a failed snapshot is not reported
  }
  store_.CloseFile();
  if (!options_.read_only && options_.auto_backup && options_.backup_folder &&
      options_.auto_backup()) {
    const std::string target = AutoBackupPath(path_, options_.backup_folder());
    if (!AutoBackupCopy(path_, target) && prompter) prompter->Error(AutoBackupFailedMessage(target));
  }
  return tree_saved_;
}

}  // namespace core::database
