// file_faults_test.cc
//
// The crash-simulation hook under the file layer (counting, kill at point
// N, one failed call) and the permission bits of new files.

#include "core/platform/file_faults.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/platform/atomic_file.h"
#include "core/platform/exclusive_file.h"
#include "core/platform/file_mode.h"
#include "support/temp_dir.h"

namespace core::platform {
namespace {

// The kinds of the traced calls, in order ("create write sync ...").
std::string Kinds(const std::vector<std::string>& trace) {
  std::string out;
  for (const std::string& line : trace) {
    const size_t a = line.find(' ') + 1;
    out += (out.empty() ? "" : " ") + line.substr(a, line.find(' ', a) - a);
  }
  return out;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

std::string Bytes(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, &bytes);
  return bytes;
}

class FileFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override { old_umask_ = ::umask(022); }
  void TearDown() override {
    FileFaults::Stop();
    ::umask(old_umask_);
  }

  testing_support::TempDir dir_;
  mode_t old_umask_ = 0;
};

TEST_F(FileFaultsTest, CountsEveryStateChangeOfAReplacementInOrder) {
  const std::string path = dir_.File("f");
  ASSERT_TRUE(ReplaceFileAtomically(path, "old"));
  FileFaults::Start(FaultMode::kCount);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, &bytes));  // reads are not counted
  ASSERT_TRUE(ReplaceFileAtomically(path, "new"));
  EXPECT_EQ(6, FileFaults::Stop());
  // The replacement keeps the old file's bits, set before the write.
  EXPECT_EQ("create chmod write sync rename sync", Kinds(FileFaults::Trace()));
  EXPECT_NE(std::string::npos, FileFaults::Trace()[4].find("f.tmp -> " + path));
}

TEST_F(FileFaultsTest, NothingIsCountedWhenStopped) {
  FileFaults::Start(FaultMode::kKillFrom, 1);
  FileFaults::Stop();
  EXPECT_TRUE(ReplaceFileAtomically(dir_.File("f"), "x"));
  EXPECT_EQ(0, FileFaults::points());
}

// A kill at each point of a replacement leaves the old file or the new one.
TEST_F(FileFaultsTest, KillAtEveryPointOfAReplacementLeavesOldOrNew) {
  const std::string path = dir_.File("f");
  for (int point = 1; point <= 7; ++point) {
    ASSERT_TRUE(ReplaceFileAtomically(path, "old"));
    FileFaults::Start(FaultMode::kKillFrom, point);
    const bool ok = ReplaceFileAtomically(path, "new").ok();
    const int64_t failed = FileFaults::failed();
    FileFaults::Stop();
    const std::string now = Bytes(path);
    SCOPED_TRACE("point " + std::to_string(point));
    EXPECT_TRUE(now == "old" || now == "new") << now;
    // Up to the rename nothing is replaced; from the folder sync on the
    // replacement has happened (point 7 never comes: nothing fails).
    EXPECT_EQ(point <= 5 ? "old" : "new", now);
    EXPECT_EQ(point <= 5 ? false : true, ok);
    EXPECT_EQ(point <= 6, failed > 0);
  }
}

TEST_F(FileFaultsTest, FailOnceFailsOnlyThatCallAndIsReported) {
  const std::string path = dir_.File("f");
  ASSERT_TRUE(ReplaceFileAtomically(path, "old"));
  FileFaults::Start(FaultMode::kFailOnce, 3);  // the write of the temporary file
  const Status failed = ReplaceFileAtomically(path, "new");
  // The cause names the file written and the system error.
  EXPECT_TRUE(failed.IsIoError());
  EXPECT_EQ(path + ".tmp", failed.path());
  EXPECT_EQ(EIO, failed.system_error());
  EXPECT_EQ(1, FileFaults::failed());
  FileFaults::Stop();
  EXPECT_EQ("old", Bytes(path));
  EXPECT_FALSE(FileExists(path + ".tmp"));  // the clean-up after the failure went ahead
}

