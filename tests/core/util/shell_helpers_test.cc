// Tests of the shell wrappers against a recording shell: what would be
// opened, started or registered, with nothing opened for real.

#include "core/util/shell_helpers.h"

#include <gtest/gtest.h>

#include "core/util/paths.h"
#include "support/fake_shell.h"

namespace core::util {
namespace {

class ShellHelpersTest : public ::testing::Test {
 protected:
  // Each test swaps the process-wide shell for a FakeShell that records calls instead of running
  // them, and the destructor puts the previous shell back for later tests.
  ShellHelpersTest() { old_ = platform::SetCurrentShell(&fake_); }
  ~ShellHelpersTest() override { platform::SetCurrentShell(old_); }

  testing_support::FakeShell fake_;
  platform::Shell* old_ = nullptr;
};

TEST_F(ShellHelpersTest, OpenAndStartGoThroughTheShell) {
  // Paths and URLs reach the shell exactly as given, blanks, ampersands and $( ) included, so the
  // recorded arguments below must match character for character.
  EXPECT_TRUE(ShellOpen("/tmp/My Notes.pdf"));
  EXPECT_TRUE(ShellOpen("https://example.org/?a=1&b=2"));
  EXPECT_TRUE(StartProgramWith("/usr/bin/editor", "/tmp/a $(b).htm"));
  // With succeed cleared the fake reports failure, which ShellOpen returns as false; the call is
  // still recorded.
  fake_.succeed = false;
  EXPECT_FALSE(ShellOpen("x"));
  using Call = testing_support::FakeShell::Call;
  EXPECT_EQ(fake_.calls, (std::vector<Call>{{"open", {"/tmp/My Notes.pdf"}},
                                            {"open", {"https://example.org/?a=1&b=2"}},
                                            {"start", {"/usr/bin/editor", "/tmp/a $(b).htm"}},
                                            {"open", {"x"}}}));
}

TEST_F(ShellHelpersTest, AssociationQueries) {
  fake_.default_apps[".pdf"] = "viewer.desktop";
  fake_.programs[".htm"] = {"/usr/bin/editor", "", "/usr/bin/browser"};
  // ClassKeyExists is true when an extension has a default application or any open-with program,
  // matched without regard to case; the argument must start with a dot and have more after it.
  EXPECT_TRUE(ClassKeyExists(".pdf"));
  EXPECT_TRUE(ClassKeyExists(".PDF"));
  EXPECT_TRUE(ClassKeyExists(".htm"));
  EXPECT_FALSE(ClassKeyExists(".xyz"));
  EXPECT_FALSE(ClassKeyExists("pdf"));
  EXPECT_FALSE(ClassKeyExists("."));
  EXPECT_EQ(OpenWithPrograms(".htm"), fake_.programs[".htm"]);
  // Queries are answered from the fake's tables and record no calls.
  EXPECT_TRUE(fake_.calls.empty());
}

TEST_F(ShellHelpersTest, RegisterFileTypeNamesTheRunningProgram) {
  // Registration sends the extension, the type name and AppFile to the shell; an extension without
  // a leading dot, or a 12-character one, is refused before the shell is called, so only one call
  // is recorded.
  EXPECT_TRUE(RegisterFileType(".qvnb", "qvnb"));
  EXPECT_FALSE(RegisterFileType("qvnb", "no dot"));
  EXPECT_FALSE(RegisterFileType(".elevenchars", "too long"));
  using Call = testing_support::FakeShell::Call;
  EXPECT_EQ(fake_.calls, (std::vector<Call>{{"register", {".qvnb", "qvnb", AppFile()}}}));
}

}  // namespace
}  // namespace core::util
