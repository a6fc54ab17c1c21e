// database_session.h
//
// One open database as a database window holds it: the store on its file
// (held exclusively from opening to closing), the item tree loaded from the
// tree index, the Database ID that names the external index files, and the
// mark that the tree was saved while open (which decides whether closing
// takes a history snapshot). The desktop window, qvnb and the tests open and
// close databases only through this class, so they all do the same steps:
//
//   open : absolute path -> file held? -> password check -> (new file:
//          header, Database ID, stored path) -> which index belongs to the
//          file (index_binding.h) -> tree (the external files when they are
//          the file's own, else the embedded tree; the fixed top only for a
//          database that never had a tree) -> a copy, or a file whose ID
//          may not name files, gets a Database ID of its own; a moved file
//          records its new path -> delete the compaction leftovers
//          "<path>.bak" and "<path>~"
//   close: save the tree when it changed -> history snapshot when the tree
//          was saved while open -> embed the tree in the file -> close the
//          store -> "AutoBackup" copy
//
// Thread safety: none; a session belongs to one window.

#ifndef QV_CORE_DATABASE_DATABASE_SESSION_H_
#define QV_CORE_DATABASE_DATABASE_SESSION_H_

#include <cstdint>
#include <functional>
#include <string>

#include "core/base/messages.h"
#include "core/base/status.h"
#include "core/database/index_binding.h"
#include "core/database/item_tree.h"
#include "core/platform/prompter.h"
#include "core/storage/password.h"
#include "core/storage/store.h"
#include "core/util/settings_keys.h"

namespace core::database {

using core::kFileHasBeenOpened;
using core::kOpenFailed;
using core::kOperationFailure;
using core::TreeNotSavedMessage;

struct SessionOptions {
  // The index folder, ending in '/'.
  std::string index_dir;
  uint32_t password_key = util::kDefaultPasswordKey;
  // Icon indexes of "labelfolder" and "recycle1" for a new database's top.
  int categories_icon = 0;
  int bin_icon = 0;
  // Makes a fresh Database ID (a GUID as 36 characters); required to create.
  std::function<std::string()> new_database_id;
  // Inspect only: never create the file, never write to it (no stored path
  // upgrade, no fixed top for a database without a tree, no save at close).
  bool read_only = false;
  // Closing adds a snapshot to the index history when the tree was saved
  // while the database was open.
  bool history_snapshots = true;
  // Closing copies the file to backup_folder() + file name + ".bak" when
  // auto_backup() says so. Both are asked at close (settings are read when
  // used, never cached); either empty means no backup.
  std::function<bool()> auto_backup;
  std::function<std::string()> backup_folder;
};

enum class OpenStatus {
  kOpened,
  kHeldElsewhere,    // "File has been opened."
  kNotADatabase,     // shorter than a header
  kPasswordRefused,  // wrong three times ("Password incorrect") or cancelled
  kCreateFailed,
  kTreeFailed,       // "Open failed" (after "Index not found." when there is none)
};

// The checks before an existing file is opened: it is a database and the
// database password is given.
bool CheckBeforeOpen(const std::string& path, const SessionOptions& options,
                     platform::Prompter& prompter, OpenStatus* why = nullptr);

// True when the open store holds a database: a whole header whose Database
// ID block decodes (or, for databases from before Database IDs, a bare
// header or a readable embedded tree). Other files are never written to.
bool LooksLikeDatabase(storage::Store& store);

// Writes a new database file: header, Database ID block, stored path.
Status CreateDatabaseFile(const std::string& path, const std::string& database_id);

class DatabaseSession {
 public:
  DatabaseSession() = default;
  ~DatabaseSession();
  DatabaseSession(const DatabaseSession&) = delete;
  DatabaseSession& operator=(const DatabaseSession&) = delete;

  // Opens path, creating a new database when the file does not exist. The
  // prompter is asked for passwords and shown the messages of a failed open;
  // *cause (may be null) receives the cause of a write that failed (a new
  // file that could not be created, an identity that could not be stored).
  OpenStatus Open(const std::string& path, const SessionOptions& options,
                  platform::Prompter& prompter, Status* cause = nullptr);
  // Saves the tree index; marks the tree as saved while open. The caller
  // shows its message for a failure.
  Status SaveTree(platform::Prompter* prompter = nullptr);
  // The closing sequence: saves the tree when the store says it changed,
  // adds a history snapshot when the tree was saved while open, embeds the
  // tree in the file, closes the file, and makes the "AutoBackup" copy.
  // A tree or a backup that cannot be written is reported to the prompter
  // (when given); *cause (may be null) receives the first failure of a
  // write to the database (ok when there was none). Returns whether the
  // tree was saved while the database was open.
  bool Close(platform::Prompter* prompter = nullptr, Status* cause = nullptr);

  bool is_open() const { return store_.is_open(); }
  // True when Open created the file.
  bool created() const { return created_; }
  bool tree_saved_while_open() const { return tree_saved_; }
  void set_tree_saved_while_open(bool saved) { tree_saved_ = saved; }

  storage::Store& store() { return store_; }
  ItemTree& tree() { return tree_; }
  const ItemTree& tree() const { return tree_; }
  // The absolute path of the database file.
  const std::string& path() const { return path_; }
  // Which index the file was opened with.
  const IndexBinding& binding() const { return binding_; }
  // False when the tree index loaded had lists of different lengths: some
  // nodes may name records that are not theirs (compaction refuses it).
  bool tree_lists_agree() const { return tree_lists_agree_; }
  const std::string& database_id() const { return database_id_; }
  const std::string& index_dir() const { return options_.index_dir; }
  const SessionOptions& options() const { return options_; }
  uint32_t password_key() const { return options_.password_key; }

 private:
  bool LoadOrCreateTree(platform::Prompter& prompter, Status* cause);
  // A copy or a file with an unusable ID gets an identity of its own; a
  // moved file records where it is. Then the compaction leftovers go.
  Status TakeOwnership(platform::Prompter& prompter);

  storage::Store store_;
  ItemTree tree_;
  std::string path_;
  std::string database_id_;
  IndexBinding binding_;
  SessionOptions options_;
  bool created_ = false;
  bool tree_saved_ = false;
  bool tree_lists_agree_ = true;
};

// The folder part of a path, without the trailing '/'.
std::string FolderOf(const std::string& path);

}  // namespace core::database

#endif  // QV_CORE_DATABASE_DATABASE_SESSION_H_
