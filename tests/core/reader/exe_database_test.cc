// exe_database_test.cc
//
// The EXE database layout: putting the reader image and a database
// together, cutting them apart again, the rebuild at close, and the names
// of the files involved.

#include "core/reader/exe_database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/platform/exclusive_file.h"
#include "core/reader/reader_fixture.h"
#include "support/temp_dir.h"

namespace core::reader {
namespace {

using reader_test::FakeImage;
using reader_test::ReadAll;
using reader_test::WriteAll;

// Returns the permission bits, setuid, setgid and sticky included, or 0 when stat fails, so a
// missing file never matches a real mode.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class ExeDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = dir_.File("QVNBReader._xe");
    database_ = dir_.File("source.qvnb");
    EXPECT_TRUE(WriteAll(image_, FakeImage('a')));
    // Built with an explicit length of 28 so the zero byte stays inside; the database part must
    // therefore be handled as raw bytes.
    EXPECT_TRUE(WriteAll(database_, std::string("database bytes \0 with a zero", 28)));
  }

  testing_support::TempDir dir_;
  std::string image_;
  std::string database_;
};

// Recognition ignores letter case and also looks at folder names in the path; "qvnb-reader" with a
// dash and an unrelated .exe are not readers.
TEST(ExeLayoutTest, ReaderIsDecidedByTheProgramPath) {
  struct Case {
    const char* path;
    bool reader;
  } cases[] = {
      {"/usr/bin/qvnbreader", true},
      {"/opt/QVNBReader._xe", true},
      {"/home/u/QvnbReader/garden", true},  // the folder counts too
      {"/home/u/Garden.exe", false},
      {"/home/u/qvnb-reader", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.reader, IsReaderProgramPath(c.path)) << c.path;
}

TEST(ExeLayoutTest, ExtractedNameIsTheExeTitlePlusQvnb) {
  // Only the EXE's file title is kept; its folder is dropped and ".qvnb" replaces its extension or
  // is appended when there is none.
  EXPECT_EQ("/t/Garden.qvnb", ExtractedDatabaseName("/t/", "/home/u/Garden.exe"));
  EXPECT_EQ("/t/Garden.qvnb", ExtractedDatabaseName("/t/", "/elsewhere/Garden.exe"));
  EXPECT_EQ("/t/notes.qvnb", ExtractedDatabaseName("/t/", "/home/u/notes"));
}

TEST_F(ExeDatabaseTest, WriteThenCutApartGivesBothPartsBack) {
  const std::string exe = dir_.File("Garden.exe");
  ASSERT_TRUE(WriteExeDatabase(image_, database_, exe).ok);
  const std::string whole = ReadAll(exe);
  // The layout is the image at exactly kReaderImageSize bytes followed by the 28 database bytes,
  // nothing else.
  ASSERT_EQ(kReaderImageSize + 28, static_cast<int64_t>(whole.size()));
  EXPECT_EQ(ReadAll(image_), whole.substr(0, kReaderImageSize));
  EXPECT_EQ(ReadAll(database_), whole.substr(kReaderImageSize));
  EXPECT_TRUE(ModeOf(exe) & S_IXUSR);

  ASSERT_TRUE(CutOutDatabase(exe, dir_.File("cut.qvnb")).ok);
  EXPECT_EQ(ReadAll(database_), ReadAll(dir_.File("cut.qvnb")));
  ASSERT_TRUE(CutOutReaderImage(exe, dir_.File("qvnbreader")).ok);
  EXPECT_EQ(ReadAll(image_), ReadAll(dir_.File("qvnbreader")));
  // The cut-out reader is written with mode 0700, and HoldsImageOf confirms that it matches the
  // image inside the EXE.
  EXPECT_EQ(0700u, ModeOf(dir_.File("qvnbreader")));
  EXPECT_TRUE(HoldsImageOf(dir_.File("qvnbreader"), exe));
}

TEST_F(ExeDatabaseTest, WriteRefusesAMissingOrMisSizedImageAndKeepsTheTarget) {
  const std::string exe = dir_.File("Garden.exe");
  EXPECT_TRUE(WriteAll(exe, "old"));
  FileResult missing = WriteExeDatabase(dir_.File("none._xe"), database_, exe);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ("File '" + dir_.File("none._xe") + "' does not exist.", missing.error);

  // An image one byte longer than expected is refused, and the existing target keeps its old
  // contents.
  EXPECT_TRUE(WriteAll(image_, FakeImage('a') + "x"));
  EXPECT_FALSE(WriteExeDatabase(image_, database_, exe).ok);
  EXPECT_EQ("old", ReadAll(exe));
}

// An EXE shorter than the image size yields an empty database when cut, while cutting the reader
// fails without leaving a file.
TEST_F(ExeDatabaseTest, ShortExeGivesAShortDatabaseButNoReader) {
  const std::string exe = dir_.File("short.exe");
  EXPECT_TRUE(WriteAll(exe, FakeImage('a').substr(0, 1000)));
  ASSERT_TRUE(CutOutDatabase(exe, dir_.File("short.qvnb")).ok);
  EXPECT_EQ("", ReadAll(dir_.File("short.qvnb")));
  EXPECT_FALSE(CutOutReaderImage(exe, dir_.File("qvnbreader")).ok);
  EXPECT_FALSE(platform::FileExists(dir_.File("qvnbreader")));
}

// While another holder has the first name open exclusively, a "-2" suffix is chosen; once it is
// closed, the plain name is chosen again.
TEST_F(ExeDatabaseTest, ExtractedNameHeldByAnotherReaderGetsANumber) {
  const std::string first = ChooseExtractedPath(dir_.path(), "/a/Garden.exe");
  EXPECT_EQ(dir_.File("Garden.qvnb"), first);
  EXPECT_TRUE(WriteAll(first, "x"));
  platform::ExclusiveFile held;
  ASSERT_TRUE(held.Open(first, platform::ExclusiveFile::Mode::kOpenExisting));
  EXPECT_EQ(dir_.File("Garden-2.qvnb"), ChooseExtractedPath(dir_.path(), "/b/Garden.exe"));
  held.Close();
  EXPECT_EQ(first, ChooseExtractedPath(dir_.path(), "/b/Garden.exe"));
}

// A replacement program is used as the image only when it is padded to the image size; otherwise
// the rebuild keeps the EXE's own first kReaderImageSize bytes. The 0751 mode check shows the
// rebuild keeps the EXE's mode.
TEST_F(ExeDatabaseTest, RebuildTakesAPaddedOwnImageElseKeepsTheExesOwn) {
  const std::string exe = dir_.File("Garden.exe");
  ASSERT_TRUE(WriteExeDatabase(image_, database_, exe).ok);
  ::chmod(exe.c_str(), 0751);
  EXPECT_TRUE(WriteAll(dir_.File("changed.qvnb"), "changed database"));

  // An unpadded program (a test, a build-tree reader) is not an image.
  EXPECT_TRUE(WriteAll(dir_.File("unpadded"), "ELF..."));
  ASSERT_TRUE(RebuildExeDatabase(exe, dir_.File("changed.qvnb"), dir_.File("unpadded")).ok);
  EXPECT_EQ(FakeImage('a') + "changed database", ReadAll(exe));
  EXPECT_EQ(0751u, ModeOf(exe));

  EXPECT_TRUE(WriteAll(dir_.File("padded"), FakeImage('z')));
  ASSERT_TRUE(RebuildExeDatabase(exe, dir_.File("changed.qvnb"), dir_.File("padded")).ok);
  EXPECT_EQ(FakeImage('z') + "changed database", ReadAll(exe));
}

// With neither a padded program nor an EXE long enough to hold an image, the rebuild fails and
// leaves the EXE's bytes unchanged.
TEST_F(ExeDatabaseTest, RebuildWithoutAnyReaderImageFailsAndWritesNothing) {
  const std::string exe = dir_.File("Garden.exe");
  EXPECT_TRUE(WriteAll(exe, "too short to hold a reader"));
  EXPECT_FALSE(RebuildExeDatabase(exe, database_, dir_.File("unpadded")).ok);
  EXPECT_EQ("too short to hold a reader", ReadAll(exe));
}

}  // namespace
}  // namespace core::reader
