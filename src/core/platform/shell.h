// shell.h
//
// The desktop shell as the programs see it: open a file or address with its
// program, start a program with arguments, ask which program opens an
// extension, and register the database file type. One small interface so
// tests can check what would have been opened without opening anything
// (they substitute a recording shell); SystemShell is the real one.
//
// Extensions are given with their leading "." (".pdf"); letter case is
// ignored. Programs are always started from argument vectors, never through
// a shell command line.
//
// Thread safety: SystemShell keeps no state. CurrentShell/SetCurrentShell
// are meant to be set once (at start or in a test's set-up).

#ifndef QV_CORE_PLATFORM_SHELL_H_
#define QV_CORE_PLATFORM_SHELL_H_

#include <string>
#include <vector>

namespace core::platform {

class Shell {
 public:
  virtual ~Shell() = default;

  // Opens a file, folder or web address with the user's default program
  // (xdg-open). True when the opener was started.
  virtual bool Open(const std::string& target) = 0;

  // Starts program (a path, or a name looked up on PATH) with args and does
  // not wait for it. True when it started.
  virtual bool StartProgram(const std::string& program, const std::vector<std::string>& args) = 0;

  // The MIME type of an extension; empty when unknown.
  virtual std::string MimeTypeForExtension(const std::string& extension) = 0;

  // The desktop entry id of the default program for the extension's type;
  // empty when there is none.
  virtual std::string DefaultAppForExtension(const std::string& extension) = 0;

  // The programs offered for the extension, default first, each as the full
  // path of its executable. An offered program whose executable cannot be
  // found keeps its place as an empty entry.
  virtual std::vector<std::string> OpenWithPrograms(const std::string& extension) = 0;

  // True when some installed program opens files with this extension.
  virtual bool HasAssociatedProgram(const std::string& extension);

  // Associates extension (with its ".", at most 10 characters, letters,
  // digits, "_", "-" and "+") with program, described by description.
  // Does nothing and returns false for any other extension.
  virtual bool RegisterFileType(const std::string& extension, const std::string& description,
                                const std::string& program) = 0;
};

// The real shell: xdg-open (else "gio open"), posix_spawn, the freedesktop
// MIME database and desktop entries of the current environment.
class SystemShell final : public Shell {
 public:
  bool Open(const std::string& target) override;
  bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;
  std::string MimeTypeForExtension(const std::string& extension) override;
  std::string DefaultAppForExtension(const std::string& extension) override;
  std::vector<std::string> OpenWithPrograms(const std::string& extension) override;
  bool RegisterFileType(const std::string& extension, const std::string& description,
                        const std::string& program) override;
};

// The shell the helpers use: the SystemShell unless one was set.
Shell& CurrentShell();

// Makes shell the current one (nullptr restores the SystemShell). Returns
// the one set before (nullptr when it was the SystemShell). The caller keeps
// ownership and must keep shell alive while it is current.
Shell* SetCurrentShell(Shell* shell);

}  // namespace core::platform

#endif  // QV_CORE_PLATFORM_SHELL_H_
