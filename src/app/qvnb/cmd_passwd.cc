// cmd_passwd.cc
//
// qvnb passwd: sets, changes or removes the database password or an item's
// password, as the "Set Password" form does: the old password is verified
// first, the new one is typed twice, an empty new password removes it.

#include <unistd.h>

#include <iostream>

#include "app/qvnb/cli_support.h"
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
  auto db = OpenFileArgument(args, 1, 2, "usage: qvnb passwd FILE [ID] [--old TEXT] [--new TEXT]",
                             Access::kChange);
  if (!db) return 1;
  const auto& pos = args.positional();
  const uint32_t key = db->session.password_key();
  core::database::TreeNode* node = nullptr;
  std::optional<core::storage::ItemRecord> record;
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
    // A record with damaged dates is still the item's when it names its
    // own offset.
    record = db->store.ReadItemRecord(node->offset);
    if (!record ||
        (!core::storage::CreatedDateValid(*record) && record->own_offset() != node->offset)) {
      return Fail(core::kReadingDataError);
    }
    stored = core::storage::StoredItemPassword(db->store, *record);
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
  const core::Status applied =
      node ? core::storage::ApplyItemPassword(db->store, &*record, fresh, key)
           : core::storage::ApplyDatabasePassword(db->store, fresh, key);
  if (applied.IsRefused()) return Fail("The password is too long to be stored; nothing changed.");
  if (!applied.ok()) return Fail(core::kOperationFailure, applied);
  const std::string whose = node ? "The password of item " + Describe(*node) : "The database password";
  return FinishEditing(*db, whose + (fresh.empty() ? (stored.empty() ? " stays unset" : " was removed")
                                                   : (stored.empty() ? " was set" : " was changed")));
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
