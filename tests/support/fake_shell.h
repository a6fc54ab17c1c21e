// fake_shell.h
//
// A Shell for tests: it opens and starts nothing, records every action it
// was asked for, and answers look-ups from tables the test fills in.
//
//   FakeShell shell;
//   shell.default_apps[".pdf"] = "viewer.desktop";
//   Shell* old = SetCurrentShell(&shell);
//   ... code under test ...
//   EXPECT_EQ(shell.calls[0].action, "open");
//   SetCurrentShell(old);
//
// Table keys are extensions in lower case with their leading ".".
//
// Thread safety: none; one test thread.

#ifndef QV_TESTS_SUPPORT_FAKE_SHELL_H_
#define QV_TESTS_SUPPORT_FAKE_SHELL_H_

#include <map>
#include <string>
#include <vector>

#include "core/platform/shell.h"

namespace testing_support {

class FakeShell final : public core::platform::Shell {
 public:
  struct Call {
    std::string action;              // "open", "start" or "register"
    std::vector<std::string> args;   // open: {target}; start: {program, args...};
                                     // register: {extension, description, program}
    bool operator==(const Call&) const = default;
  };

  bool Open(const std::string& target) override;
  bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;
  std::string MimeTypeForExtension(const std::string& extension) override;
  std::string DefaultAppForExtension(const std::string& extension) override;
  std::vector<std::string> OpenWithPrograms(const std::string& extension) override;
  bool RegisterFileType(const std::string& extension, const std::string& description,
                        const std::string& program) override;

  std::vector<Call> calls;
  bool succeed = true;  // what Open, StartProgram and RegisterFileType answer
  std::map<std::string, std::string> mime_types;
  std::map<std::string, std::string> default_apps;
  std::map<std::string, std::vector<std::string>> programs;
};

}  // namespace testing_support

#endif  // QV_TESTS_SUPPORT_FAKE_SHELL_H_
