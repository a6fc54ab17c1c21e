// cmd_compact.cc
//
// qvnb compact: "Optimize for Size" in place, or a compacted copy.

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/database/compaction.h"

namespace qvnb {
namespace {

using core::database::CompactStatus;

int Run(const Args& args) {
  if (args.positional().size() != 1) return Fail("usage: qvnb compact FILE [--to TARGET]");
  const std::string path = args.positional()[0];
  const std::optional<std::string> target = args.Option("--to");
  // A compacted copy leaves the database itself as it is.
  auto db = OpenDatabase(args, path, target ? Access::kInspect : Access::kChange);
  if (!db) return 1;
  // An empty tree is refused before compaction starts.
  if (db->tree.empty()) return Fail("The tree is empty; there is nothing to compact.");

  auto icons = UserIconNames();
  core::database::CompactOptions options;
  options.index_dir = db->session.index_dir();
  // Passes the function that produces a fresh Database ID, which a compacted copy needs.
  options.new_database_id = NewDatabaseId;
  options.bin_icon = core::database::StoredIconIndex(icons.get(), core::database::kIconEmptyBin);
  // Tells compaction whether the session found the tree index lists in agreement.
  options.tree_lists_agree = db->session.tree_lists_agree();
  options.salvage = args.Flag("--salvage");
  const auto result = core::database::CompactDatabase(db->store, db->tree, target.value_or(""),
                                                      options, db->prompter.get());
  if (!result.ok()) {
    // "Operation failure: <cause>. <what and where>".
    std::string message = core::kOperationFailure;
    if (!result.cause.ok()) message += ": " + result.cause.ToString() + ".";
    if (!result.message.empty()) message += (result.cause.ok() ? ": " : " ") + result.message;
    // Only a database found damaged gets the hint about --salvage and recover.
    if (result.status == CompactStatus::kDamaged) {
      message += "\n'qvnb compact --salvage' copies what can be read and lists the rest; "
                 "'qvnb recover' writes what can be read into a new database.";
    }
    return Fail(message);
  }
  // Lists what a salvaging run could not copy.
  for (const std::string& line : result.left_out) std::cout << "Left out: " << line << "\n";
  const std::string summary = std::to_string(result.items) + " items, " +
                              std::to_string(result.old_size) + " bytes -> " +
                              std::to_string(result.new_size) + " bytes";
  // For a copy the session is only closed, so FILE and its index are left untouched.
  if (target) {
    db->session.Close(db->prompter.get());
    std::cout << "Wrote a compacted copy of " << path << " to " << *target << " (" << summary
              << ")\n";
    return 0;
  }
  // The tree index is written afresh with the new record offsets, as after
  // "Optimize for Size".
  if (int status = CloseAfterEditing(*db); status != 0) return status;
  // Reports the summary, followed by the message about where the original was kept.
  std::cout << "Compacted " << path << " (" << summary << ")\n"
            << core::database::OriginalKeptMessage(path) << "\n";
  return 0;
}

const CommandRegistrar kRegistrar({
    "compact",
    "remove dead space from a database, or write a compacted copy",
    "Usage: qvnb compact [--index-dir DIR] [--password TEXT] [--salvage] FILE [--to TARGET]\n\n"
    "Rewrites the database with only the items of its tree, as \"Optimize for\n"
    "Size\" does: item IDs, related items, categories and bookmarks are kept,\n"
    "the recycle bin is emptied and the deleted items leave the file. The\n"
    "original stays beside it as FILE.bak until the database is opened again;\n"
    "the external index and history files of the old file are replaced.\n"
    "With --to, writes a compacted copy with a Database ID of its own to\n"
    "TARGET and leaves FILE unchanged.\n\n"
    "A damaged database (tree index lists of different lengths, records\n"
    "outside the file, blocks that do not decode) is refused. With --salvage\n"
    "what can be read is copied and what was left out is listed.\n",
    {"--to"},
    {"--salvage"},
    Run,
});

}  // namespace
}  // namespace qvnb
