// shell_helpers.h
//
// Opening files and addresses, starting programs with a file, and asking
// which programs open an extension. Everything goes through the current
// platform::Shell (platform/shell.h), so tests can substitute a recording
// shell.
//
// Thread safety: as the current Shell.

#ifndef QV_CORE_UTIL_SHELL_HELPERS_H_
#define QV_CORE_UTIL_SHELL_HELPERS_H_

#include <string>
#include <vector>

namespace core::util {

// Opens a file, folder or address with the user's default program.
bool ShellOpen(const std::string& target);

// Starts program with the file as its only argument.
bool StartProgramWith(const std::string& program, const std::string& file);

// The programs offered for the extension (".htm"), default first, as full
// executable paths; a program that cannot be resolved keeps its place as an
// empty entry.
std::vector<std::string> OpenWithPrograms(const std::string& extension);

// True when an installed program opens files with this extension (".pdf").
// Names without a leading "." are never extension keys: false.
bool ClassKeyExists(const std::string& name);

// Associates the extension (".qvnb": with its ".", at most 10 characters)
// with the running program, described by description. Does nothing for an
// extension without "." or longer than 10 characters.
bool RegisterFileType(const std::string& extension, const std::string& description);

}  // namespace core::util

#endif  // QV_CORE_UTIL_SHELL_HELPERS_H_
