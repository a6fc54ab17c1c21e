// life_cycle.cc
//
// New-database names, copies, backups and FinalizeCopy.

#include "core/database/life_cycle.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "core/database/file_copy.h"
#include "core/database/history.h"
#include "core/database/index_binding.h"
#include "core/database/tree_index.h"
#include "core/platform/atomic_file.h"
#include "core/platform/exclusive_file.h"
#include "core/platform/folders.h"
#include "core/storage/store.h"
#include "core/util/text_utils.h"
#include "core/util/paths.h"
#include "core/util/utf8.h"
#include "core/platform/file_faults.h"

namespace core::database {

using storage::Store;

namespace {

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }


}  // namespace

// ---- "Create Database" ---------------------------------------------------------

NewNameCheck NewDatabasePath(const NewDatabaseRequest& request, const std::string& default_folder,
                             std::string* path) {
  const size_t length =
      util::Utf8CharCount(request.specified_path ? request.folder : request.file_name);
  if (length == 0 || Blank(request.file_name)) return NewNameCheck::kEmpty;
  if (length == 1) return NewNameCheck::kTooShort;
  std::string result =
      util::IncludeBackslash(request.specified_path ? request.folder : default_folder) + request.file_name;
  if (util::ToLowerAscii(result).find(kDatabaseExtension) == std::string::npos) result += kDatabaseExtension;
  *path = result;
  return NewNameCheck::kOk;
}

std::optional<std::string> AcceptNewDatabase(const NewDatabaseRequest& request,
                                             const std::string& default_folder,
                                             platform::Prompter& prompter) {
  std::string path;
  switch (NewDatabasePath(request, default_folder, &path)) {
    case NewNameCheck::kEmpty:
      prompter.Beep();
      return std::nullopt;
    case NewNameCheck::kTooShort:
      prompter.Inform(kNewFileNameTooShort);
      return std::nullopt;
    case NewNameCheck::kOk:
      break;
  }
  if (!platform::FileExists(path)) return path;
  if (prompter.Ask(kFileAlreadyExists) != platform::Answer::kYes) return std::nullopt;
  if (platform::FileLocked(path)) {
    prompter.Error(kCannotOverwriteOpened);
    return std::nullopt;
  }
  if (!platform::RemoveFile(path)) {
    prompter.Error(kOperationFailure);
    return std::nullopt;
  }
  return path;
}

// ---- Copies ----------------------------------------------------------------------

namespace {

// Gives the byte copy open in copy the identity of its own that a copy at
// final_path needs: its tree inside (tree, when given, else the source's
// external files when the copy has no embedded tree), a new Database ID, no
// index stamps (it has no index files yet) and final_path as its stored
// path. The history of the old ID is copied under the new one.
Status GiveCopyItsIdentity(Store& copy, const std::string& final_path, const ItemTree* tree,
                           const SessionOptions& options) {
  const std::string old_id = copy.ReadDatabaseID();
  Status s;
  if (tree) {
    if (!tree->empty()) s = EmbedTree(copy, *tree);
  } else if (copy.header().block_offset(storage::Header::kTreeOffsets) <= 0 &&
             UsesExternalIndex(options.index_dir, old_id)) {
    // Only read; the source's files are never changed.
    TreeLists lists;
    // A copy without its tree must not be passed off as finished.
    if (!ReadIndexFiles(options.index_dir, old_id, &lists)) {
      return Status::IoError("cannot read the index files of", old_id, errno);
    }
    s = copy.WriteTreeBlocks(lists.offsets, &lists.text, &lists.ids);
  }
  if (!s.ok()) return s;
  const std::string new_id = options.new_database_id();
  int32_t offset, size;
  if (s = copy.AppendEncoded(new_id, &offset, &size); !s.ok()) return s;
  copy.header().set_database_id(offset, size);
  copy.header().set_index_stamps(0, 0);
  if (s = copy.StorePath(final_path); !s.ok()) return s;
  if (s = copy.CloseFile(); !s.ok()) return s;
  // A copy without the history of its original is still a whole database.
  if (IsValidDatabaseId(old_id)) CopyHistoryFile(options.index_dir, old_id, new_id).IgnoreError();
  return s;
}

}  // namespace

