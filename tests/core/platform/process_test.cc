// Tests of program starting: arguments arrive verbatim, never through a
// shell, and runaway programs are stopped.

#include "core/platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/platform/atomic_file.h"
#include "support/temp_dir.h"

namespace core::platform {
namespace {

// Every entry has something a shell would change: a space, a quote, a backtick, a command
// substitution, a command separator or leading dashes. The last entry is empty, which a shell
// would drop. The tests therefore expect the list back joined unchanged.
const std::vector<std::string> kHostileArgs = {"a b", "$(touch pwned)", "`id`", "'q'", "\"d\"",
                                               ";rm -rf x", "--option", ""};

TEST(ProcessTest, RunAndCapturePassesArgumentsVerbatim) {
  testing_support::TempDir dir;
  std::vector<std::string> argv = {"printf", "%s|"};
  argv.insert(argv.end(), kHostileArgs.begin(), kHostileArgs.end());
  // If a shell ever ran this argument, it would create a file in the test's own folder; the last
  // check of the test looks for that file.
  argv.push_back("$(touch " + dir.File("pwned") + ")");
  std::optional<RunResult> run = RunAndCapture(argv);
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->exit_code, 0);
  // printf reuses its format for each remaining argument, so every argument comes back followed by
  // "|", and the empty argument shows up as "||".
  EXPECT_EQ(run->output, "a b|$(touch pwned)|`id`|'q'|\"d\"|;rm -rf x|--option||$(touch " +
                             dir.File("pwned") + ")|");
  EXPECT_FALSE(FileExists(dir.File("pwned")));
}

TEST(ProcessTest, RunAndCaptureReportsExitCodesFailuresAndTimeouts) {
  std::optional<RunResult> run = RunAndCapture({"sh", "-c", "exit 3"});
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->exit_code, 3);
  EXPECT_EQ(RunAndCapture({"/no/such/program"}), std::nullopt);
  EXPECT_EQ(RunAndCapture({}), std::nullopt);
  auto start = std::chrono::steady_clock::now();
  // With a limit of 200 the sleeping program is stopped and the call gives nullopt; the
  // elapsed-time check proves it did not wait anywhere near the full 30 seconds.
  EXPECT_EQ(RunAndCapture({"sleep", "30"}, 200), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // head writes 100000 zero bytes, but with an output cap of 1000 only 1000 are kept, and the
  // result still has a value, so reaching the cap is not a failure.
  run = RunAndCapture({"head", "-c", "100000", "/dev/zero"}, 10000, 1000);
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->output.size(), 1000u);  // capped, and the program still ran to its end
}

TEST(ProcessTest, SpawnDetachedStartsTheProgramWithItsArguments) {
  testing_support::TempDir dir;
  std::string script = dir.File("record.sh");
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > \"$0.out\"\n";
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
  std::vector<std::string> argv = {script};
  argv.insert(argv.end(), kHostileArgs.begin(), kHostileArgs.end());
  ASSERT_TRUE(SpawnDetached(argv));
  std::string out;
  // Up to 500 polls of 10 ms give the detached program about five seconds to write its record
  // file; the loop ends as soon as the file has content.
  for (int i = 0; i < 500 && out.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ReadWholeFile(script + ".out", &out);
  }
  EXPECT_EQ(out, "a b|$(touch pwned)|`id`|'q'|\"d\"|;rm -rf x|--option||");
  EXPECT_FALSE(SpawnDetached({dir.File("missing")}));
}

TEST(ProcessTest, FindProgramLooksOnPath) {
  // The result must end in "/sh" whichever PATH folder holds it, so only that three-character
  // suffix is compared.
  EXPECT_EQ(FindProgram("sh").substr(FindProgram("sh").size() - 3), "/sh");
  EXPECT_EQ(FindProgram("no-such-program-here"), "");
  // A name with a slash is not searched on PATH; it comes back as given when it is executable, and
  // "" when it is not.
  EXPECT_EQ(FindProgram("/bin/sh"), "/bin/sh");
  EXPECT_EQ(FindProgram("/etc/passwd"), "");  // not executable
}

}  // namespace
}  // namespace core::platform
