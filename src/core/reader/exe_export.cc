// exe_export.cc
//
// The two EXE database exports (see exe_export.h).

#include "core/reader/exe_export.h"

#include <unistd.h>

#include <cstdlib>

#include "core/database/database_session.h"
#include "core/database/transfer.h"
#include "core/reader/exe_database.h"
#include "core/util/data_folders.h"

namespace core::reader {

namespace {

constexpr char kOperationFailure[] = "Operation failure";

// A fresh, empty file in folder for the database copy; removed on every
// path out.
class TempDatabase {
 public:
  explicit TempDatabase(const std::string& folder) {
    if (folder.empty()) return;
    std::string name = folder + "tmp-XXXXXX.qvnb";
    int fd = ::mkstemps(name.data(), 5);
    if (fd < 0) return;
    ::close(fd);
    path_ = name;
  }
  ~TempDatabase() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempDatabase(const TempDatabase&) = delete;
  TempDatabase& operator=(const TempDatabase&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

ExeExportResult Result(ExeExportStatus status, std::string message = "") {
  return ExeExportResult{status, std::move(message)};
}

// Appends the finished copy to the reader image as target.
ExeExportResult WriteTarget(const ExeExportOptions& options, const std::string& copy,
                            const std::string& target) {
  FileResult written = WriteExeDatabase(options.reader_image, copy, target);
  if (!written.ok) return Result(ExeExportStatus::kWriteFailed, written.error);
  return Result(ExeExportStatus::kWritten);
}

}  // namespace

std::string ReaderImagePath() { return util::AppDataPath() + kReaderImageName; }

ExeExportResult ExportDatabaseToExe(storage::TESO& store, database::ItemTree& tree,
                                    const std::string& target, const ExeExportOptions& options,
                                    platform::Prompter* prompter) {
  if (::access(options.reader_image.c_str(), R_OK) != 0) {
    return Result(ExeExportStatus::kImageMissing, FileDoesNotExistMessage(options.reader_image));
  }
  TempDatabase copy(options.temp_folder);
  if (copy.path().empty()) return Result(ExeExportStatus::kCopyFailed, kOperationFailure);
  const database::CompactResult compacted =
      database::CompactDatabase(store, tree, copy.path(), options.compact, prompter);
  if (compacted.status == database::CompactStatus::kCancelled) {
    return Result(ExeExportStatus::kCancelled);
  }
  if (!compacted.ok()) {
    return Result(ExeExportStatus::kCopyFailed,
                  compacted.message.empty() ? kOperationFailure : compacted.message);
  }
  return WriteTarget(options, copy.path(), target);
}

ExeExportResult ExportBranchToExe(storage::TESO& store, const database::TreeNode& node,
                                  const std::string& target, const ExeExportOptions& options,
                                  platform::Prompter* prompter) {
  if (::access(options.reader_image.c_str(), R_OK) != 0) {
    return Result(ExeExportStatus::kImageMissing, FileDoesNotExistMessage(options.reader_image));
  }
  if (!database::CanExportBranch(&node)) return Result(ExeExportStatus::kNotExportable);
  TempDatabase copy(options.temp_folder);
  if (copy.path().empty()) return Result(ExeExportStatus::kCopyFailed, database::kOpenFailed);
  switch (database::ExportBranchAsDatabase(store, node, copy.path(), options.categories_icon,
                                           options.bin_icon, prompter)) {
    case database::ExportStatus::kExported:
      break;
    case database::ExportStatus::kNotExportable:
      return Result(ExeExportStatus::kNotExportable);
    case database::ExportStatus::kCancelled:
      return Result(ExeExportStatus::kCancelled);
    case database::ExportStatus::kTargetInUse:
    case database::ExportStatus::kFailed:
      return Result(ExeExportStatus::kCopyFailed, database::kOpenFailed);
  }
  return WriteTarget(options, copy.path(), target);
}

}  // namespace core::reader
