// cmd_new.cc
//
// qvnb new: creates a database as the "Create Database" command does.

#include <unistd.h>

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/platform/atomic_file.h"
#include "core/platform/exclusive_file.h"
#include "core/platform/file_faults.h"

namespace qvnb {
namespace {

using core::database::StoredIconIndex;

// Lowercases ASCII letters only; all other bytes stay unchanged.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

int Run(const Args& args) {
  if (args.positional().size() != 1) return Fail("usage: qvnb new [--force] FILE");
  std::string path = args.positional()[0];
  // As the "Create Database" dialog does: ".qvnb" unless the name has it.
  if (Lower(path).find(".qvnb") == std::string::npos) path += ".qvnb";
  // An existing file is removed before the session creates the new one. This needs --force, and
  // the file must not be locked.
  if (core::platform::FileExists(path)) {
    if (!args.Flag("--force")) {
      return Fail("File '" + path + "' already exists; --force overwrites it.");
    }
    if (core::platform::FileLocked(path)) return Fail("Cannot overwrite the opened database.");
    if (!core::platform::RemoveFile(path)) return Fail("Cannot overwrite '" + path + "'.");
  }

  Database db;
  db.path = path;
  db.prompter = std::make_unique<TerminalPrompter>(std::nullopt);
  auto icons = UserIconNames();
  core::database::SessionOptions options = SessionOptionsFor(args, false);
  // The stored icon indices for the categories root and the recycle bin are looked up in the
  // user's icon names.
  options.categories_icon = StoredIconIndex(icons.get(), core::database::kIconLabelFolder);
  options.bin_icon = StoredIconIndex(icons.get(), core::database::kIconEmptyBin);
  core::Status cause;
  if (db.session.Open(path, options, *db.prompter, &cause) !=
      core::database::OpenStatus::kOpened) {
    // "Open failed" was shown; the cause follows when a write failed.
    return cause.ok() ? 1 : Fail(cause.ToString());
  }
  const std::string id = db.session.database_id();
  // The new Database ID is read from the session right after it is opened, for the message.
  return FinishEditing(db, "Created " + path + " (Database ID " + id + ")");
}

const CommandRegistrar kRegistrar({
    "new",
    "create a new database",
    "Usage: qvnb new [--force] [--index-dir DIR] FILE\n\n"
    "Creates a database with its fixed top (\"Custom Categories\" and the\n"
    "\"Recycle Bin\") as the desktop program's \"Create Database\" does.\n"
    "\".qvnb\" is appended unless the name already contains it. An existing\n"
    "file is refused unless --force is given (a database open elsewhere is\n"
    "never overwritten).\n",
    {},
    {"--force"},
    Run,
});

}  // namespace
}  // namespace qvnb
