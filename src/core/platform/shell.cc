// shell.cc
//
// The real shell over xdg-open, posix_spawn and the MIME database.

#include "core/platform/shell.h"

#include <atomic>

#include "core/platform/file_type_registration.h"
#include "core/platform/mime_database.h"
#include "core/platform/process.h"

namespace core::platform {

namespace {

// Null means the SystemShell; the pointer is set and read atomically, but the shell it points to
// belongs to whoever called SetCurrentShell.
std::atomic<Shell*> g_current_shell{nullptr};

// Built anew on each call from the current environment, so SystemShell keeps no state between
// calls.
MimeDatabase SystemMimeDatabase() { return MimeDatabase(XdgEnvironment::FromEnvironment()); }

}  // namespace

bool Shell::HasAssociatedProgram(const std::string& extension) {
  // A default desktop entry id is enough; otherwise any offered program whose executable was found
  // counts, and empty entries are skipped.
  if (!DefaultAppForExtension(extension).empty()) return true;
  for (const std::string& program : OpenWithPrograms(extension)) {
    if (!program.empty()) return true;
  }
  return false;
}

bool SystemShell::Open(const std::string& target) {
  if (target.empty()) return false;
  // A target starting with "-" would be read as an option by the opener.
  std::string arg = target[0] == '-' ? "./" + target : target;
  // xdg-open is tried first and "gio open" second; false when neither is found.
  if (!FindProgram("xdg-open").empty()) return SpawnDetached({"xdg-open", arg});
  if (!FindProgram("gio").empty()) return SpawnDetached({"gio", "open", arg});
  return false;
}

bool SystemShell::StartProgram(const std::string& program, const std::vector<std::string>& args) {
  if (program.empty()) return false;
  std::vector<std::string> argv;
  argv.reserve(args.size() + 1);
  // The program is also argv[0], followed by args unchanged.
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  return SpawnDetached(argv);
}

std::string SystemShell::MimeTypeForExtension(const std::string& extension) {
  return SystemMimeDatabase().MimeTypeForExtension(extension);
}

std::string SystemShell::DefaultAppForExtension(const std::string& extension) {
  MimeDatabase db = SystemMimeDatabase();
  return db.DefaultApplicationForType(db.MimeTypeForExtension(extension));
}

std::vector<std::string> SystemShell::OpenWithPrograms(const std::string& extension) {
  MimeDatabase db = SystemMimeDatabase();
  std::vector<std::string> programs;
  for (const std::string& id : db.ApplicationsForType(db.MimeTypeForExtension(extension))) {
    DesktopEntry entry;
    std::string program;
    // A missing desktop entry or executable leaves program empty, and it is still pushed so
    // positions match ApplicationsForType.
    if (db.FindDesktopEntry(id, &entry)) program = FindProgram(entry.exec.front());
    programs.push_back(program);
  }
  return programs;
}

bool SystemShell::RegisterFileType(const std::string& extension, const std::string& description,
                                   const std::string& program) {
  return RegisterFileTypeIn(XdgEnvironment::FromEnvironment(), extension, description, program,
                            /*run_tools=*/true);
}

Shell& CurrentShell() {
  // Constructed on the first call and returned whenever no shell has been set.
  static SystemShell system_shell;
  Shell* shell = g_current_shell.load();
  return shell != nullptr ? *shell : system_shell;
}

// exchange returns the previous shell in the same atomic step.
Shell* SetCurrentShell(Shell* shell) { return g_current_shell.exchange(shell); }

}  // namespace core::platform
