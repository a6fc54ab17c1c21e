// database_session.h
//
// One open database as a database window holds it: the store on its file
// (held exclusively from opening to closing), the item tree loaded from the
// tree index, the Database ID that names the external index files, and the
// mark that the tree was saved while open (which decides whether closing
// takes a history snapshot). The desktop window, qvnb and the tests open and
// close databases only through this class, so they all do the same steps:
//
//   open : file held? -> manual-copy and password checks -> (new file:
//          header, Database ID, stored path) -> Database ID -> stored path
//          upgrade -> tree (load, or the fixed top of a new database) ->
//          delete the compaction leftover "<path>.bak"
//   close: save the tree when it changed -> history snapshot when the tree
//          was saved while open -> close the store -> "AutoBackup" copy
//
// Thread safety: none; a session belongs to one window.

#ifndef QV_CORE_DATABASE_DATABASE_SESSION_H_
#define QV_CORE_DATABASE_DATABASE_SESSION_H_

#include <cstdint>
#include <functional>
#include <string>

#include "core/database/item_tree.h"
#include "core/platform/prompter.h"
#include "core/storage/password.h"
#include "core/storage/teso.h"

namespace core::database {

inline constexpr char kFileHasBeenOpened[] = "File has been opened.";
inline constexpr char kOpenFailed[] = "Open failed";
inline constexpr char kManualCopyMessage[] =
    "This database you want open is maybe a manual copy.\r\nTo make a copy of a database, you "
    "should using 'File>>Save a Copy' command.";

struct SessionOptions {
  // The index folder, ending in '/'.
  std::string index_dir;
  uint32_t password_key = storage::kDefaultPasswordKey;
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
  kManualCopy,       // the manual-copy message
  kPasswordRefused,  // wrong three times ("Password incorrect") or cancelled
  kCreateFailed,
  kTreeFailed,       // "Open failed" (after "Index not found." when there is none)
};

// The manual-copy check and the database password check on an existing file.
// Shows the manual-copy message itself.
bool CheckBeforeOpen(const std::string& path, const SessionOptions& options,
                     platform::Prompter& prompter, OpenStatus* why = nullptr);

// True when the open store holds a database: a whole header whose Database
// ID block decodes (or, for databases from before Database IDs, a bare
// header or a readable embedded tree). Other files are never written to.
bool LooksLikeDatabase(storage::TESO& store);

// Writes a new database file: header, Database ID block, stored path.
bool CreateDatabaseFile(const std::string& path, const std::string& database_id);

class DatabaseSession {
 public:
  DatabaseSession() = default;
  ~DatabaseSession();
  DatabaseSession(const DatabaseSession&) = delete;
  DatabaseSession& operator=(const DatabaseSession&) = delete;

  // Opens path, creating a new database when the file does not exist. The
  // prompter is asked for passwords and shown the messages of a failed open.
  OpenStatus Open(const std::string& path, const SessionOptions& options,
                  platform::Prompter& prompter);
  // Saves the tree index; marks the tree as saved while open.
  bool SaveTree(platform::Prompter* prompter = nullptr);
  // The closing sequence: saves the tree when the store says it changed,
  // adds a history snapshot when the tree was saved while open, closes the
  // file, and makes the "AutoBackup" copy. Returns whether the tree was
  // saved while the database was open. A backup that cannot be written is
  // reported to the prompter (when given).
  bool Close(platform::Prompter* prompter = nullptr);

  bool is_open() const { return store_.is_open(); }
  // True when Open created the file.
  bool created() const { return created_; }
  bool tree_saved_while_open() const { return tree_saved_; }
  void set_tree_saved_while_open(bool saved) { tree_saved_ = saved; }

  storage::TESO& store() { return store_; }
  ItemTree& tree() { return tree_; }
  const ItemTree& tree() const { return tree_; }
  const std::string& path() const { return path_; }
  const std::string& database_id() const { return database_id_; }
  const std::string& index_dir() const { return options_.index_dir; }
  const SessionOptions& options() const { return options_; }
  uint32_t password_key() const { return options_.password_key; }

 private:
  storage::TESO store_;
  ItemTree tree_;
  std::string path_;
  std::string database_id_;
  SessionOptions options_;
  bool created_ = false;
  bool tree_saved_ = false;
};

// The folder part of a path, without the trailing '/'.
std::string FolderOf(const std::string& path);

}  // namespace core::database

#endif  // QV_CORE_DATABASE_DATABASE_SESSION_H_
