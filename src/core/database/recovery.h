// recovery.h
//
// Recovery of a damaged database: every item that can still be read from
// the file is copied into a new database, which is checked and only then
// put in place. The damaged file is never written to; it is read once into
// a scratch copy beside the new database (bytes that cannot be read come out
// as zeros and are reported), and every later read goes to that copy.
//
// Where the tree comes from, in this order:
//
//   1. the external index files named after the Database ID (only when the
//      Database ID is a GUID in its 36-character text form, and not when
//      their stamp says they were written for other bytes: a byte copy of
//      the database, or this file before a backup was put back; an index
//      save cut off after its commit marker is read from the new files)
//   2. the tree blocks embedded in the file (header 0x000-0x017)
//   3. the newest snapshot of the index history (<ID>.idxz) that fits
//   4. a scan of the whole file for item records: a record is taken when its
//      own-offset field names its position, both dates pass the date check
//      and every block it references lies inside the file. The found items
//      form a flat list below the fixed top, titled from the recycle bin's
//      list, a category's entry list or the bookmarks when one of them names
//      the record, else from the first line of the item's text (never for an
//      item with a password), else "Item <ID>".
//
// A tree from sources 1-3 is taken when it has nodes and at least half of
// the nodes whose record offset lies inside the file find a record there.
// Nodes that point past the end of the file (a cut-off file) do not count
// against it: the later sources are older and would lose the items that are
// still readable. A tree whose records mostly do not match (an index written
// for other bytes) is passed over.
//
// Items keep their item IDs, so links and related items still work; an item
// whose ID is taken already, negative, implausibly large or 0 outside the
// categories root gets a new one. A tree node without a readable record is
// left out and its children move up to the nearest node that was recovered
// (a lost categories root is made afresh). A block that cannot be read or does not decode is
// left out of its item. Category entries, the recycle bin's entries (their
// items are copied too) and bookmarks keep the entries whose item was
// recovered. The new database gets a new Database ID and its tree embedded
// in the file; its external index files are written by its first save, as
// for a database copy. A database password that can be read must be given
// and is kept; one whose block cannot be read can be neither checked nor
// kept (whoever can damage the header can clear it as well), so the new
// database has none and the report says so.
//
// Thread safety: none; runs on the caller's thread. Progress and
// cancellation go through the Prompter; a cancelled or failed recovery
// leaves no file behind.

#ifndef QV_CORE_DATABASE_RECOVERY_H_
#define QV_CORE_DATABASE_RECOVERY_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/platform/prompter.h"
#include "core/storage/password.h"
#include "core/util/settings_keys.h"

namespace core::database {

enum class TreeSource { kNone, kExternalIndex, kEmbeddedTree, kHistorySnapshot, kRecordScan };

// "the external index files", "the embedded tree blocks", ...
std::string TreeSourceName(TreeSource source);

struct RecoveryOptions {
  // The index folder (ending in '/') holding the damaged file's external
  // index and index history.
  std::string index_dir;
  // Makes the new database's Database ID (required).
  std::function<std::string()> new_database_id;
  // An existing target is replaced (it is never replaced when it is the
  // damaged file itself or open elsewhere).
  bool replace_target = false;
  // For checking the damaged database's password.
  uint32_t password_key = util::kDefaultPasswordKey;
  // Icon index of "labelfolder" for a categories root made afresh.
  int categories_icon = 0;
};

enum class RecoveryStatus {
  kRecovered,
  kSourceUnreadable,  // missing, not a regular file, unreadable or open elsewhere
  kTargetExists,      // the target exists and replace_target is not set
  kTargetRefused,     // the target is the damaged file, is open elsewhere, or is a folder
  kPasswordRefused,   // the database password was not given
  kNothingRecovered,  // not one item record could be read
  kCancelled,
  kWriteFailed,
  kVerifyFailed,  // the new database did not pass the integrity check
};

// An item or part left out, or a remark on what was done.
struct RecoveryNote {
  int32_t item_id = -1;  // -1: not about one item
  std::string title;
  std::string text;
};

struct RecoveryReport {
  RecoveryStatus status = RecoveryStatus::kWriteFailed;
  bool ok() const { return status == RecoveryStatus::kRecovered; }
  // For failures: what went wrong, naming the file.
  std::string message;
  // For a failed write: its cause (the file and the system error).
  Status cause;
  TreeSource source = TreeSource::kNone;
  // The snapshot's date and time when the tree came from the index history.
  std::string snapshot;
  // Why each source before the one used was passed over.
  std::vector<std::string> sources_passed;
  int items = 0;      // items recovered into the tree
  int bin_items = 0;  // deleted items recovered into the recycle bin
  // Items, blocks and parts of the file that were left out, with the reason.
  std::vector<RecoveryNote> left_out;
  // Remarks: new item IDs, tree lists that disagree, items without a tree line.
  std::vector<RecoveryNote> remarks;
  std::string database_id;  // the new database's Database ID
};

// Writes the recovered database to target (through target + ".qvrecover~",
// renamed when complete and checked). The prompter is asked for the
// database password when the damaged file has one, and gets the progress.
RecoveryReport RecoverDatabase(const std::string& damaged, const std::string& target,
                               const RecoveryOptions& options, platform::Prompter& prompter);

// "\"Title\" (ID 12): text", or the text alone when it is about no item.
std::string FormatRecoveryNote(const RecoveryNote& note);

}  // namespace core::database

#endif  // QV_CORE_DATABASE_RECOVERY_H_
