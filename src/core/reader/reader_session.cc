// reader_session.cc
//
// Opening, closing and writing back as the reader does (see
// reader_session.h).

#include "core/reader/reader_session.h"

#include <cstring>

#include "core/database/database_session.h"
#include "core/database/tree_index.h"
#include "core/platform/atomic_file.h"
#include "core/reader/exe_database.h"
#include "core/storage/block_codec.h"
#include "core/storage/password.h"
#include "core/util/reader_settings.h"

namespace core::reader {

using storage::Header;
using storage::ItemRecord;
using storage::Store;

// Holds one open database for the reader window: its store, tree, current record, bookmarks and,
// when it came from an EXE, the EXE and extracted paths. OpenExeDatabase cuts the database out of
// an EXE into the temporary folder, while OpenDatabase opens a file directly. Both go through
// OpenFile, which checks the database password, builds the tree and loads the bookmarks.
// ReadCurrent sets the record that ReadContent, ReadNote and the Commit methods work on. Every
// write marks changed_, and Close builds the extracted file back into the EXE only when something
// changed.
ReaderSession::ReaderSession() : tree_(std::make_unique<database::ItemTree>()) {}

// Any changes still reach the EXE on destruction, but the result of Close is discarded.
ReaderSession::~ReaderSession() { Close(); }

ReaderOpenStatus ReaderSession::OpenExeDatabase(const std::string& exe_path,
                                                const std::string& temp_folder,
                                                platform::Prompter& prompter) {
  error_.clear();
  // A missing file is kNothing with no error text.
  if (exe_path.empty() || !platform::FileExists(exe_path)) return ReaderOpenStatus::kNothing;
  // An empty temporary folder gives an empty path, which is reported as an extraction failure.
  const std::string extracted =
      temp_folder.empty() ? std::string() : ChooseExtractedPath(temp_folder, exe_path);
  if (extracted.empty()) {
    error_ = "The temporary folder cannot be used.";
    return ReaderOpenStatus::kExtractFailed;
  }
  FileResult cut = CutOutDatabase(exe_path, extracted);
  if (!cut.ok) {
    error_ = cut.error;
    return ReaderOpenStatus::kExtractFailed;
  }
  // Recorded before opening so that Close knows to rebuild the EXE.
  exe_path_ = exe_path;
  extracted_path_ = extracted;
  return OpenFile(extracted, prompter);
}

ReaderOpenStatus ReaderSession::OpenDatabase(const std::string& path,
                                             platform::Prompter& prompter) {
  error_.clear();
  if (path.empty() || !platform::FileExists(path)) return ReaderOpenStatus::kNothing;
  const ReaderOpenStatus status = OpenFile(path, prompter);
  // Only a successful open unties the session from an EXE, so Close will not rebuild one for this
  // file.
  if (status == ReaderOpenStatus::kOpened) {
    exe_path_.clear();
    extracted_path_.clear();
  }
  return status;
}

ReaderOpenStatus ReaderSession::OpenFile(const std::string& path, platform::Prompter& prompter) {
  current_.Clear();
  if (!store_.Create(path, Store::Mode::kOpen).ok()) {
    // A database locked by another program is told apart from any other open failure.
    const bool locked = store_.open_error() == Store::OpenError::kLocked;
    prompter.Inform(locked ? database::kFileHasBeenOpened : database::kOpenFailed);
    return locked ? ReaderOpenStatus::kHeldElsewhere : ReaderOpenStatus::kOpenFailed;
  }
  ReaderOpenStatus status = ReaderOpenStatus::kOpened;
  if (!storage::CheckDatabasePassword(store_, prompter, util::ReaderPasswordKey())) {
    status = ReaderOpenStatus::kRefused;
  } else if (!LoadTree(prompter)) {
    prompter.Inform(database::kOpenFailed);
    status = ReaderOpenStatus::kOpenFailed;
  }
  // On refusal or failure the file is closed and the tree replaced with an empty one, so no
  // earlier tree stays visible.
  if (status != ReaderOpenStatus::kOpened) {
    store_.CloseFile().IgnoreError();  // nothing was written
    tree_ = std::make_unique<database::ItemTree>();
    return status;
  }
  // Captions come from the tree, so bookmarks load only after LoadTree.
  bookmarks_.Load(store_, *tree_);
  return status;
}

bool ReaderSession::LoadTree(platform::Prompter& prompter) {
  // Without a complete header and a non-empty tree offsets block there is nothing to build a tree
  // from.
  if (!store_.header_complete() || store_.header().block_size(Header::kTreeOffsets) <= 0) {
    return false;
  }
  database::TreeLists lists;
  if (!store_.ReadTreeBlocks(&lists.offsets, &lists.text, &lists.ids)) return false;
  // The tree is built apart and shown only once it is complete.
  auto tree = std::make_unique<database::ItemTree>();
  database::TreeFromLists(lists, tree.get(), &prompter);
  tree_ = std::move(tree);
  return true;
}

ReaderCloseResult ReaderSession::Close() {
  ReaderCloseResult result;
  if (!store_.is_open()) return result;
  // The header image holds what the last writes changed (the item ID
  // counter among them): a database whose header could not be written is
  // not built into the EXE database.
  const Status closed = store_.CloseFile();
  current_.Clear();
  tree_ = std::make_unique<database::ItemTree>();
  bookmarks_.Reset();
  // For an EXE database the close error is reported instead through the rebuild message below.
  if (!closed.ok() && exe_path_.empty()) {
    result.failed = true;
    result.error = closed.ToString();
  }
  if (!exe_path_.empty() && !extracted_path_.empty() && changed_) {
    // A failed close is treated as a failed rebuild, so the EXE is not rebuilt from a file whose
    // header was not written.
    FileResult written = closed.ok()
                             ? RebuildExeDatabase(exe_path_, extracted_path_, OwnProgramFile())
                             : FileResult::Fail(closed.ToString());
    if (written.ok) {
      result.rebuilt = true;
    } else {
      result.failed = true;
      result.error = "The changes could not be written into '" + exe_path_ + "' (" +
                     written.error + "). They are kept in '" + extracted_path_ + "'.";
    }
    // The paths are cleared whether or not the rebuild worked; the message names where the changes
    // are kept.
    exe_path_.clear();
    extracted_path_.clear();
  }
  changed_ = false;
  return result;
}

ItemRecord ReaderSession::RecordOf(const database::TreeNode& node) {
  // An unreadable record becomes a default ItemRecord, so callers see no password, extension or
  // recycle-bin flag.
  return store_.ReadItemRecord(node.offset).value_or(ItemRecord());
}

bool ReaderSession::IsRecycleBin(const database::TreeNode& node) {
  return RecordOf(node).is_recycle_bin();
}

bool ReaderSession::HasItemPassword(const database::TreeNode& node) {
  return RecordOf(node).password_offset() > 0;
}

bool ReaderSession::CheckItemPassword(const database::TreeNode* node,
                                      platform::Prompter& prompter) {
  if (!node) return false;
  const ItemRecord buffer = RecordOf(*node);
  // A record with no password, or one whose text reads back empty, needs no password.
  if (buffer.password_size() == 0) return true;
  const std::string stored = store_.ReadText(buffer.password_offset(), buffer.password_size());
  if (stored.empty()) return true;
  const uint32_t key = util::ReaderPasswordKey();
  // Three wrong answers end in an error; a cancel stops at once.
  for (int attempt = 0; attempt < 3; ++attempt) {
    switch (storage::AskPassword(prompter, stored, key)) {
      case storage::PasswordAnswer::kCorrect: return true;
      case storage::PasswordAnswer::kCancelled: return false;
      case storage::PasswordAnswer::kWrong: break;
    }
  }
  prompter.Error(storage::kPasswordIncorrect);
  return false;
}

bool ReaderSession::ReadCurrent(const database::TreeNode& node) {
  // A record with damaged dates is shown all the same; writing it gives
  // it sound ones (or is refused).
  const std::optional<ItemRecord> read = store_.ReadItemRecord(node.offset);
  // On failure current_ is a default record, so later reads find no content or note.
  current_ = read.value_or(ItemRecord());
  return read.has_value();
}

bool ReaderSession::ReadContent(std::string* content) {
  content->clear();
  if (current().content_size() == 0) return false;
  return store_.ReadContent(current_, content, true);
}

bool ReaderSession::ReadNote(std::string* note) {
  note->clear();
  const ItemRecord& r = current();
  if (r.brief_size() == 0 || r.brief_offset() <= 0) return false;
  return store_.ReadBlock(r.brief_offset(), r.brief_size(), true, note);
}

std::string ReaderSession::ExtensionOf(const database::TreeNode& node) {
  return RecordOf(node).extension();
}

// An empty note skips encoding and the size check and is written as is.
CommitResult ReaderSession::CommitNote(std::string_view note) {
  commit_error_.clear();
  if (!note.empty()) {
    // The record keeps a note's size in 16 bits: a larger note is refused
    // rather than stored with a size that names only part of its block.
    std::string block;
    if (!storage::EncodeBlock(note, &block)) {
      commit_error_ = "The note could not be encoded for '" + store_.file_name() + "'.";
      return CommitResult::kFailed;
    }
    // Checked before changed_ is set, so a refused note leaves the session unmarked.
    if (block.size() > 0xffff) return CommitResult::kTooLarge;
  }
  // Set before the write, so even a failed write lets Close try to rebuild the EXE.
  changed_ = true;
  if (Status s = store_.WriteBrief(&current_, note); !s.ok()) return CommitFailed(s);
  return CommitResult::kWritten;
}

CommitResult ReaderSession::CommitText(std::string_view content) {
  commit_error_.clear();
  changed_ = true;
  if (Status s = store_.WriteContent(&current_, content); !s.ok()) return CommitFailed(s);
  return CommitResult::kWritten;
}

CommitResult ReaderSession::CommitFailed(const Status& cause) {
  // The system's reason when a system call failed; none when the store
  // itself refused (a damaged record).
  const int error = cause.system_error();
  // Example: "Cannot write to 'x.db': the database refused the write" when the store gives no
  // system error.
  commit_error_ = "Cannot write to '" + store_.file_name() + "': " +
                  (error != 0 ? std::string(std::strerror(error))
                              : std::string("the database refused the write"));
  return CommitResult::kFailed;
}

Status ReaderSession::ToggleBookmark(const database::TreeNode& node) {
  // Bookmarks live in the database file, so toggling one also counts as a change for the EXE
  // rebuild.
  changed_ = true;
  return bookmarks_.Toggle(store_, node);
}

Status ReaderSession::ClearBookmarks() {
  changed_ = true;
  return bookmarks_.ClearAll(store_);
}

}  // namespace core::reader
