// cmd_history.cc
//
// qvnb history: the index history of a database, as the "Database History"
// manager shows it.

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/database/history.h"

namespace qvnb {
namespace {

using core::database::HistoryManager;
using core::database::TreeNode;

// A snapshot number as given (1 = oldest); nullopt with a message when bad.
std::optional<size_t> SnapshotIndex(const std::string& text, const HistoryManager& manager) {
  // A bad number returns nullopt from ParseItemId. With 5 snapshots, "5" gives index 4 and "6"
  // gives the message naming 5.
  auto n = ParseItemId(text);
  if (!n) return std::nullopt;
  if (*n < 1 || static_cast<size_t>(*n) > manager.snapshots().size()) {
    Fail("No snapshot " + text + "; the history holds " +
         std::to_string(manager.snapshots().size()) + ".");
    return std::nullopt;
  }
  return static_cast<size_t>(*n - 1);
}

// Prints the snapshot numbers from 1 with their when text, as JSON or as tab-separated lines.
void List(const HistoryManager& manager, bool json) {
  const auto& snapshots = manager.snapshots();
  if (json) {
    // With --json the array is written even when the history is empty.
    JsonArray array("  ");
    for (size_t i = 0; i < snapshots.size(); ++i) {
      array.Next() << "{\"number\": " << i + 1
                << ", \"when\": " << JsonString(snapshots[i].when) << "}";
    }
    array.End();
    return;
  }
  // Only the plain listing says that the history is empty.
  if (snapshots.empty()) {
    std::cout << "The history holds no snapshots.\n";
    return;
  }
  for (size_t i = 0; i < snapshots.size(); ++i) {
    std::cout << i + 1 << "\t" << DisplayText(snapshots[i].when) << "\n";
  }
}

void Show(HistoryManager& manager, bool json) {
  // Depth-first order; each node's Level gives its indentation of two blanks per level.
  std::vector<TreeNode*> nodes = manager.snapshot_tree().DepthFirst();
  if (json) {
    JsonArray array("  ");
    for (size_t i = 0; i < nodes.size(); ++i) {
      const TreeNode* n = nodes[i];
      // An item counts as absent when its icon index is kAbsentIcon.
      array.Next() << "{\"depth\": " << n->Level() << ", \"id\": " << n->item_id
                << ", \"title\": " << JsonString(n->title) << ", \"absent\": "
                << (n->icon_index == core::database::kAbsentIcon ? "true" : "false") << "}";
    }
    array.End();
    return;
  }
  for (const TreeNode* n : nodes) {
    std::cout << std::string(2 * static_cast<size_t>(n->Level()), ' ') << DisplayText(n->title)
              << "  [ID " << n->item_id << "]"
              << (n->icon_index == core::database::kAbsentIcon ? "  (absent)" : "") << "\n";
  }
}

int Run(const Args& args) {
  const auto show = args.Option("--show");
  const auto restore = args.Option("--restore");
  // Exactly one FILE, and --show and --restore exclude each other.
  if (args.positional().size() != 1 || (show && restore)) {
    return Fail("usage: qvnb history FILE [--json] [--show N | --restore N]");
  }
  const std::string path = args.positional()[0];
  // The database is opened for change only for --restore.
  auto db = OpenDatabase(args, path, restore ? Access::kChange : Access::kInspect);
  if (!db) return 1;
  HistoryManager manager;
  // A history that cannot be opened ends with exit status 1.
  if (!manager.Open(db->session, *db->prompter)) return 1;

  if (show) {
    auto index = SnapshotIndex(*show, manager);
    if (!index || !manager.ShowSnapshot(*index, *db->prompter)) return 1;
    Show(manager, args.Flag("--json"));
    return 0;
  }
  if (restore) {
    auto index = SnapshotIndex(*restore, manager);
    // The snapshot is shown first, so snapshot_tree holds it when the absent items are counted.
    if (!index || !manager.ShowSnapshot(*index, *db->prompter)) return 1;
    int absent = 0;
    // Absent items are counted before RestoreSnapshot and Apply change the trees.
    manager.snapshot_tree().ForEach([&](TreeNode* n) {
      absent += n->icon_index == core::database::kAbsentIcon ? 1 : 0;
      return true;
    });
    // Restoring takes both steps; either failing ends with exit status 1.
    if (!manager.RestoreSnapshot(*index, *db->prompter) || !manager.Apply(*db->prompter)) return 1;
    // The item count is read before the database is closed.
    const size_t items = db->tree.size();
    if (int closed = CloseAfterEditing(*db); closed != 0) return closed;
    std::cout << "Restored snapshot " << *index + 1 << " ("
              << DisplayText(manager.snapshots()[*index].when) << ") as the tree of " << path
              << ": " << items << " items, " << absent
              << " of them not in the tree before\n";
    return 0;
  }
  // Neither option: the snapshots are listed.
  List(manager, args.Flag("--json"));
  return 0;
}

const CommandRegistrar kRegistrar({
    "history",
    "list, show or restore snapshots of the tree",
    "Usage: qvnb history [--index-dir DIR] [--password TEXT] FILE [--json]\n"
    "       qvnb history FILE --show N [--json]\n"
    "       qvnb history FILE --restore N\n\n"
    "Each time a database is closed after its tree was saved, a snapshot of\n"
    "the tree is added to its history (beside the index files). Without\n"
    "options the snapshots are listed, oldest first, numbered from 1. --show\n"
    "prints the tree of snapshot N and marks the items that are no longer in\n"
    "the current tree as absent; their content is still in the file until the\n"
    "database is compacted. --restore makes snapshot N the current tree.\n"
    "Compaction deletes the history.\n",
    {"--show", "--restore"},
    {"--json"},
    Run,
});

}  // namespace
}  // namespace qvnb
