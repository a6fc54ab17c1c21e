// exe_export.cc
//
// The two EXE database exports (see exe_export.h).

#include "core/reader/exe_export.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/base/messages.h"
#include "core/database/database_session.h"
#include "core/database/transfer.h"
#include "core/platform/file_faults.h"
#include "core/platform/temp_folder.h"
#include "core/reader/exe_database.h"
#include "core/util/data_folders.h"
#include "core/util/paths.h"

namespace core::reader {

namespace {

// A fresh, empty file in folder for the database copy; removed on every
// path out. When it cannot be made, error() says where and why.
class TempDatabase {
 public:
  // An empty folder means the caller found no usable temporary folder. PreparePrivateFolder is run
  // again only to obtain the reason text for the message.
  explicit TempDatabase(const std::string& folder) {
    if (folder.empty()) {
      // The caller found no usable temporary folder: say which and why.
      const std::string path = platform::TempFolderPath();
      std::string why;
      platform::PreparePrivateFolder(path, &why);
      error_ = "Cannot use the temporary folder '" + path + "': " +
               (why.empty() ? std::string("it could not be prepared") : why);
      return;
    }
    // The random part comes before ".qvnb", so the copy keeps the database extension and no
    // concurrent export gets the same name.
    std::string name = folder + "tmp-XXXXXX.qvnb";
    int fd = platform::MakeUniqueFile(&name, 5);
    if (fd < 0) {
      error_ = "Cannot create a file in the temporary folder '" + folder + "': " +
               std::strerror(errno);
      return;
    }
    ::close(fd);
    // path_ is set only on success. An empty path() therefore signals failure, and the destructor
    // removes only a file this object created.
    path_ = name;
  }
  ~TempDatabase() {
    if (!path_.empty()) platform::RemoveFile(path_);
  }
  TempDatabase(const TempDatabase&) = delete;
  TempDatabase& operator=(const TempDatabase&) = delete;
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
};

ExeExportResult Result(ExeExportStatus status, std::string message = "", Status cause = Status()) {
  return ExeExportResult{status, std::move(message), std::move(cause)};
}

// Appends the finished copy to the reader image as target.
ExeExportResult WriteTarget(const ExeExportOptions& options, const std::string& copy,
                            const std::string& target) {
  // WriteExeDatabase replaces the target only after a complete write, so a failure here leaves any
  // existing target unchanged.
  FileResult written = WriteExeDatabase(options.reader_image, copy, target);
  if (!written.ok) return Result(ExeExportStatus::kWriteFailed, written.error);
  return Result(ExeExportStatus::kWritten);
}

}  // namespace

std::string ReaderImagePath() { return util::AppDataPath() + kReaderImageName; }

std::string FindReaderImage(const std::string& build_data_folder) {
  const std::string shared = ReaderImagePath();
  // The shared image wins whenever it is readable, before any installed or build copy is
  // considered.
  if (::access(shared.c_str(), R_OK) == 0) return shared;
  std::vector<std::string> folders;
  // QV_DATA_DIR is considered only when it is set and not empty.
  if (const char* data = std::getenv("QV_DATA_DIR"); data != nullptr && data[0] != '\0') {
    folders.push_back(data);
  }
  // <prefix>/bin/qvnb finds <prefix>/share/quillvane/.
  const std::string program_folder = util::AppFolder();
  if (!program_folder.empty()) {
    // The trailing separator is removed first, so FileFolder yields the parent of the program
    // folder rather than the program folder itself.
    folders.push_back(util::FileFolder(util::ExcludeTrailingSeparator(program_folder)) +
                      "share/quillvane");
  }
  if (!build_data_folder.empty()) folders.push_back(build_data_folder);
  for (const std::string& folder : folders) {
    // Each folder goes through IncludeBackslash, since entries from the environment or the build
    // may lack a trailing separator.
    const std::string image = util::IncludeBackslash(folder) + kReaderImageName;
    if (::access(image.c_str(), R_OK) == 0) return image;
  }
  // When no image is found, the shared path is still returned, so the export's readability check
  // reports it missing under that name.
  return shared;
}

ExeExportResult ExportDatabaseToExe(storage::Store& store, database::ItemTree& tree,
                                    const std::string& target, const ExeExportOptions& options,
                                    platform::Prompter* prompter) {
  // The image is checked before any copying, so a missing reader fails without compacting the
  // database first.
  if (::access(options.reader_image.c_str(), R_OK) != 0) {
    return Result(ExeExportStatus::kImageMissing, FileDoesNotExistMessage(options.reader_image));
  }
  // The copy object lives until the function returns, so the temporary database is removed after
  // WriteTarget and on every early return.
  TempDatabase copy(options.temp_folder);
  if (copy.path().empty()) {
    return Result(ExeExportStatus::kCopyFailed,
                  std::string(kOperationFailure) + ": " + copy.error());
  }
  const database::CompactResult compacted =
      database::CompactDatabase(store, tree, copy.path(), options.compact, prompter);
  // Cancellation gets its own status and no message, so the caller can tell it apart from a
  // failure.
  if (compacted.status == database::CompactStatus::kCancelled) {
    return Result(ExeExportStatus::kCancelled);
  }
  // When compaction gives no text, the generic operation failure is shown, and compaction's cause
  // is passed on either way.
  if (!compacted.ok()) {
    return Result(ExeExportStatus::kCopyFailed,
                  compacted.message.empty() ? kOperationFailure : compacted.message,
                  compacted.cause);
  }
  return WriteTarget(options, copy.path(), target);
}

ExeExportResult ExportBranchToExe(storage::Store& store, const database::TreeNode& node,
                                  const std::string& target, const ExeExportOptions& options,
                                  platform::Prompter* prompter) {
  if (::access(options.reader_image.c_str(), R_OK) != 0) {
    return Result(ExeExportStatus::kImageMissing, FileDoesNotExistMessage(options.reader_image));
  }
  // The branch is checked before any temporary file is made, so an unexportable branch leaves
  // nothing behind.
  if (!database::CanExportBranch(&node)) return Result(ExeExportStatus::kNotExportable);
  TempDatabase copy(options.temp_folder);
  if (copy.path().empty()) {
    // Branch exports report copy failures as kOpenFailed, whereas the whole-database export uses
    // kOperationFailure.
    return Result(ExeExportStatus::kCopyFailed,
                  std::string(database::kOpenFailed) + ": " + copy.error());
  }
  Status cause;
  switch (database::ExportBranchAsDatabase(store, node, copy.path(), options.categories_icon,
                                           options.bin_icon, prompter, &cause)) {
    case database::ExportStatus::kExported:
      break;
    case database::ExportStatus::kNotExportable:
      return Result(ExeExportStatus::kNotExportable);
    case database::ExportStatus::kCancelled:
      return Result(ExeExportStatus::kCancelled);
    // A target in use and a plain failure both become kCopyFailed, carrying the cause that the
    // branch export filled in.
    case database::ExportStatus::kTargetInUse:
    case database::ExportStatus::kFailed:
      return Result(ExeExportStatus::kCopyFailed, database::kOpenFailed, cause);
  }
  // Every other case of the switch returns, so only a branch export with status kExported reaches
  // this line.
  return WriteTarget(options, copy.path(), target);
}

}  // namespace core::reader
