// exe_export.h
//
// Writing EXE databases: the padded reader program ("QVNBReader._xe" in
// the shared data folder) followed by a compacted copy of the whole
// database, or by a database made of one branch. Either copy has its tree
// embedded, so the reader, which reads only the tree blocks inside a
// database, can open it.
//
// The copy is built as a database of its own in the temporary folder under
// a name no other export uses at the same time, appended to the reader
// image into the target (written beside it and renamed into place, with
// its execute bit set), and removed afterwards. A copy that could not be
// made stops the export, so an older copy can never end up in the target.
//
// Thread safety: none; runs on the thread that owns the store.

#ifndef QV_CORE_READER_EXE_EXPORT_H_
#define QV_CORE_READER_EXE_EXPORT_H_

#include <string>

#include "core/base/status.h"
#include "core/database/compaction.h"
#include "core/database/item_tree.h"
#include "core/platform/prompter.h"
#include "core/storage/store.h"

namespace core::reader {

struct ExeExportOptions {
  // The padded reader program; normally ReaderImagePath().
  std::string reader_image;
  // Where the temporary copy is built, ending with '/'.
  std::string temp_folder;
  // For the compacted copy of the whole database (new_database_id is
  // required; index_dir and bin_icon as for compaction).
  database::CompactOptions compact;
  // Icon indexes of "labelfolder" and "recycle1" for a branch's database.
  int categories_icon = 0;
  int bin_icon = 0;
};

enum class ExeExportStatus {
  kWritten,
  kImageMissing,   // "File '%s' does not exist." with the reader image's path
  kNotExportable,  // the branch cannot be exported (the caller beeps)
  kCancelled,      // the user stopped the copy
  kCopyFailed,     // the database copy could not be made ("Open failed" for a branch);
                   // when the temporary folder or file was the cause, the message goes
                   // on to name its path and why
  kWriteFailed,    // the target could not be written
};

struct ExeExportResult {
  ExeExportStatus status = ExeExportStatus::kCopyFailed;
  bool ok() const { return status == ExeExportStatus::kWritten; }
  std::string message;  // what to show the user when it failed
  // The cause of a failed copy where one is known (the file and the system
  // error); ok otherwise.
  Status cause;
};

// The padded reader in the shared data folder.
std::string ReaderImagePath();

// The padded reader for a program that may run before the desktop program
// ever seeded the shared data folder (qvnb): ReaderImagePath() when that
// file exists, else the image installed or built with the running program:
// $QV_DATA_DIR, <program folder>/../share/quillvane/ (an installed
// program), then build_data_folder (the data/ folder of the build tree the
// program runs from, util::BuildTreeDataFolder; may be empty).
// ReaderImagePath() when none exists.
std::string FindReaderImage(const std::string& build_data_folder);

// "Export Database To An EXE Database ...": a compacted copy of the
// database of store (whose tree is tree) appended to the reader image.
// Store and tree are left untouched.
ExeExportResult ExportDatabaseToExe(storage::Store& store, database::ItemTree& tree,
                                    const std::string& target, const ExeExportOptions& options,
                                    platform::Prompter* prompter);

// "Export Branch To An EXE Database ...": node and its descendants as a
// database of their own, appended to the reader image.
ExeExportResult ExportBranchToExe(storage::Store& store, const database::TreeNode& node,
                                  const std::string& target, const ExeExportOptions& options,
                                  platform::Prompter* prompter);

}  // namespace core::reader

#endif  // QV_CORE_READER_EXE_EXPORT_H_
