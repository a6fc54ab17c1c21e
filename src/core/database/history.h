// history.h
//
// The index history of a database: snapshots of its tree index, taken each
// time a database window closes after saving its tree, kept in the history
// file <index folder>/<Database ID>.idxz beside the external index files.
// Since deleting or moving items changes only the tree index and the item
// records stay in the file until compaction, an old snapshot still leads to
// the content of items deleted since; the history manager shows a snapshot
// next to the current tree, marks the items the current tree no longer has,
// and copies branches or whole snapshots back. Compaction deletes the file,
// because the record offsets in it no longer hold.
//
// The history file is a database file used as follows:
//
//   embedded tree offsets block : int32 record offset per snapshot, oldest
//                                 first (the snapshot list)
//   embedded tree text block    : one top-level line per snapshot, its date
//                                 and time; there is no tree ID block
//   one item record per snapshot: content block   = the tree offsets list
//                                 list block      = the tree text
//                                 names block     = the tree IDs list
//   stored path                 : the history file's own path
//
// A snapshot is added to the list only in the last step, so a snapshot that
// fails half way leaves the list as it was.
//
// Thread safety: none; used from the thread that owns the database.

#ifndef QV_CORE_DATABASE_HISTORY_H_
#define QV_CORE_DATABASE_HISTORY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/database/database_session.h"
#include "core/database/item_tree.h"
#include "core/platform/prompter.h"

namespace core::database {

inline constexpr char kHistoryExt[] = ".idxz";
using storage::kReadingDataError;

// Image numbers of the history manager's trees.
inline constexpr int kSnapshotIcon = 93;
inline constexpr int kLeafIcon = 105;          // selected: 106
inline constexpr int kParentIcon = 125;        // selected: 126
inline constexpr int kAbsentIcon = 52;         // not in the current tree

// index_dir + database_id + ".idxz".
std::string HistoryFilePath(const std::string& index_dir, const std::string& database_id);

// Adds a snapshot of the external index files of database_id to its history
// file (created when missing), labelled with the current local date and
// time. Does nothing (NotFound) for a database whose tree is not kept in
// external files. Any error ends the snapshot and is returned.
// The history file is created with mode (like its database).
Status TakeSnapshot(const std::string& index_dir, const std::string& database_id,
                    const platform::FileMode& mode = platform::FileMode());

// A copy that gets a new Database ID keeps the history of the database it
// was copied from: the history file is copied under the new ID. Ok when
// there was nothing to copy or the copy was written.
Status CopyHistoryFile(const std::string& index_dir, const std::string& old_id,
                       const std::string& new_id);

struct Snapshot {
  int32_t record_offset = 0;
  std::string when;  // the label: date and time the snapshot was taken
};

// The snapshots of a history file, oldest first; empty when there is none or
// the list cannot be read.
std::vector<Snapshot> ReadSnapshots(const std::string& history_path);

// Builds the tree of one snapshot. False when its record or one of its three
// lists cannot be read.
bool ReadSnapshotTree(const std::string& history_path, int32_t record_offset, ItemTree* tree);

// Gives every node of snapshot its history image: kAbsentIcon when no node
// of current has its record offset, else kParentIcon or kLeafIcon. Returns
// how many nodes are absent.
int MarkAbsentItems(ItemTree* snapshot, const ItemTree& current);

// Copies branch (with its descendants) as the last child of parent in
// *tree (null parent: a top-level node). Returns the copy of branch.
TreeNode* CopyBranchInto(const TreeNode& branch, ItemTree* tree, TreeNode* parent);
// Replaces *to by a copy of from.
void CopyTree(const ItemTree& from, ItemTree* to);

// The database History Manager without its window: which database, its
// snapshots, the tree of the snapshot being looked at, the current tree
// being rebuilt, and the apply mark.
class HistoryManager {
 public:
  // A database that is not open anywhere. Reads its Database ID, then the
  // snapshot list and its current tree (external index files, else the
  // tree embedded in the file). Shows "Index not found." when it has no
  // history file.
  bool Open(const std::string& database_path, const SessionOptions& options,
            platform::Prompter& prompter);
  // A database open in a session: the current tree is the session's tree.
  bool Open(DatabaseSession& session, platform::Prompter& prompter);
  // "Close database": forgets everything.
  void Close();

  bool is_open() const { return !history_path_.empty(); }
  const std::string& database_path() const { return database_path_; }
  const std::string& database_id() const { return database_id_; }
  const std::string& history_path() const { return history_path_; }
  const std::vector<Snapshot>& snapshots() const { return snapshots_; }
  // The tree of the snapshot shown last (marked with MarkAbsentItems).
  ItemTree& snapshot_tree() { return snapshot_tree_; }
  // The tree that Apply writes.
  ItemTree& current_tree() { return current_tree_; }
  bool apply_mark() const { return apply_mark_; }

  // Shows snapshot number index (0 = oldest). Shows "Reading data error"
  // when it cannot be read. Sets the apply mark.
  bool ShowSnapshot(size_t index, platform::Prompter& prompter);
  // Dragging a whole snapshot onto the current tree: the current tree
  // becomes a copy of it.
  bool RestoreSnapshot(size_t index, platform::Prompter& prompter);
  // Dragging a node of the snapshot tree onto a node of the current tree
  // (null: empty space). Beeps and returns null when the node belongs to
  // the "Custom Categories" branch, or the target is the "Custom
  // Categories" node or one of its children. Returns the restored node.
  TreeNode* RestoreBranch(const TreeNode& from, TreeNode* target, platform::Prompter& prompter);
  // "Restore Selection to Current Database" for a snapshot node marked
  // absent: adds it and its descendants as a top-level node. When the
  // current tree has it after all, returns that node and beeps; on a node
  // that is not marked absent, beeps and returns null.
  TreeNode* RestoreSelection(const TreeNode& from, platform::Prompter& prompter);
  // Writes the current tree as the database's tree index when the apply mark
  // is set: through the session when the database is open in one (its tree
  // is rebuilt with new nodes and saved, so a view over it must be reset),
  // else into the closed database's index files. A failure shows its
  // message (kOperationFailure, kOpenFailed, ...) and returns the cause.
  Status Apply(platform::Prompter& prompter);

 private:
  bool LoadSnapshots(platform::Prompter& prompter);

  std::string database_path_;
  std::string database_id_;
  std::string history_path_;
  SessionOptions options_;
  DatabaseSession* session_ = nullptr;
  std::vector<Snapshot> snapshots_;
  ItemTree snapshot_tree_;
  ItemTree current_tree_;
  bool apply_mark_ = false;
};

}  // namespace core::database

#endif  // QV_CORE_DATABASE_HISTORY_H_
