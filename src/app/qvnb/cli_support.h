// cli_support.h
//
// What every qvnb command shares: the terminal prompter, opening a database
// with its checks and messages, the tree editor of the commands that change
// the item tree, closing a database as a window closes it, reporting a
// failure with its cause, and JSON output.

#ifndef QV_APP_QVNB_CLI_SUPPORT_H_
#define QV_APP_QVNB_CLI_SUPPORT_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/qvnb/command.h"
#include "app/qvnb/settings_access.h"
#include "core/base/status.h"
#include "core/database/database_session.h"
#include "core/database/icon_names.h"
#include "core/database/item_operations.h"
#include "core/database/item_tree.h"
#include "core/platform/prompter.h"
#include "core/storage/store.h"

namespace qvnb {

// Answers the core's questions on the terminal. Messages go to standard
// error, a failure's message followed by its cause ("qvnb: Operation
// failure: cannot write /x.qvnb: No space left on device"). A password
// given with --password answers every password prompt;
// otherwise the prompt is read from /dev/tty without echo, and without a
// terminal the answer is empty (always wrong), so the flow ends with its own
// message instead of waiting.
class TerminalPrompter : public core::platform::Prompter {
 public:
  explicit TerminalPrompter(std::optional<std::string> password) : password_(std::move(password)) {}
  void Inform(std::string_view message) override;
  void Error(std::string_view message) override;
  void ReportFailure(std::string_view message, const core::Status& cause) override;
  core::platform::Answer Ask(std::string_view question, bool with_cancel) override;
  std::optional<std::string> AskPassword(std::string_view caption) override;

 private:
  std::optional<std::string> password_;
};

// The terminal prompter, except that with --yes every question is answered
// Yes (the question is still shown on standard error, for the record).
class EditPrompter : public core::platform::Prompter {
 public:
  EditPrompter(core::platform::Prompter& terminal, bool yes) : terminal_(terminal), yes_(yes) {}
  void Inform(std::string_view message) override { terminal_.Inform(message); }
  void Error(std::string_view message) override { terminal_.Error(message); }
  void ReportFailure(std::string_view message, const core::Status& cause) override {
    terminal_.ReportFailure(message, cause);
  }
  core::platform::Answer Ask(std::string_view question, bool with_cancel) override;
  std::optional<std::string> AskPassword(std::string_view caption) override {
    return terminal_.AskPassword(caption);
  }

 private:
  core::platform::Prompter& terminal_;
  bool yes_;
};

// An open database: the same session a database window holds.
struct Database {
  core::database::DatabaseSession session;
  core::storage::Store& store;
  core::database::ItemTree& tree;
  std::unique_ptr<TerminalPrompter> prompter;
  std::string path;