TEST_F(FileFaultsTest, ExclusiveFileWritesTruncatesAndSyncsThroughTheHook) {
  const std::string path = dir_.File("db");
  ExclusiveFile file;
  ASSERT_TRUE(file.Open(path, ExclusiveFile::Mode::kCreateOrTruncate));
  ASSERT_TRUE(file.WriteAt(0, "abcdef"));
  FileFaults::Start(FaultMode::kKillFrom, 2);
  EXPECT_TRUE(file.WriteAt(0, "X"));
  const Status write = file.WriteAt(1, "Y");
  EXPECT_EQ("cannot write " + path + ": " + std::strerror(EIO), write.ToString());
  EXPECT_FALSE(file.Truncate(2));
  EXPECT_FALSE(file.Sync());
  EXPECT_EQ(3, FileFaults::failed());
  FileFaults::Stop();
  std::string bytes;
  ASSERT_TRUE(file.ReadExactly(0, 6, &bytes));
  EXPECT_EQ("Xbcdef", bytes);
  file.Close();
  // Opening an existing file is no change; creating one is.
  FileFaults::Start(FaultMode::kKillFrom, 1);
  EXPECT_TRUE(file.Open(path, ExclusiveFile::Mode::kOpenExisting));
  file.Close();
  EXPECT_FALSE(file.Open(dir_.File("new"), ExclusiveFile::Mode::kCreateOrTruncate));
  FileFaults::Stop();
  EXPECT_FALSE(FileExists(dir_.File("new")));
}

TEST_F(FileFaultsTest, PowerCutTakesBackWhatNoSyncMadeDurable) {
  const std::string path = dir_.File("db");
  {
    ExclusiveFile file;
    ASSERT_TRUE(file.Open(path, ExclusiveFile::Mode::kCreateOrTruncate));
    ASSERT_TRUE(file.WriteAt(0, "synced"));
    FileFaults::Start(FaultMode::kPowerCutFrom, 4);
    ASSERT_TRUE(file.WriteAt(0, "SYNCED"));
    ASSERT_TRUE(file.Sync());
    ASSERT_TRUE(file.WriteAt(6, " and lost"));
    EXPECT_FALSE(file.Sync());  // point 4: the power goes
    EXPECT_EQ("SYNCED and lost", Bytes(path));
  }
  FileFaults::Stop();
  EXPECT_EQ("SYNCED", Bytes(path));

  // A replacement cut off anywhere leaves the old file or the new one, and
  // a new file whose bytes never reached the disk is empty.
  for (int point = 1; point <= 7; ++point) {
    SCOPED_TRACE("point " + std::to_string(point));
    ASSERT_TRUE(ReplaceFileAtomically(path, "old"));
    FileFaults::Start(FaultMode::kPowerCutFrom, point);
    ReplaceFileAtomically(path, "new").IgnoreError();  // cut off: the file tells
    FileFaults::Stop();
    EXPECT_EQ(point <= 5 ? "old" : "new", Bytes(path));
  }
  FileFaults::Start(FaultMode::kPowerCutFrom, 3);  // the sync
  EXPECT_FALSE(WriteFileSynced(dir_.File("fresh"), "never synced"));
  FileFaults::Stop();
  EXPECT_TRUE(FileExists(dir_.File("fresh")));
  EXPECT_EQ("", Bytes(dir_.File("fresh")));
}

TEST_F(FileFaultsTest, PathCallsFailWithEio) {
  ASSERT_TRUE(ReplaceFileAtomically(dir_.File("a"), "a"));
  FileFaults::Start(FaultMode::kKillFrom, 1);
  errno = 0;
  EXPECT_FALSE(RenameFile(dir_.File("a"), dir_.File("b")));
  EXPECT_EQ(EIO, errno);
  EXPECT_FALSE(LinkFile(dir_.File("a"), dir_.File("c")));
  EXPECT_FALSE(RemoveFile(dir_.File("a")));
  EXPECT_FALSE(MakeFolder(dir_.File("d"), 0700));
  std::string unique = dir_.File("u-XXXXXX");
  EXPECT_LT(MakeUniqueFile(&unique), 0);
  EXPECT_EQ("rename link unlink mkdir create", Kinds(FileFaults::Trace()));
  FileFaults::Stop();
  EXPECT_TRUE(FileExists(dir_.File("a")));
  EXPECT_FALSE(FileExists(dir_.File("b")));
  EXPECT_FALSE(FileExists(dir_.File("c")));
}

