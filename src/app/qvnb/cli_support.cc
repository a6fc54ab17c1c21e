// cli_support.cc
//
// Terminal prompts, opening databases and JSON output for qvnb.

#include "app/qvnb/cli_support.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "app/qvnb/settings_access.h"
#include "core/base/messages.h"
#include "core/platform/atomic_file.h"
#include "core/storage/password.h"
#include "core/util/data_folders.h"
#include "core/util/settings.h"

namespace qvnb {

using core::storage::Store;

namespace {

std::optional<std::string> ReadHiddenLine(const std::string& prompt) {
  FILE* tty = std::fopen("/dev/tty", "r+");
  if (!tty) return std::nullopt;
  std::fputs(prompt.c_str(), tty);
  std::fflush(tty);
  int fd = fileno(tty);
  termios old_mode{};
  bool restore = tcgetattr(fd, &old_mode) == 0;
  if (restore) {
    termios quiet = old_mode;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // Echo is turned off, and later restored, only when the terminal attributes could be read;
    // otherwise the line is read with echo left as it was. TCSAFLUSH drops any input typed before
    // the change, so keys pressed ahead of the prompt do not become part of the password.
    tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  std::string line;
  int c;
  bool got_any = false;
  // Reading stops at a newline or at end of input; the newline itself is not stored in the line.
  while ((c = std::fgetc(tty)) != EOF && c != '\n') {
    got_any = true;
    line += static_cast<char>(c);
  }
  // Echo is restored before the newline is printed; the newline is written because the user's
  // Enter was not echoed.
  if (restore) tcsetattr(fd, TCSAFLUSH, &old_mode);
  std::fputs("\n", tty);
  std::fclose(tty);
  // Only end of input with nothing typed gives nullopt; pressing Enter on an empty line returns
  // "", and "abc" followed by end of input returns "abc".
  if (c == EOF && !got_any) return std::nullopt;
  return line;
}

}  // namespace

// Inform and Error write the same way: one line on standard error with the "qvnb: " prefix.
void TerminalPrompter::Inform(std::string_view message) {
  std::cerr << "qvnb: " << message << "\n";
}

void TerminalPrompter::Error(std::string_view message) {
  std::cerr << "qvnb: " << message << "\n";
}

// Goes through Fail so the cause is joined to the message by Fail's rules; Fail's return value of
// 1 is dropped here.
void TerminalPrompter::ReportFailure(std::string_view message, const core::Status& cause) {
  Fail(std::string(message), cause);
}

core::platform::Answer EditPrompter::Ask(std::string_view question, bool with_cancel) {
  // With --yes the question is echoed to standard error followed by " yes" and answered kYes
  // without touching the terminal, whether or not cancel is offered.
  if (!yes_) return terminal_.Ask(question, with_cancel);
  std::cerr << "qvnb: " << question << " yes\n";
  return core::platform::Answer::kYes;
}

core::platform::Answer TerminalPrompter::Ask(std::string_view question, bool with_cancel) {
  FILE* tty = std::fopen("/dev/tty", "r+");
  // Without a terminal the answer is kCancel when cancel is offered, else kNo.
  if (!tty) return with_cancel ? core::platform::Answer::kCancel : core::platform::Answer::kNo;
  std::fprintf(tty, "%.*s %s ", static_cast<int>(question.size()), question.data(),
               with_cancel ? "[y/n/c]" : "[y/n]");
  std::fflush(tty);
  // Only the first character decides: "y" or "Yes" gives kYes, "c" gives kCancel when offered, and
  // anything else, including an empty line, gives kNo. End of input counts as kCancel only when
  // cancel is offered.
  int c = std::fgetc(tty);
  std::fclose(tty);
  if (c == 'y' || c == 'Y') return core::platform::Answer::kYes;
  if (with_cancel && (c == 'c' || c == 'C' || c == EOF)) return core::platform::Answer::kCancel;
  return core::platform::Answer::kNo;
}

std::optional<std::string> TerminalPrompter::AskPassword(std::string_view caption) {
  // A --password value answers every prompt, including each protected item asked for in turn by
  // UnlockItem.
  if (password_) return password_;
  if (!isatty(STDIN_FILENO)) return std::string();  // cannot prompt: an empty answer is wrong
  std::optional<std::string> typed = ReadHiddenLine(std::string(caption) + ": ");
  // End of input on the terminal also becomes an empty string, so AskPassword never returns
  // nullopt.
  return typed ? typed : std::string();
}

std::string IndexDirFor(const Args& args) {
  if (auto dir = args.Option("--index-dir")) {
    std::string d = *dir;
    // A trailing slash is added, so "--index-dir /tmp/idx" becomes "/tmp/idx/". An empty value
    // stays empty.
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
  }
  return DefaultIndexDir();
}

int Fail(const std::string& message) {
  std::cerr << "qvnb: " << message << "\n";
  return 1;
}

int Fail(const std::string& message, const core::Status& cause) {
  // An ok or cancelled cause adds nothing, and only the message is printed.
  if (cause.ok() || cause.IsCancelled()) return Fail(message);
  // A message of several lines keeps its shape; the cause follows it.
  if (message.find('\n') != std::string::npos) {
    Fail(message);
    // Each part gets its own "qvnb: " prefix; the result is 1, as with the single-line form.
    return Fail(cause.ToString());
  }
  return Fail(message + ": " + cause.ToString());
}

core::database::SessionOptions SessionOptionsFor(const Args& args, bool read_only) {
  core::database::SessionOptions options;
  options.index_dir = IndexDirFor(args);
  options.password_key = PasswordKey();
  options.read_only = read_only;
  options.new_database_id = NewDatabaseId;
  // A read-only open (Access::kInspect) leaves auto_backup and backup_folder unset. The lambdas
  // read the settings only when they are called, not when the options are built.
  if (!read_only) {
    // Closing makes the AutoBackup copy as the desktop program does.
    options.auto_backup = [] { return core::util::AutoBackup(); };
    options.backup_folder = [] { return core::util::BackupFolder(); };
  }
  return options;
}

std::unique_ptr<Database> OpenDatabase(const Args& args, const std::string& given_path,
                                       Access access) {
  // The stored path of a database is its full path.
  const std::string path = core::database::AbsolutePath(given_path);
  auto db = std::make_unique<Database>();
  db->path = path;
  // The prompter is made before the existence check so the Database owns it. Open takes it by
  // reference.
  db->prompter = std::make_unique<TerminalPrompter>(args.Option("--password"));
  // The check uses the absolute path, so the message names the full path.
  if (!core::platform::FileExists(path)) {
    Fail("File '" + path + "' does not exist.");
    return nullptr;
  }
  // Only kInspect opens read-only; kChange opens the file for writing with the backup callbacks.
  const auto status = db->session.Open(path, SessionOptionsFor(args, access == Access::kInspect),
                                       *db->prompter);
  // The session has shown its own message (through the prompter).
  if (status != core::database::OpenStatus::kOpened) return nullptr;
  return db;
}

bool PositionalCountFits(const Args& args, size_t min, size_t max, const std::string& usage) {
  const size_t count = args.positional().size();
  // Both bounds are inclusive; callers pass SIZE_MAX as max to leave the count open.
  if (count >= min && count <= max) return true;
  Fail(usage);
  return false;
}

std::unique_ptr<Database> OpenFileArgument(const Args& args, size_t min, size_t max,
                                           const std::string& usage, Access access) {
  if (!PositionalCountFits(args, min, max, usage)) return nullptr;
  return OpenDatabase(args, args.positional()[0], access);
}

ItemReading ReadItemArgument(const Args& args, size_t min, size_t max, const std::string& usage) {
  ItemReading reading;
  reading.db = OpenFileArgument(args, min, max, usage);
  // The ID comes from the second positional argument. On any failure node stays null even when db
  // is set, and operator bool looks only at node.
  if (reading.db) reading.node = UnlockedItem(*reading.db, args.positional()[1]);
  return reading;
}

bool BranchProtected(Database& db, const core::database::TreeNode& node) {
  // Walks from node up to the root through ParentNode and stops at the first node that has an item
  // password.
  for (const core::database::TreeNode* n = &node; n; n = n->ParentNode()) {
    if (core::storage::HasItemPassword(db.store, n->offset)) return true;
  }
  return false;
}

bool UnlockItem(Database& db, const core::database::TreeNode& node) {
  // Every protected node on the way down asks for its own password.
  std::vector<const core::database::TreeNode*> chain;
  for (const core::database::TreeNode* n = &node; n; n = n->ParentNode()) chain.push_back(n);
  // The chain is gathered from node upward, then checked in reverse, root first. For A > B > C
  // with A and C protected, A's password is asked before C's. The first wrong answer stops the
  // walk.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!core::storage::CheckItemPassword(db.store, (*it)->offset, *db.prompter,
                                          db.session.password_key())) {
      return false;
    }
  }
  return true;
}

