// life_cycle.h
//
// The life of a database file beyond opening and closing (which live in
// database_session.h): the name rules of the "Create Database" dialog,
// "Backup Database", "Save a copy ...", turning a byte copy into a database
// of its own (FinalizeCopy), and the "AutoBackup" copy made at close.
//
// A byte copy of a database keeps the source's Database ID, and with it the
// source's external index files and history file. FinalizeCopy gives the
// copy its tree inside the file and an identity of its own, so opening the
// copy never touches the source's files.
//
// Thread safety: none; used from the thread that owns the database.

#ifndef QV_CORE_DATABASE_LIFE_CYCLE_H_
#define QV_CORE_DATABASE_LIFE_CYCLE_H_

#include <optional>
#include <string>

#include "core/database/database_session.h"
#include "core/platform/prompter.h"

namespace core::database {

inline constexpr char kDefaultNewFileName[] = "New Document";
inline constexpr char kNewFileNameTooShort[] =
    "The new file name must be at least two characters long.";
inline constexpr char kFileAlreadyExists[] = "File already exists. Would you like to overwrite it?";
inline constexpr char kCannotOverwriteOpened[] = "Cannot overwrite the opened database.";
inline constexpr char kDatabaseExtension[] = ".qvnb";

// ---- "Create Database" -------------------------------------------------------

// What the dialog holds when OK is pressed.
struct NewDatabaseRequest {
  std::string file_name = kDefaultNewFileName;  // "Enter File Name:"
  bool specified_path = false;                  // "Specified Path"
  std::string folder;                           // the folder field, used with specified_path
};

enum class NewNameCheck {
  kOk,
  kEmpty,     // beep and stay
  kTooShort,  // kNewFileNameTooShort and stay
};

// The name rules: the length checked is the folder field's with "Specified
// Path", else the name's; the name must not be blank; the path is the
// folder (the field, or default_folder) + the name, with ".qvnb" appended
// unless the lower-cased path already contains it. *path is set on kOk.
NewNameCheck NewDatabasePath(const NewDatabaseRequest& request, const std::string& default_folder,
                             std::string* path);

// The whole OK button: the name rules, then for an existing file the
// overwrite question, the in-use check ("Cannot overwrite the opened
// database.") and the deletion. Returns the path to create, or nullopt when
// the dialog stays open.
std::optional<std::string> AcceptNewDatabase(const NewDatabaseRequest& request,
                                             const std::string& default_folder,
                                             platform::Prompter& prompter);

// ---- Copies -------------------------------------------------------------------

// Turns a fresh byte copy at path into a database of its own: the source's
// external index files (named by the copy's inherited Database ID) are
// written into it as embedded tree blocks, it gets a new Database ID and
// its own stored path, and the source's history file is copied under the
// new ID. Nothing happens (NotFound) when path does not exist; fails also
// when the copy cannot be opened or written.
Status FinalizeCopy(const std::string& path, const SessionOptions& options);

enum class CopyStatus {
  kCopied,
  kSameFile,     // the target is the database itself
  kTargetInUse,  // the target is a database held open elsewhere
  kCopyFailed,   // the target could not be written (an old target stays as it was)
  kFinalizeFailed,
};

// "Save a copy ...": saves the session's tree first when it changed (so the
// copy holds every item the window shows), copies the file with the store
// held open, and finalizes the copy. *cause (may be null) receives the
// cause of kCopyFailed and kFinalizeFailed.
CopyStatus SaveCopy(DatabaseSession& session, const std::string& target,
                    platform::Prompter* prompter = nullptr, Status* cause = nullptr);

// "database backups path:  '<target>' "
std::string BackupMessage(const std::string& target);

// "Backup Database": SaveCopy to backup_folder + the database's file name.
// On success informs the prompter of BackupMessage; on failure shows
// kOperationFailure (kCannotOverwriteOpened for a target held open).
// *target (may be null) receives the backup's path, *cause (may be null)
// the cause of a failed copy.
CopyStatus BackupDatabase(DatabaseSession& session, const std::string& backup_folder,
                          platform::Prompter& prompter, std::string* target = nullptr,
                          Status* cause = nullptr);

// ---- "AutoBackup" ----------------------------------------------------------------

// backup_folder + the database's file name + ".bak".
std::string AutoBackupPath(const std::string& database_path, const std::string& backup_folder);
// Copies the closed database to target, replacing an older backup; the old
// backup stays whole when the copy fails.
Status AutoBackupCopy(const std::string& database_path, const std::string& target);
std::string AutoBackupFailedMessage(const std::string& target);

}  // namespace core::database

#endif  // QV_CORE_DATABASE_LIFE_CYCLE_H_