// ---- Permission bits of new files -------------------------------------------

TEST_F(FileFaultsTest, NewFilesGetTheirModeBeforeAnyByteIsWritten) {
  struct Case {
    const char* name;
    FileMode mode;
    mode_t expected;
  };
  const std::string private_file = dir_.File("private");
  ASSERT_TRUE(WriteFileSynced(private_file, "p", FileMode::Exactly(0600)));
  const std::string group_file = dir_.File("group");
  ASSERT_TRUE(WriteFileSynced(group_file, "g", FileMode::Exactly(0640)));
  const Case cases[] = {
      {"default", FileMode(), 0644},  // 0644 less the umask 022
      {"exactly 0600", FileMode::Exactly(0600), 0600},
      {"like a 0600 file", FileMode::Like(private_file), 0600},
      {"like a 0640 file", FileMode::Like(group_file), 0640},
      {"like a missing file", FileMode::Like(dir_.File("missing")), 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string synced = dir_.File(std::string("synced ") + c.name);
    const std::string exclusive = dir_.File(std::string("exclusive ") + c.name);
    FileFaults::Start(FaultMode::kCount);
    ASSERT_TRUE(WriteFileSynced(synced, "data", c.mode));
    const std::string kinds = Kinds(FileFaults::Trace());
    FileFaults::Stop();
    EXPECT_EQ(c.expected, ModeOf(synced));
    EXPECT_EQ(c.mode.exact() ? "create chmod write sync" : "create write sync", kinds);
    ExclusiveFile file;
    ASSERT_TRUE(file.Open(exclusive, ExclusiveFile::Mode::kCreateOrTruncate, c.mode));
    EXPECT_EQ(c.expected, ModeOf(exclusive));
  }
}

TEST_F(FileFaultsTest, AReplacementKeepsTheModeOfTheFileItReplaces) {
  const std::string path = dir_.File("f");
  ASSERT_TRUE(WriteFileSynced(path, "old", FileMode::Exactly(0600)));
  ASSERT_TRUE(ReplaceFileAtomically(path, "new"));
  EXPECT_EQ(0600, ModeOf(path));
  // A stale world-readable temporary file is made private before it is filled.
  ASSERT_TRUE(WriteFileSynced(path + ".tmp", "stale"));
  ASSERT_EQ(0644, ModeOf(path + ".tmp"));
  ASSERT_TRUE(ReplaceFileAtomically(path, "newer"));
  EXPECT_EQ(0600, ModeOf(path));
  EXPECT_EQ("newer", Bytes(path));
  // A new file gets the given mode.
  ASSERT_TRUE(ReplaceFileAtomically(dir_.File("g"), "g", FileMode::Exactly(0640)));
  EXPECT_EQ(0640, ModeOf(dir_.File("g")));
}

TEST_F(FileFaultsTest, ExclusiveTruncationOfAnOpenFileTakesTheTemplateMode) {
  const std::string path = dir_.File("target");
  ASSERT_TRUE(WriteFileSynced(path, "old contents"));
  ASSERT_EQ(0644, ModeOf(path));
  ExclusiveFile file;
  ASSERT_TRUE(file.Open(path, ExclusiveFile::Mode::kCreateOrTruncate, FileMode::Exactly(0600)));
  EXPECT_EQ(0600, ModeOf(path));
  EXPECT_EQ(0, file.Size());
}

}  // namespace
}  // namespace core::platform