Status FinalizeCopy(const std::string& path, const SessionOptions& options) {
  if (!platform::FileExists(path)) return Status::NotFound("no such file:", path);
  if (!options.new_database_id) return Status::Refused("no new Database ID for", path);
  Store copy;
  Status s = copy.Create(path, Store::Mode::kOpen);
  if (!s.ok()) return s;
  return GiveCopyItsIdentity(copy, AbsolutePath(path), nullptr, options);
}

CopyStatus SaveCopy(DatabaseSession& session, const std::string& given_target,
                    platform::Prompter* prompter, Status* cause) {
  Status ignored;
  if (!cause) cause = &ignored;
  *cause = Status::Ok();
  if (!session.is_open() || !session.options().new_database_id) {
    *cause = Status::Refused("no database is open to copy");
    return CopyStatus::kCopyFailed;
  }
  const std::string target = AbsolutePath(given_target);
  if (platform::FileExists(target)) {
    // Replacing the open file, or a file another window holds, would leave
    // its store writing into a file that is no longer there.
    if (SameFile(target, session.path())) return CopyStatus::kSameFile;
    if (platform::FileLocked(target)) return CopyStatus::kTargetInUse;
  }
  if (session.store().tree_changed()) {
    if (*cause = session.SaveTree(prompter); !cause->ok()) return CopyStatus::kCopyFailed;
  }
  // The copy is finished under a temporary name and renamed last: a copy
  // under the target's name always has an identity of its own.
  const std::string temp = target + ".qvtmp";
  if (*cause = session.store().WriteCopyTo(temp); !cause->ok()) return CopyStatus::kCopyFailed;
  Store copy;
  if (*cause = copy.Create(temp, Store::Mode::kOpen); cause->ok()) {
    *cause = GiveCopyItsIdentity(copy, target, &session.tree(), session.options());
  }
  if (!cause->ok()) {
    copy.CloseFile().IgnoreError();  // the copy is removed
    platform::RemoveFile(temp);
    return CopyStatus::kFinalizeFailed;
  }
  if (*cause = platform::RenameDurably(temp, target); !cause->ok()) {
    platform::RemoveFile(temp);
    return CopyStatus::kCopyFailed;
  }
  return CopyStatus::kCopied;
}

std::string BackupMessage(const std::string& target) {
  return "database backups path:  '" + target + "' ";
}

CopyStatus BackupDatabase(DatabaseSession& session, const std::string& backup_folder,
                          platform::Prompter& prompter, std::string* target, Status* cause) {
  const std::string folder = util::IncludeBackslash(backup_folder);
  platform::MakeFolders(folder);
  const std::string path = folder + FileNameOf(session.path());
  if (target) *target = path;
  Status why;
  const CopyStatus status = SaveCopy(session, path, &prompter, &why);
  if (cause) *cause = why;
  switch (status) {
    case CopyStatus::kCopied:
      prompter.Inform(BackupMessage(path));
      break;
    case CopyStatus::kTargetInUse:
      prompter.Error(kCannotOverwriteOpened);
      break;
    default:
      prompter.ReportFailure(kOperationFailure, why);
      break;
  }
  return status;
}

// ---- "AutoBackup" ------------------------------------------------------------------

std::string AutoBackupPath(const std::string& database_path, const std::string& backup_folder) {
  return util::IncludeBackslash(backup_folder) + FileNameOf(database_path) + ".bak";
}

Status AutoBackupCopy(const std::string& database_path, const std::string& target) {
  platform::MakeFolders(FolderOf(target));
  if (SameFile(database_path, target)) {
    return Status::Refused("the backup would replace the database itself:", target);
  }
  return CopyFileDurably(database_path, target);
}

std::string AutoBackupFailedMessage(const std::string& target) {
  return "The backup copy could not be written: '" + target + "'";
}

}  // namespace core::database
