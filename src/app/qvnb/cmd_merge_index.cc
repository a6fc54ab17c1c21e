// cmd_merge_index.cc
//
// qvnb merge-index: "Merge Index into Database".

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/database/tree_index.h"

namespace qvnb {
namespace {

using core::database::MergeResult;

// Needs exactly FILE, opened for change.
int Run(const Args& args) {
  auto db = OpenFileArgument(args, 1, 1, "usage: qvnb merge-index FILE", Access::kChange);
  if (!db) return 1;
  // What is pending is saved first, so the files hold the tree as it is.
  if (db->store.tree_changed()) {
    // If saving the pending tree fails, nothing is merged and the save failure is reported.
    if (core::Status s = db->session.SaveTree(db->prompter.get()); !s.ok()) {
      return Fail(core::kOperationFailure, s);
    }
  }
  core::Status cause;
  const MergeResult result = core::database::MergeIndexIntoDatabase(
      db->store, db->session.index_dir(), db->session.database_id(), &cause);
  // The database is closed before the merge result is reported. A nonzero close result wins, even
  // after a successful merge.
  if (int closed = CloseAfterEditing(*db); closed != 0) return closed;
  switch (result) {
    case MergeResult::kMerged:
      std::cout << "Merged the index files of " << db->path
                << " into the database; they were deleted from " << db->session.index_dir()
                << "\n";
      return 0;
    case MergeResult::kNoExternalIndex:
      return Fail("The database has no external index files to merge.");
    case MergeResult::kIncomplete:
      return Fail("The external index files are incomplete; nothing was merged.");
    // kFailed leaves the switch, as does any result not listed here, and the cause filled in by
    // the merge is reported below.
    case MergeResult::kFailed:
      break;
  }
  return Fail(core::kOperationFailure, cause);
}

const CommandRegistrar kRegistrar({
    "merge-index",
    "move the external tree index into the database file",
    "Usage: qvnb merge-index [--index-dir DIR] [--password TEXT] FILE\n\n"
    "Writes the external index files of the database into the file as its\n"
    "embedded tree and deletes them, as \"Merge Index into Database\" does. A\n"
    "database merged this way can be moved to another folder or machine.\n"
    "The next change to its tree writes the external files again.\n",
    {},
    {},
    Run,
});

}  // namespace
}  // namespace qvnb
