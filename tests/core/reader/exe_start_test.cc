// exe_start_test.cc
//
// An EXE database handing its content to the reader: the "Current" value,
// the reader written into the temporary folder, how it is started, and
// the reader's command line. Runs against a private registry file and a
// shell that records what it was asked to start.

#include "core/reader/exe_start.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/reader/exe_database.h"
#include "core/reader/reader_fixture.h"
#include "core/util/reader_settings.h"
#include "core/platform/scoped_env.h"
#include "support/fake_shell.h"
#include "support/temp_dir.h"

namespace core::reader {
namespace {

using reader_test::FakeImage;
using reader_test::ReadAll;
using reader_test::WriteAll;

class ExeStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings such as "Current" go to a registry file inside the temporary directory, so each run
    // starts empty and leaves the user's settings alone.
    env_.Set("QV_REGISTRY_FILE", dir_.File("registry"));
    temp_ = dir_.File("temp/");
    ::mkdir(temp_.c_str(), 0700);
    // The previous shell is kept so TearDown can put it back. Every start request in these tests
    // is recorded by shell_ and never really run.
    old_shell_ = platform::SetCurrentShell(&shell_);
  }
  void TearDown() override { platform::SetCurrentShell(old_shell_); }

  // The EXE is the fake reader image of exactly kReaderImageSize bytes followed by the database
  // bytes. The seed picks the image pattern, so two EXEs with the same seed carry the same reader.
  std::string MakeExe(const std::string& name, char seed, const std::string& database) {
    const std::string exe = dir_.File(name);
    EXPECT_TRUE(WriteAll(exe, FakeImage(seed) + database));
    return exe;
  }

  testing_support::TempDir dir_;
  testing_support::ScopedEnv env_;
  testing_support::FakeShell shell_;
  platform::Shell* old_shell_ = nullptr;
  std::string temp_;
};

// One hand-over writes the EXE path to "Current", copies the image part into temp_ as
// "qvnbreader", and makes one "start" call. That call passes the reader path, "--exe-database" and
// the EXE path.
TEST_F(ExeStartTest, HandsOverThroughCurrentAndTheCommandLine) {
  const std::string exe = MakeExe("Garden.exe", 'a', "db");
  const ExeStartResult result = StartExeDatabase(exe, temp_);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(exe, util::ReaderCurrent());
  EXPECT_EQ(temp_ + "qvnbreader", result.reader);
  EXPECT_EQ(FakeImage('a'), ReadAll(result.reader));
  ASSERT_EQ(1u, shell_.calls.size());
  EXPECT_EQ((testing_support::FakeShell::Call{"start", {temp_ + "qvnbreader", "--exe-database", exe}}),
            shell_.calls[0]);
}

// A reader already in temp_ with the same bytes is reused. The unchanged inode shows it was not
// rewritten. A reader with other bytes is overwritten with this EXE's image.
TEST_F(ExeStartTest, ReusesTheSameReaderAndReplacesAnyOther) {
  const std::string exe = MakeExe("Garden.exe", 'a', "db");
  const std::string reader = temp_ + "qvnbreader";
  EXPECT_TRUE(WriteAll(reader, FakeImage('a')));
  struct stat before;
  ASSERT_EQ(0, ::stat(reader.c_str(), &before));
  ASSERT_TRUE(StartExeDatabase(exe, temp_).ok);
  struct stat after;
  ASSERT_EQ(0, ::stat(reader.c_str(), &after));
  EXPECT_EQ(before.st_ino, after.st_ino);  // used as it was, not written again

  EXPECT_TRUE(WriteAll(reader, FakeImage('q')));  // another reader version
  ASSERT_TRUE(StartExeDatabase(exe, temp_).ok);
  EXPECT_EQ(FakeImage('a'), ReadAll(reader));
}

// Both EXEs use seed 'a', so they share one reader file. Only the second path is left in
// "Current", but each command line names its own EXE.
TEST_F(ExeStartTest, TwoHandOversAtOnceEachOpenTheirOwnContent) {
  const std::string first = MakeExe("One.exe", 'a', "first");
  const std::string second = MakeExe("Two.exe", 'a', "second");
  ASSERT_TRUE(StartExeDatabase(first, temp_).ok);
  ASSERT_TRUE(StartExeDatabase(second, temp_).ok);
  // "Current" names only the later one; each reader is told its own.
  EXPECT_EQ(second, util::ReaderCurrent());
  ASSERT_EQ(2u, shell_.calls.size());
  std::vector<std::string> opened;
  for (const auto& call : shell_.calls) {
    // The first argument is the reader's own path, so it is dropped before parsing, like a
    // program's argv[0].
    std::vector<std::string> args(call.args.begin() + 1, call.args.end());
    // Each call resolves to its own EXE even though "Current" holds only the second, so the
    // command-line path takes precedence over "Current".
    opened.push_back(HandedOverExeDatabase(ParseReaderArguments(args)));
  }
  EXPECT_EQ((std::vector<std::string>{first, second}), opened);
}

TEST_F(ExeStartTest, FailsWithoutATemporaryFolderOrAWholeReader) {
  // An empty temporary folder makes the start fail.
  EXPECT_FALSE(StartExeDatabase(MakeExe("A.exe", 'a', ""), "").ok);
  const std::string broken = dir_.File("Broken.exe");
  // Seventeen bytes are far shorter than kReaderImageSize, so no whole reader image can be cut
  // from this file.
  EXPECT_TRUE(WriteAll(broken, "not even a reader"));
  const ExeStartResult result = StartExeDatabase(broken, temp_);
  EXPECT_FALSE(result.ok);
  // A failed hand-over must not start anything.
  EXPECT_TRUE(shell_.calls.empty());
}

// The table maps an argument list to the parsed EXE path and the file to open. A bare
// "--exe-database" with no following value leaves both unset, and a lone non-option argument
// becomes the file to open.
TEST_F(ExeStartTest, ReaderCommandLine) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> exe;
    std::string file;
  } cases[] = {
      {{}, std::nullopt, ""},
      {{"--exe-database", "/a/G.exe"}, "/a/G.exe", ""},
      {{"/d/notes.qvnb"}, std::nullopt, "/d/notes.qvnb"},
      {{"--exe-database"}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const ReaderArguments parsed = ParseReaderArguments(c.args);
    EXPECT_EQ(c.exe, parsed.exe_database);
    EXPECT_EQ(c.file, parsed.open_file);
  }
  util::SetReaderCurrent("/from/current.exe");
  // With no EXE argument, the hand-over falls back to the path stored in "Current". An explicit
  // argument is used instead of it.
  EXPECT_EQ("/from/current.exe", HandedOverExeDatabase(ParseReaderArguments({})));
  EXPECT_EQ("/a/G.exe", HandedOverExeDatabase(ParseReaderArguments({"--exe-database", "/a/G.exe"})));
}

}  // namespace
}  // namespace core::reader
