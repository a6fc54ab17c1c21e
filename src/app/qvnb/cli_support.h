// cli_support.h
//
// What every qvnb command shares: the terminal prompter, opening a database
// with its checks and messages, and JSON output.

#ifndef QV_APP_QVNB_CLI_SUPPORT_H_
#define QV_APP_QVNB_CLI_SUPPORT_H_

#include <memory>
#include <optional>
#include <string>

#include "app/qvnb/command.h"
#include "app/qvnb/settings_access.h"
#include "core/database/database_session.h"
#include "core/database/item_tree.h"
#include "core/platform/prompter.h"
#include "core/storage/store.h"

namespace qvnb {

// Answers the core's questions on the terminal. Messages go to standard
// error. A password given with --password answers every password prompt;
// otherwise the prompt is read from /dev/tty without echo, and without a
// terminal the answer is empty (always wrong), so the flow ends with its own
// message instead of waiting.
class TerminalPrompter : public core::platform::Prompter {
 public:
  explicit TerminalPrompter(std::optional<std::string> password) : password_(std::move(password)) {}
  void Inform(std::string_view message) override;
  void Error(std::string_view message) override;
  core::platform::Answer Ask(std::string_view question, bool with_cancel) override;
  std::optional<std::string> AskPassword(std::string_view caption) override;

 private:
  std::optional<std::string> password_;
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

// Prints "qvnb: message" on standard error and returns 1.
int Fail(const std::string& message);

}  // namespace qvnb

#endif  // QV_APP_QVNB_CLI_SUPPORT_H_
