// cmd_passwd.cc
//
// qvnb passwd: sets, changes or removes the database password or an item's
// password, as the "Set Password" form does: the old password is verified
// first, the new one is typed twice, an empty new password removes it.

#include <unistd.h>

#include <iostream>

#include "app/qvnb/edit_support.h"
#include "core/storage/password.h"

namespace qvnb {
namespace {

using core::storage::PasswordChange;
using core::storage::Store;

// A password from an option ("-" reads one line of standard input), else
// typed on the terminal without echo. nullopt (message printed) when there
// is neither.
std::optional<std::string> Secret(const Args& args, const char* option, const char* caption) {
  if (auto given = args.Option(option)) {
    if (*given != "-") return *given;
    std::string line;
    if (!std::getline(std::cin, line)) {
      Fail(std::string("No line on standard input for ") + option + ".");
      return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  if (!isatty(STDIN_FILENO)) {
    Fail(std::string("No terminal to type the password on; give ") + option + ".");
    return std::nullopt;
  }
  TerminalPrompter terminal(std::nullopt);
  return terminal.AskPassword(caption);
}

int Run(const Args& args) {
  const auto& pos = args.positional();
  if (pos.empty() || pos.size() > 2) {
    return Fail("usage: qvnb passwd FILE [ID] [--old TEXT] [--new TEXT]");
  }
  auto db = OpenDatabase(args, pos[0], Access::kChange);
  if (!db) return 1;
  const uint32_t key = db->session.password_key();
  core::database::TreeNode* node = nullptr;
  std::string stored;
  if (pos.size() == 2) {
    auto id = ParseItemId(pos[1]);
    if (!id) return 2;
    node = FindItem(*db, *id);
    if (!node) return 1;
    // The protected items above it open first, as on the way down the tree.
    for (auto* p = node->ParentNode(); p; p = p->ParentNode()) {
      if (!core::storage::CheckItemPassword(db->store, p->offset, *db->prompter, key)) return 1;
    }
    if (!db->store.ReadItem(Store::Slot::kCurrent, node->offset) &&
        db->store.item(Store::Slot::kCurrent).own_offset() != node->offset) {
      return Fail("Reading data error");
    }
    stored = core::storage::StoredItemPassword(db->store);
  } else {
    stored = core::storage::StoredDatabasePassword(db->store);
  }

  PasswordChange change(stored, key);
  if (change.has_old()) {
    auto old = Secret(args, "--old", "Old Password");
    if (!old) return 1;
    change.SetOld(*old);
    if (!change.verified()) return Fail(core::storage::kPasswordIncorrect);
  }
  if (args.Option("--new")) {
    auto typed = Secret(args, "--new", "New Password");
    if (!typed) return 1;
    change.SetNew(*typed);
    change.SetAgain(*typed);
  } else {
    auto typed = Secret(args, "--new", "New Password");
    if (!typed) return 1;
    auto again = Secret(args, "--new", "Type Again");
    if (!again) return 1;
    change.SetNew(*typed);
    change.SetAgain(*again);
    if (!change.ok_enabled()) return Fail("The two passwords differ; nothing changed.");
  }
  const std::string& fresh = change.new_password();
  const bool applied = node ? core::storage::ApplyItemPassword(db->store, fresh, key)
                            : core::storage::ApplyDatabasePassword(db->store, fresh, key);
  if (!applied) return Fail("The password is too long to be stored; nothing changed.");
  const std::string whose = node ? "The password of item " + Describe(*node) : "The database password";
  if (int status = CloseAfterEditing(*db); status != 0) return status;
  std::cout << whose << (fresh.empty() ? (stored.empty() ? " stays unset" : " was removed")
                                       : (stored.empty() ? " was set" : " was changed"))
            << "\n";
  return 0;
}

const CommandRegistrar kRegistrar({
    "passwd",
    "set, change or remove the database or an item password",
    "Usage: qvnb passwd [--index-dir DIR] [--password TEXT] FILE [ID]\n"
    "                   [--old TEXT] [--new TEXT]\n\n"
    "Without ID works on the database password, with ID on that item's\n"
    "password. A stored password must be given first (--old, or typed); the\n"
    "new one is typed twice, or given with --new. An empty new password\n"
    "removes the password. A value \"-\" reads the password from a line of\n"
    "standard input (old first, then new), which keeps it out of the process\n"
    "list. --password opens a protected database or the protected items above\n"
    "ID.\n",
    {"--old", "--new"},
    {},
    Run,
});

}  // namespace
}  // namespace qvnb
