// reader_session.h
//
// One database as the reader window holds it, from opening to closing:
//
//   open  : (EXE database: cut the database out of it into the temporary
//           folder) -> database password check on a second store -> the
//           store, read-write and held exclusively -> the tree from the
//           three tree blocks inside the database (never from index files
//           beside it) -> the bookmark slots
//   close : close the store -> empty the tree -> when the content came from
//           an EXE database and something was written, write the reader
//           program followed by the changed database back over the EXE
//           database
//
// The window commits the shown item's pending note and text before it
// closes the session (at the Open command and when the window goes away),
// so an edit is never lost by closing: every write sets the changed mark,
// and the changed mark decides the rebuild.
//
// The rebuild's program part is the running reader's own file when that is
// a padded reader image; a reader started some other way (an unpadded build,
// a test) keeps the EXE database's own program part instead, so the result
// is always a working EXE database. A rebuild that fails leaves the EXE
// database as it was and the changes in the extracted file, and says so.
//
// Thread safety: none; a session belongs to one window.

#ifndef QV_CORE_READER_READER_SESSION_H_
#define QV_CORE_READER_READER_SESSION_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/status.h"
#include "core/database/item_tree.h"
#include "core/platform/prompter.h"
#include "core/reader/reader_bookmarks.h"
#include "core/storage/store.h"

namespace core::reader {

inline constexpr char kReaderTitle[] = "QVNB Reader";
inline constexpr char kNoteTooLarge[] =
    "The note is too large to be stored: it must stay below 64 KB once compressed.";

enum class ReaderOpenStatus {
  kNothing,        // no EXE database handed over, or the file does not exist
  kOpened,
  kRefused,        // password cancelled, or wrong three times
  kHeldElsewhere,  // "File has been opened.": another program holds the file
  kOpenFailed,     // "Open failed": no readable tree inside the database
  kExtractFailed,  // the EXE database could not be cut apart (error())
};

enum class CommitResult { kWritten, kFailed, kTooLarge };

struct ReaderCloseResult {
  bool rebuilt = false;  // the EXE database was written back
  bool failed = false;   // the rebuild (or the closing) failed; error says why and where the
                         // changes are
  std::string error;
};

class ReaderSession {
 public:
  ReaderSession();
  ~ReaderSession();
  ReaderSession(const ReaderSession&) = delete;
  ReaderSession& operator=(const ReaderSession&) = delete;

  // Opens the content of the EXE database at exe_path: cuts its database
  // out into temp_folder (ending with '/') and opens that copy. Nothing
  // happens when exe_path is empty or names no file. Messages ("Open
  // failed", "Password incorrect", ...) go to prompter.
  ReaderOpenStatus OpenExeDatabase(const std::string& exe_path, const std::string& temp_folder,
                                   platform::Prompter& prompter);
  // Opens a database file; on success the session leaves EXE database mode
  // for good (no EXE database is rebuilt for it). Both open calls leave no
  // database open when they fail: Close() one that is open first.
  ReaderOpenStatus OpenDatabase(const std::string& path, platform::Prompter& prompter);
  // Closes the database and rebuilds the EXE database when needed. Nothing
  // happens when no database is open.
  ReaderCloseResult Close();

  bool is_open() const { return store_.is_open(); }
  storage::Store& store() { return store_; }
  database::ItemTree& tree() { return *tree_; }
  const database::ItemTree& tree() const { return *tree_; }
  // Both set while the content of an EXE database is shown.
  const std::string& exe_path() const { return exe_path_; }
  const std::string& extracted_path() const { return extracted_path_; }
  // What failed in the last OpenExeDatabase (kExtractFailed).
  const std::string& error() const { return error_; }

  // Set by every write into the database; decides the rebuild at close.
  bool changed() const { return changed_; }
  void MarkChanged() { changed_ = true; }

  // ---- Items ---------------------------------------------------------------

  // True when node's record carries the recycle bin flag (selecting it is
  // refused silently). Uses a buffer of its own.
  bool IsRecycleBin(const database::TreeNode& node);
  // True when node's record names an item password block.
  bool HasItemPassword(const database::TreeNode& node);
  // The item password check: no node fails; an item without a password, or
  // with an empty stored one, passes; otherwise up to three prompts (cancel
  // fails at once, "Password incorrect" after the third wrong answer).
  bool CheckItemPassword(const database::TreeNode* node, platform::Prompter& prompter);

  // Reads node's record as the current item (the item the window shows);
  // false, and no current item, when it is not in the file.
  bool ReadCurrent(const database::TreeNode& node);
  const storage::ItemRecord& current() const { return current_; }
  // The decoded content / note of the current item; false when there is
  // none or it does not decode.
  bool ReadContent(std::string* content);
  bool ReadNote(std::string* note);
  // The extension of node's record (icons), through a buffer of its own.
  std::string ExtensionOf(const database::TreeNode& node);

  // Writes the current item's note: empty removes it. Sets the changed mark.
  CommitResult CommitNote(std::string_view note);
  // Writes the current item's text content: empty removes it. Sets the
  // changed mark.
  CommitResult CommitText(std::string_view content);
  // Why the last commit gave kFailed: the database file's path and the
  // system's reason ("Cannot write to '/x/db.qvnb': No space left on
  // device").
  const std::string& commit_error() const { return commit_error_; }

  // ---- Bookmarks -----------------------------------------------------------

  const ReaderBookmarks& bookmarks() const { return bookmarks_; }
  Status ToggleBookmark(const database::TreeNode& node);
  Status ClearBookmarks();

 private:
  // Store, password check, tree, bookmarks.
  ReaderOpenStatus OpenFile(const std::string& path, platform::Prompter& prompter);
  bool LoadTree(platform::Prompter& prompter);
  // Sets commit_error_ from the cause of a failed write.
  CommitResult CommitFailed(const Status& cause);
  // An item's record through a buffer of its own: all zero when it is not
  // in the file.
  storage::ItemRecord RecordOf(const database::TreeNode& node);

  storage::Store store_;
  storage::ItemRecord current_;
  std::unique_ptr<database::ItemTree> tree_;
  ReaderBookmarks bookmarks_;
  std::string exe_path_;
  std::string extracted_path_;
  std::string error_;
  std::string commit_error_;
  bool changed_ = false;
};

}  // namespace core::reader

#endif  // QV_CORE_READER_READER_SESSION_H_
