// cmd_import_db.cc
//
// qvnb import-db: "Import QVNB File ...".

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/database/transfer.h"

namespace qvnb {
namespace {

using core::database::ImportStatus;

// Needs exactly two positionals, FILE and SOURCE, and opens FILE for change. The number of
// imported items is the tree's growth across the import. That growth includes the new top-level
// item that holds the copies, so the message prints one less.
int Run(const Args& args) {
  auto db = OpenFileArgument(args, 2, 2, "usage: qvnb import-db FILE SOURCE", Access::kChange);
  if (!db) return 1;
  const std::string source = args.positional()[1];
  // The source asks for its own password.
  TerminalPrompter source_prompter(args.Option("--source-password"));
  core::database::TreeNode* added = nullptr;
  // Read before ImportDatabaseFile, because the import adds nodes to db->tree.
  const size_t before = db->tree.size();
  const ImportStatus status =
      core::database::ImportDatabaseFile(db->session, source, source_prompter, &added);
  if (status == ImportStatus::kMissing) return Fail("File '" + source + "' does not exist.");
  if (status == ImportStatus::kRefused) return 1;
  const size_t imported = db->tree.size() - before;
  // The database is closed before the import status is judged. A nonzero close result is returned
  // even when the import itself succeeded.
  if (int closed = CloseAfterEditing(*db); closed != 0) return closed;
  if (status != ImportStatus::kImported || !added) return 1;
  // Example: if the tree grew by 2 (the new top-level item plus one copied item), this prints
  // "Imported 1 item". If it grew by 5, it prints "Imported 4 items".
  std::cout << "Imported " << imported - 1 << (imported == 2 ? " item" : " items") << " from "
            << source << " below the new top-level item ID " << added->item_id << " \""
            << DisplayText(added->title) << "\"\n";
  return 0;
}

const CommandRegistrar kRegistrar({
    "import-db",
    "import the items of another database",
    "Usage: qvnb import-db [--index-dir DIR] [--password TEXT]\n"
    "                      [--source-password TEXT] FILE SOURCE\n\n"
    "Copies every item of SOURCE outside its \"Custom Categories\" branch into\n"
    "FILE, below a new top-level item named after SOURCE's file name, as\n"
    "\"Import QVNB File ...\" does. The items keep their content, notes,\n"
    "passwords and attachments, get new item IDs, and lose their related\n"
    "items. SOURCE is checked as if it were opened (a hand-made copy is\n"
    "refused; its database password is asked, or given with\n"
    "--source-password).\n",
    {"--source-password"},
    {},
    Run,
});

}  // namespace
}  // namespace qvnb
