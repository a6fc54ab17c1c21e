// compaction.h
//
// Compaction: the store never reuses the space of replaced blocks, so a
// database file only grows. Compaction copies every item of the tree, with
// its blocks, in tree order into a fresh file and then either swaps the
// fresh file in for the old one (in place) or leaves it as a compacted copy
// under another name (the EXE database export uses that).
//
// What survives: item IDs, related items and category membership (items are
// copied, not imported), the Database ID (in place; a copy gets a new one),
// the database password, the item ID counter and the created date. Record
// offsets change; the tree, the bookmarks and the category entry lists hold
// record offsets and are rewritten with the new ones (entries whose item is
// not in the tree are dropped, since their records are not copied). The
// recycle bin is copied without its lists: compaction empties it and drops
// the deleted items from the file. The tree goes into the new file as
// embedded tree blocks.
//
// The in-place swap never leaves the user without a database: the fresh
// file is written and synced as <D>~, the original gets a second name
// <D>.bak (a hard link, or a copy where links are not possible), and <D>~
// is renamed over <D> in one step. At every moment <D> is the original or
// the compacted file, and the original is also <D>.bak once the swap began.
// The compacted file carries a fresh index stamp that no index set has, so
// the old external index files (old offsets) are never applied to it: until
// the caller saves the tree (which writes fresh index files), the file
// opens from the tree embedded in it. The history file holds the old
// offsets and is deleted before the swap. <D>.bak is deleted at the next
// successful open, and a <D>~ left by an interrupted compaction too.
//
// Thread safety: none; runs on the thread that owns the store. Progress and
// cancellation go through the Prompter between items; a cancelled or failed
// compaction deletes its fresh file and leaves the database as it was.

#ifndef QV_CORE_DATABASE_COMPACTION_H_
#define QV_CORE_DATABASE_COMPACTION_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/status.h"
#include "core/database/database_session.h"
#include "core/database/item_tree.h"
#include "core/platform/prompter.h"
#include "core/storage/store.h"

namespace core::database {

inline constexpr char kOptimizeQuestion[] = "Optimize current database, are you sure?";
inline constexpr char kOperationCompleted[] = "Operation is completed.\r\n";

struct CompactOptions {
  // The index folder (ending in '/') of the external index and history files.
  std::string index_dir;
  // Makes the Database ID of a compacted copy (required with a target).
  std::function<std::string()> new_database_id;
  // Icon index of "recycle1": the recycle bin comes out empty.
  int bin_icon = 0;
  // Whether the tree index had one entry per node in each of its lists
  // (DatabaseSession::tree_lists_agree).
  bool tree_lists_agree = true;
  // A damaged database (lists that disagree, records outside the file,
  // blocks that cannot be read or do not decode) is refused unless salvage
  // is set; then what can be read is copied and the rest is listed in the
  // result.
  bool salvage = false;
};

enum class CompactStatus {
  kCompacted,
  kEmptyTree,     // nothing to compact (the caller beeps)
  kCancelled,     // stopped by the user; nothing changed
  kCreateFailed,  // the fresh file could not be created
  kWriteFailed,   // writing the fresh file failed; nothing changed
  kSwapFailed,    // the swap failed; message says where the database is
  kReopenFailed,  // swapped, but the store could not reopen the file
  kDamaged,       // refused: the database is damaged (message says where); nothing changed
};

struct CompactResult {
  CompactStatus status = CompactStatus::kWriteFailed;
  bool ok() const { return status == CompactStatus::kCompacted; }
  // For failures: what went wrong and where the database is now.
  std::string message;
  // For failures: the cause (the file and the system error) where one is
  // known; ok otherwise.
  Status cause;
  int64_t old_size = 0;  // the file size before
  int64_t new_size = 0;  // the compacted file's size
  int items = 0;         // records copied
  // With salvage: what was left out, one line per item.
  std::vector<std::string> left_out;
};

// Compacts the database of store, whose item tree is tree, into target, or
// in place when target is empty. In place, the tree's nodes take the new
// record offsets and the store is reopened on the compacted file; the
// caller saves the tree afterwards and reads the records it holds again
// from their nodes. With a
// target, store and tree are left untouched and the target gets a new
// Database ID and its own stored path; an existing target is replaced only
// when the compacted copy is complete.
CompactResult CompactDatabase(storage::Store& store, ItemTree& tree, const std::string& target,
                              const CompactOptions& options, platform::Prompter* prompter);

// "The original file named as  '<D>.bak' , it will be deleted when the
// optimized database is loaded again."
std::string OriginalKeptMessage(const std::string& database_path);

// "Optimize for Size" on an open database: beeps on an empty tree; with
// confirm asks kOptimizeQuestion first; compacts in place; on failure shows
// kOperationFailure with the result's message; on success (with confirm)
// shows kOperationCompleted + OriginalKeptMessage; then saves the tree.
CompactResult OptimizeForSize(DatabaseSession& session, platform::Prompter& prompter,
                              bool confirm = true);

}  // namespace core::database

#endif  // QV_CORE_DATABASE_COMPACTION_H_
