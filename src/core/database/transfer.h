// transfer.h
//
// Moving items between databases with all their blocks: importing the user
// items of another database file below a new top-level node, and writing a
// branch into a new database file. Both copy record by record as new items:
// every copied item gets a new item ID in the target and keeps its content,
// brief, password, attachments and extracted text, but not its related
// items (their IDs mean nothing in the other database).
//
// A database written by the branch export has no Database ID and no stored
// path, the fixed top ("Custom Categories" with the "Recycle Bin"), the
// branch as its user items, and its tree embedded in the file; it opens in
// the reader as well as in the main program.
//
// Thread safety: none. Progress and cancellation go through the Prompter
// between items.

#ifndef QV_CORE_DATABASE_TRANSFER_H_
#define QV_CORE_DATABASE_TRANSFER_H_

#include <string>

#include "core/base/status.h"
#include "core/database/database_session.h"
#include "core/database/item_tree.h"
#include "core/platform/prompter.h"
#include "core/storage/store.h"

namespace core::database {

// Copies the user items of the database at path (everything outside the
// "Custom Categories" branch) into store, and adds them to tree below a new
// last top-level node titled with the file's name without folder and
// extension. index_dir is where the source's external index files are
// looked for. Fails when the source cannot be opened, its tree cannot be
// loaded, a record of it is not in the file, a write fails (its cause), or
// the user cancels (Cancelled); records already copied then stay in the
// file unreferenced and the tree is unchanged. A block of the source that
// cannot be read is left out of its copy. *added (may be null) receives
// the new top-level node.
Status ImportDatabase(storage::Store& store, ItemTree& tree, const std::string& path,
                      const std::string& index_dir, platform::Prompter* prompter,
                      TreeNode** added = nullptr);

enum class ImportStatus { kImported, kMissing, kRefused, kFailed };

// The checks of "Import QVNB File" before anything changes: the source
// must exist and pass the manual-copy and password checks (asked through
// prompter, which is also told why a source is refused). kImported when it
// may be imported. The desktop program runs them before its tree change.
ImportStatus CheckImportSource(const DatabaseSession& session, const std::string& path,
                               platform::Prompter& prompter);

// "Import QVNB File": CheckImportSource; then ImportDatabase ("Operation
// failure" when it fails) and the session's tree is saved (its message when
// that fails). *cause (may be null) receives the cause of a failure.
ImportStatus ImportDatabaseFile(DatabaseSession& session, const std::string& path,
                                platform::Prompter& prompter, TreeNode** added = nullptr,
                                Status* cause = nullptr);

// True when node may be exported: it has children, is not "Custom
// Categories" and lies outside that branch.
bool CanExportBranch(const TreeNode* node);

enum class ExportStatus {
  kExported,
  kNotExportable,  // the caller beeps
  kTargetInUse,    // the target is a database held open (or the source itself)
  kFailed,
  kCancelled,
};

// Writes node and its descendants into a new database file at path. The
// file is built beside the target and renamed into place when complete, so
// a failed or cancelled export leaves no half-written database and an
// existing target stays as it was. categories_icon and bin_icon are the
// icon indexes of "labelfolder" and "recycle1". *cause (may be null)
// receives the cause of kFailed.
ExportStatus ExportBranchAsDatabase(storage::Store& store, const TreeNode& node,
                                    const std::string& path, int categories_icon, int bin_icon,
                                    platform::Prompter* prompter, Status* cause = nullptr);

}  // namespace core::database

#endif  // QV_CORE_DATABASE_TRANSFER_H_
