// shell_helpers.cc
//
// Thin wrappers over the current Shell.

#include "core/util/shell_helpers.h"

#include "core/platform/shell.h"
#include "core/util/paths.h"

namespace core::util {

// Returns whatever the current shell reports for the open.
bool ShellOpen(const std::string& target) { return platform::CurrentShell().Open(target); }

bool StartProgramWith(const std::string& program, const std::string& file) {
  // The file is passed as a one-element argument list.
  return platform::CurrentShell().StartProgram(program, {file});
}

std::vector<std::string> OpenWithPrograms(const std::string& extension) {
  return platform::CurrentShell().OpenWithPrograms(extension);
}

bool ClassKeyExists(const std::string& name) {
  // The name must be "." plus at least one character, so "." alone and "pdf" are rejected without
  // asking the shell.
  if (name.size() < 2 || name[0] != '.') return false;
  return platform::CurrentShell().HasAssociatedProgram(name);
}

bool RegisterFileType(const std::string& extension, const std::string& description) {
  // The "." may be anywhere in the name, so "a.b" passes; ".qvnb" is 5 characters and passes.
  if (extension.find('.') == std::string::npos || extension.size() > 10) return false;
  std::string program = AppFile();
  // Without the running program's path there is nothing to associate, so the shell is never
  // called.
  if (program.empty()) return false;
  return platform::CurrentShell().RegisterFileType(extension, description, program);
}

}  // namespace core::util
