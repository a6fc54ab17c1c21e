// cmd_info.cc
//
// qvnb info: the header facts of a database.

#include <ctime>
#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/database/tree_index.h"
#include "core/storage/ole_date.h"

namespace qvnb {
namespace {

std::string DateText(double ole_date) {
  if (!core::storage::DateValid(ole_date)) return "invalid";
  std::time_t t = core::storage::OleDateToTime(ole_date);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

int Run(const Args& args) {
  if (args.positional().size() != 1) return Fail("usage: qvnb info [--json] FILE");
  auto db = OpenDatabase(args, args.positional()[0]);
  if (!db) return 1;
  const auto& h = db->store.header();
  const bool external =
      core::database::UsesExternalIndex(db->session.index_dir(), db->session.database_id());
  const std::string tree_place = external ? "external files" : "embedded blocks";
  const std::string id = db->session.database_id();
  if (args.Flag("--json")) {
    std::cout << "{\"path\": " << JsonString(db->path) << ", \"database_id\": " << JsonString(id)
              << ", \"created\": " << JsonString(DateText(h.created()))
              << ", \"modified\": " << JsonString(DateText(h.modified()))
              << ", \"item_id_counter\": " << h.item_id_counter()
              << ", \"format_version\": " << static_cast<int>(h.version())
              << ", \"tree\": " << JsonString(tree_place)
              << ", \"index_dir\": " << JsonString(db->session.index_dir())
              << ", \"file_size\": " << db->store.FileSize()
              << ", \"items\": " << db->tree.size() << "}\n";
    return 0;
  }
  std::cout << "Path:             " << db->path << "\n"
            << "Database ID:      " << id << "\n"
            << "Created:          " << DateText(h.created()) << "\n"
            << "Modified:         " << DateText(h.modified()) << "\n"
            << "Item ID counter:  " << h.item_id_counter() << "\n"
            << "Format version:   " << static_cast<int>(h.version()) << "\n"
            << "Tree index:       " << tree_place
            << (external ? " in " + db->session.index_dir() : std::string()) << "\n"
            << "File size:        " << db->store.FileSize() << " bytes\n"
            << "Tree nodes:       " << db->tree.size() << "\n";
  return 0;
}

const CommandRegistrar kRegistrar({
    "info",
    "show a database's header facts",
    "Usage: qvnb info [--json] [--index-dir DIR] [--password TEXT] FILE\n\n"
    "Shows the path, Database ID, created and modified times, item ID counter,\n"
    "format version, where the tree index lives, and the file size.\n",
    {},
    {"--json"},
    Run,
});

}  // namespace
}  // namespace qvnb