std::optional<int32_t> ParseItemId(const std::string& text) {
  try {
    size_t used = 0;
    // stoll skips leading whitespace and accepts a sign, so " 12" and "+12" parse. Requiring used
    // to equal the length rejects "12x". No digits, or a value outside long long, throws and is
    // caught below.
    long long v = std::stoll(text, &used);
    if (used == text.size() && v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
  } catch (...) {
  }
  // Every rejection path reaches this message: an exception, trailing characters, or a value
  // outside the int32_t range.
  Fail("'" + text + "' is not an item ID.");
  return std::nullopt;
}

core::database::TreeNode* FindItem(Database& db, int32_t item_id) {
  core::database::TreeNode* node = db.tree.FindById(item_id);
  // The message is printed here, so callers only test for null.
  if (!node) Fail("No item with ID " + std::to_string(item_id) + ".");
  return node;
}

// ---- Commands that change the database ----------------------------------------

std::unique_ptr<core::database::IconNames> UserIconNames() {
  // Names are looked up in the user data path and the application data path; kFixedIconNames serve
  // as the fallback.
  auto icons = std::make_unique<core::database::IconNames>(core::util::MyDataPath(),
                                                           core::util::AppDataPath());
  icons->set_fallback_names(core::database::kFixedIconNames);
  return icons;
}

std::unique_ptr<EditSession> OpenForEditing(const Args& args, const std::string& path) {
  // The database is opened first because EditPrompter wraps its TerminalPrompter by reference, and
  // the editor takes the session, that prompter and the icons. Members are destroyed in reverse
  // order: editor, icons, prompter, db. So the editor goes before everything it refers to.
  auto s = std::make_unique<EditSession>();
  s->db = OpenDatabase(args, path, Access::kChange);
  if (!s->db) return nullptr;
  s->prompter = std::make_unique<EditPrompter>(*s->db->prompter, args.Flag("--yes"));
  s->icons = UserIconNames();
  s->editor = std::make_unique<core::database::TreeEditor>(s->db->session, *s->prompter,
                                                           s->icons.get());
  s->editor->LoadCategoryBox();
  return s;
}

std::unique_ptr<EditSession> EditFileArgument(const Args& args, size_t min, size_t max,
                                              const std::string& usage) {
  if (!PositionalCountFits(args, min, max, usage)) return nullptr;
  return OpenForEditing(args, args.positional()[0]);
}

ItemEditing EditItemArgument(const Args& args, size_t min, size_t max, const std::string& usage) {
  ItemEditing editing;
  editing.session = EditFileArgument(args, min, max, usage);
  // As in ReadItemArgument: session may be set while node is null, and operator bool looks only at
  // node.
  if (editing.session) editing.node = UnlockedItem(*editing.session->db, args.positional()[1]);
  return editing;
}

int CloseAfterEditing(Database& db) {
  core::Status cause;
  // The tree is saved only when the store reports a change. Close still runs after a failed
  // SaveTree.
  if (db.store.tree_changed()) cause = db.session.SaveTree(db.prompter.get());
  core::Status closed;
  db.session.Close(db.prompter.get(), &closed);
  // The closing status is merged into the save status; the result is 0 only when both are ok.
  cause.Update(closed);
  return cause.ok() ? 0 : Fail(core::kOperationFailure, cause);
}

int FinishEditing(Database& db, const std::string& done, int status) {
  return FinishEditing(db, std::vector<std::string>{done}, status);
}

int FinishEditing(Database& db, const std::vector<std::string>& done, int status) {
  // The done lines are printed only after a successful close. Otherwise status comes back
  // unchanged, for example 1 when some paths failed but others were added.
  if (int closed = CloseAfterEditing(db); closed != 0) return closed;
  for (const std::string& line : done) std::cout << line << "\n";
  return status;
}

core::database::TreeNode* UnlockedItem(Database& db, const std::string& id_text) {
  auto id = ParseItemId(id_text);
  if (!id) return nullptr;
  core::database::TreeNode* node = FindItem(db, *id);
  // UnlockItem asks for every protected password on the path from the root down to this node.
  if (!node || !UnlockItem(db, *node)) return nullptr;
  return node;
}

std::string Describe(const core::database::TreeNode& node) {
  // For item 12 titled Notes this gives: ID 12 "Notes". The title is not escaped.
  return "ID " + std::to_string(node.item_id) + " \"" + DisplayText(node.title) + "\"";
}

std::string JsonString(std::string_view text) {
  // DisplayText is applied before escaping; bytes 0x80 and above pass through unchanged.
  const std::string shown = DisplayText(text);
  std::string out = "\"";
  for (unsigned char c : shown) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += "\"";
  return out;
}

// The constructor writes "[" at once, so End must be called to close the array.
JsonArray::JsonArray(std::string indent) : indent_(std::move(indent)) { std::cout << "["; }

std::ostream& JsonArray::Next() {
  // Every object but the first is preceded by a comma. Two objects print "[\n {a},\n {b}\n]\n",
  // and none prints "[]\n".
  std::cout << (any_ ? ",\n" : "\n") << indent_;
  any_ = true;
  return std::cout;
}

void JsonArray::End() { std::cout << (any_ ? "\n]\n" : "]\n"); }

}  // namespace qvnb