  Database() : store(session.store()), tree(session.tree()) {}
};

// The index folder qvnb uses: --index-dir, else the desktop program's.
std::string IndexDirFor(const Args& args);
// The session options qvnb uses (index folder, password key, new IDs).
core::database::SessionOptions SessionOptionsFor(const Args& args, bool read_only);

enum class Access { kInspect, kChange };
// Opens an existing database with its lock, its checks and its tree, as the
// desktop program does. kInspect never writes to the file. On failure prints
// one line on standard error and returns null.
std::unique_ptr<Database> OpenDatabase(const Args& args, const std::string& path,
                                       Access access = Access::kInspect);

// The usage check every command starts with: true when the number of
// positional arguments lies in [min, max]; otherwise prints "qvnb: usage"
// and returns false.
bool PositionalCountFits(const Args& args, size_t min, size_t max, const std::string& usage);
// The usage check, then FILE (the first positional argument) opened; null
// (message printed) when either fails.
std::unique_ptr<Database> OpenFileArgument(const Args& args, size_t min, size_t max,
                                           const std::string& usage,
                                           Access access = Access::kInspect);

// FILE opened for reading with the item of the ID argument (the second
// positional argument) found and unlocked, after the usage check. node is
// null (message printed) when any of it fails.
struct ItemReading {
  std::unique_ptr<Database> db;
  core::database::TreeNode* node = nullptr;
  explicit operator bool() const { return node != nullptr; }
};
ItemReading ReadItemArgument(const Args& args, size_t min, size_t max, const std::string& usage);

// Asks for the item's password when it has one; false (message printed)
// when it was not given correctly.
bool UnlockItem(Database& db, const core::database::TreeNode& node);
// True when node or one of its ancestors carries an item password.
bool BranchProtected(Database& db, const core::database::TreeNode& node);

// Parses an item ID argument; prints a message and returns nullopt when bad.
std::optional<int32_t> ParseItemId(const std::string& text);
// The node with that item ID; prints "No item with ID N." when missing.
core::database::TreeNode* FindItem(Database& db, int32_t item_id);

// A JSON string literal of text (bytes that are not UTF-8 are shown through
// the legacy code page).
std::string JsonString(std::string_view text);

// A JSON array of objects on standard output as the list commands print
// it: "[", each object on a line of its own after indent, then "]" on a
// line of its own ("[]" when empty):
//
//   JsonArray array(" ");
//   array.Next() << "{\"index\": 1}";
//   array.End();
class JsonArray {
 public:
  explicit JsonArray(std::string indent);
  // Starts the next object; the caller writes it.
  std::ostream& Next();
  void End();

 private:
  std::string indent_;
  bool any_ = false;
};

// Prints "qvnb: message" on standard error and returns 1; with a cause
// that is not ok, "qvnb: message: cause" (a message of several lines is
// followed by "qvnb: cause").
int Fail(const std::string& message);
int Fail(const std::string& message, const core::Status& cause);

// ---- Commands that change the database ----------------------------------------

// The names file of the icon library in the user's data folders (the
// pictures belong to the desktop program; qvnb needs only the numbers).
// Without the desktop program's data the fixed pictures' names stand in.
std::unique_ptr<core::database::IconNames> UserIconNames();

// An open database with the tree editor a database window would hold.
struct EditSession {
  std::unique_ptr<Database> db;
  std::unique_ptr<EditPrompter> prompter;
  std::unique_ptr<core::database::IconNames> icons;
  std::unique_ptr<core::database::TreeEditor> editor;
};

// Opens FILE for changing; null (message printed) when it cannot be opened.
std::unique_ptr<EditSession> OpenForEditing(const Args& args, const std::string& path);
// The usage check, then FILE (the first positional argument) opened for
// changing; null (message printed) when either fails.
std::unique_ptr<EditSession> EditFileArgument(const Args& args, size_t min, size_t max,
                                              const std::string& usage);

// FILE opened for changing with the item of the ID argument (the second
// positional argument) found and unlocked, after the usage check: the
// start of every command that changes one item. node is null (message
// printed) when any of it fails.
struct ItemEditing {
  std::unique_ptr<EditSession> session;
  core::database::TreeNode* node = nullptr;
  explicit operator bool() const { return node != nullptr; }
};
ItemEditing EditItemArgument(const Args& args, size_t min, size_t max, const std::string& usage);

// Closes the database as a window closes: the tree index when it changed,
// then the closing sequence. 0, or 1 after kOperationFailure with the
// cause of the first write that failed.
int CloseAfterEditing(Database& db);
// CloseAfterEditing; when it succeeded, prints done (a line or more) on
// standard output and returns status. The exit status.
int FinishEditing(Database& db, const std::string& done, int status = 0);
// The same with one line of done per entry.
int FinishEditing(Database& db, const std::vector<std::string>& done, int status = 0);

// The node with the given ID argument, unlocked (every protected node on
// the way down asks for its password); null with a message printed.
core::database::TreeNode* UnlockedItem(Database& db, const std::string& id_text);

// "ID 12 "Title"" for messages.
std::string Describe(const core::database::TreeNode& node);

}  // namespace qvnb

#endif  // QV_APP_QVNB_CLI_SUPPORT_H_
