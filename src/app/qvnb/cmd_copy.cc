// cmd_copy.cc
//
// qvnb copy: "Save a copy ...".

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/database/life_cycle.h"
#include "core/storage/store.h"

namespace qvnb {
namespace {

using core::database::CopyStatus;

// Needs exactly FILE and TARGET; FILE is opened for change.
int Run(const Args& args) {
  auto db = OpenFileArgument(args, 2, 2, "usage: qvnb copy FILE TARGET", Access::kChange);
  if (!db) return 1;
  const std::string target = args.positional()[1];
  core::Status cause;
  const CopyStatus status =
      core::database::SaveCopy(db->session, target, db->prompter.get(), &cause);
  // FILE is closed before the copy's outcome is looked at, so it is released on every outcome; a
  // close failure returns ahead of any copy message.
  if (int closed = CloseAfterEditing(*db); closed != 0) return closed;
  switch (status) {
    case CopyStatus::kCopied:
      break;
    case CopyStatus::kSameFile:
      return Fail("The copy cannot replace the database itself.");
    case CopyStatus::kTargetInUse:
      return Fail(core::database::kCannotOverwriteOpened);
    case CopyStatus::kCopyFailed:
      return Fail("'" + target + "' cannot be written", cause);
    case CopyStatus::kFinalizeFailed:
      return Fail("The copy could not be made a database of its own; it was removed", cause);
  }
  // The finished target is opened afresh to read the Database ID the copy was given.
  core::storage::Store copy(target, core::storage::Store::Mode::kOpen);
  std::cout << "Copied " << db->path << " to " << target << " (Database ID "
            << copy.ReadDatabaseID() << ")\n";
  return 0;
}

const CommandRegistrar kRegistrar({
    "copy",
    "save a copy of a database as a database of its own",
    "Usage: qvnb copy [--index-dir DIR] [--password TEXT] FILE TARGET\n\n"
    "Writes a copy of the database to TARGET as \"Save a copy ...\" does: the\n"
    "copy carries its tree inside the file and gets a new Database ID (and a\n"
    "copy of the history), so it opens without touching FILE's index files.\n"
    "A database open elsewhere is never overwritten.\n",
    {},
    {},
    Run,
});

}  // namespace
}  // namespace qvnb
