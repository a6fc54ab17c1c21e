// cmd_backup.cc
//
// qvnb backup: "Backup Database".

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/database/life_cycle.h"
#include "core/util/data_folders.h"

namespace qvnb {
namespace {

int Run(const Args& args) {
  // Opened with Access::kChange, so the session carries the backup callbacks and closing runs the
  // full close sequence.
  auto db = OpenFileArgument(args, 1, 1, "usage: qvnb backup [--backup-dir DIR] FILE",
                             Access::kChange);
  if (!db) return 1;
  // value_or evaluates its argument first, so BackupFolder() is called even when --backup-dir is
  // given.
  const std::string folder = args.Option("--backup-dir").value_or(core::util::BackupFolder());
  std::string target;
  const auto status = core::database::BackupDatabase(db->session, folder, *db->prompter, &target);
  // The database is closed before the copy result is checked; a failed close returns its own
  // status ahead of the copy's.
  if (int closed = CloseAfterEditing(*db); closed != 0) return closed;
  // A copy that was not made returns 1 with no message printed here.
  if (status != core::database::CopyStatus::kCopied) return 1;
  std::cout << "Backed up " << db->path << " to " << target << "\n";
  return 0;
}

const CommandRegistrar kRegistrar({
    "backup",
    "copy a database into the backup folder",
    "Usage: qvnb backup [--index-dir DIR] [--password TEXT] [--backup-dir DIR] FILE\n\n"
    "Copies the database under its own file name into the backup folder\n"
    "(the \"BackupPath\" setting, else the backup folder of the user data\n"
    "folder; --backup-dir overrides it), as \"Backup Database\" does. The\n"
    "backup carries its tree inside and has a Database ID of its own, so it\n"
    "opens without touching the original's index files.\n",
    {"--backup-dir"},
    {},
    Run,
});

}  // namespace
}  // namespace qvnb
