// cmd_check.cc
//
// qvnb check: the read-only integrity walk.

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/database/database_check.h"

namespace qvnb {
namespace {

// CheckDatabase returns the list of faults and the file is never changed. Each fault is printed
// once, and the exit status is 0 only when the list is empty.
int Run(const Args& args) {
  auto db = OpenFileArgument(args, 1, 1, "usage: qvnb check FILE");
  if (!db) return 1;
  const auto faults = core::database::CheckDatabase(db->session);
  for (const auto& fault : faults) std::cout << DisplayText(FormatFault(fault)) << "\n";
  if (faults.empty()) {
    std::cout << db->path << ": " << db->tree.size() << " items, no faults\n";
    return 0;
  }
  // The noun follows the count: 1 prints "1 fault", 3 prints "3 faults".
  std::cout << db->path << ": " << faults.size() << (faults.size() == 1 ? " fault\n" : " faults\n");
  return 1;
}

const CommandRegistrar kRegistrar({
    "check",
    "check a database's structure without changing it",
    "Usage: qvnb check [--index-dir DIR] [--password TEXT] FILE\n\n"
    "Walks the header, every tree node's record and every block it references\n"
    "(content, brief, password, related lists, attachment lists, records and\n"
    "data, category and recycle bin lists and the items they hold, bookmarks,\n"
    "Database ID, stored path), compares the lengths of the tree index lists\n"
    "and checks that no free table entry covers data in use. Prints each fault\n"
    "once, with the item's title and ID. Exit status 0 only when there is\n"
    "none. The file is never changed.\n",
    {},
    {},
    Run,
});

}  // namespace
}  // namespace qvnb
