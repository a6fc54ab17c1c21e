// exe_export_test.cc
//
// Writing EXE databases from an open database: the whole database as a
// compacted copy, or one branch, appended to the reader image; and what
// the reader then finds in them.

#include "core/reader/exe_export.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "core/reader/exe_database.h"
#include "core/reader/reader_fixture.h"
#include "core/reader/reader_session.h"
#include "core/platform/folders.h"
#include "core/platform/scoped_env.h"
#include "support/command_line.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace core::reader {
namespace {

using reader_test::DatabaseBuilder;
using reader_test::FakeImage;
using reader_test::Outline;
using reader_test::ReadAll;
using reader_test::WriteAll;

class ExeExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points the registry at the test folder, so anything the export reads or writes there stays
    // inside it.
    env_.Set("QV_REGISTRY_FILE", dir_.File("registry"));
    temp_ = dir_.File("temp/");
    ::mkdir(temp_.c_str(), 0700);
    options_.reader_image = dir_.File("QVNBReader._xe");
    options_.temp_folder = temp_;
    // A fixed id for the compacted copy makes the written database the same on every run.
    options_.compact.new_database_id = [] {
      return std::string("00000000-0000-4000-8000-000000000042");
    };
    EXPECT_TRUE(WriteAll(options_.reader_image, FakeImage('e')));

    // The source has two top items: Garden with a child Roses, and Notes with no children.
    DatabaseBuilder b(dir_.File("source.qvnb"));
    auto* garden = b.Add(nullptr, "Garden", "garden");
    b.Add(garden, "Roses", "red");
    b.Add(nullptr, "Notes", "notes");
    EXPECT_TRUE(b.Finish());
    ASSERT_TRUE(store_.OpenFile(dir_.File("source.qvnb")));
    database::TreeLists lists;
    ASSERT_TRUE(store_.ReadTreeBlocks(&lists.offsets, &lists.text, &lists.ids));
    // tree_ is built from the opened store's tree blocks; the export functions take both the store
    // and this tree.
    database::TreeFromLists(lists, &tree_, nullptr);
  }

  // The tree the reader shows for an EXE database.
  std::vector<std::string> ReaderOutline(const std::string& exe) {
    EXPECT_EQ(FakeImage('e'), ReadAll(exe).substr(0, kReaderImageSize));
    ReaderSession session;
    testing_support::ScriptedPrompter prompter;
    // Opens the EXE as the reader would, unpacking its database into temp_, and must succeed for
    // the outline to mean anything.
    EXPECT_EQ(ReaderOpenStatus::kOpened, session.OpenExeDatabase(exe, temp_, prompter));
    return Outline(session.tree());
  }

  // Files left in the temporary folder.
  int TempFiles() {
    // Names starting with '.' are skipped, which removes "." and ".." and would also skip hidden
    // files.
    int n = 0;
    DIR* d = ::opendir(temp_.c_str());
    while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
    ::closedir(d);
    return n;
  }

  testing_support::TempDir dir_;
  testing_support::ScopedEnv env_;
  std::string temp_;
  ExeExportOptions options_;
  storage::Store store_;
  database::ItemTree tree_;
};

TEST_F(ExeExportTest, WholeDatabase) {
  const std::string exe = dir_.File("Garden.exe");
  const ExeExportResult result = ExportDatabaseToExe(store_, tree_, exe, options_, nullptr);
  ASSERT_TRUE(result.ok()) << result.message;
  struct stat st;
  ASSERT_EQ(0, ::stat(exe.c_str(), &st));
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  EXPECT_EQ(0, TempFiles());  // the copy does not stay behind
  // Outline entries are tab-indented per level, and the reader's tree starts with Custom
  // Categories and its Recycle Bin ahead of the exported items.
  EXPECT_EQ((std::vector<std::string>{"Custom Categories", "\tRecycle Bin", "Garden", "\tRoses",
                                      "Notes"}),
            ReaderOutline(exe));
  // The open database is not touched.
  EXPECT_EQ(dir_.File("source.qvnb"), store_.file_name());
  EXPECT_TRUE(store_.is_open());
}

TEST_F(ExeExportTest, Branch) {
  const std::string exe = dir_.File("Branch.exe");
  // Index 1 of the top list is Garden, so the branch export carries only Garden and Roses.
  const ExeExportResult result =
      ExportBranchToExe(store_, *tree_.top()[1], exe, options_, nullptr);
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_EQ((std::vector<std::string>{"Custom Categories", "\tRecycle Bin", "Garden", "\tRoses"}),
            ReaderOutline(exe));
}

TEST_F(ExeExportTest, FailuresWriteNoTarget) {
  const std::string exe = dir_.File("Out.exe");
  // A leaf is no branch.
  EXPECT_EQ(ExeExportStatus::kNotExportable,
            ExportBranchToExe(store_, *tree_.top()[2], exe, options_, nullptr).status);

  options_.reader_image = dir_.File("missing._xe");
  const ExeExportResult missing = ExportDatabaseToExe(store_, tree_, exe, options_, nullptr);
  EXPECT_EQ(ExeExportStatus::kImageMissing, missing.status);
  EXPECT_EQ("File '" + dir_.File("missing._xe") + "' does not exist.", missing.message);

  options_.reader_image = dir_.File("short._xe");
  // An unpadded image fails at the write step, and neither a target nor a temporary copy is left
  // behind.
  EXPECT_TRUE(WriteAll(options_.reader_image, "not padded"));
  EXPECT_EQ(ExeExportStatus::kWriteFailed,
            ExportDatabaseToExe(store_, tree_, exe, options_, nullptr).status);
  EXPECT_FALSE(platform::FileExists(exe));
  EXPECT_EQ(0, TempFiles());
}

// The desktop program's "Operation failure" told nobody that the temporary
// folder could not be used, nor which one.
TEST_F(ExeExportTest, AnUnusableTemporaryFolderIsNamed) {
  const std::string exe = dir_.File("Out.exe");
  ASSERT_TRUE(WriteAll(dir_.File("squatted"), "a file where the folder belongs"));
  env_.Set("QV_TEMP_DIR", dir_.File("squatted"));
  // With no folder passed in, the message must still name the QV_TEMP_DIR path, where a file
  // stands in place of the folder.
  options_.temp_folder = "";  // what the refused folder gives its callers
  ExeExportResult result = ExportDatabaseToExe(store_, tree_, exe, options_, nullptr);
  EXPECT_EQ(ExeExportStatus::kCopyFailed, result.status);
  EXPECT_NE(std::string::npos, result.message.find("'" + dir_.File("squatted") + "'"))
      << result.message;
  // A temporary folder that does not exist is named in the message exactly as given, trailing
  // slash included.
  options_.temp_folder = dir_.File("gone/");
  result = ExportBranchToExe(store_, *tree_.top()[1], exe, options_, nullptr);
  EXPECT_EQ(ExeExportStatus::kCopyFailed, result.status);
  EXPECT_NE(std::string::npos, result.message.find("'" + dir_.File("gone/") + "'"))
      << result.message;
  EXPECT_FALSE(platform::FileExists(exe));
}

// qvnb export-exe without --reader failed until the desktop program had
// once copied the reader image into the shared data folder.
TEST_F(ExeExportTest, ReaderImageIsFoundWhereItWasBuiltOrInstalled) {
  env_.Set("XDG_DATA_HOME", dir_.File("empty-data-home"));
  env_.Unset("QV_DATA_DIR");
  const std::string shared = dir_.File("empty-data-home/quillvane/QVNBReader._xe");
  // With no image anywhere, the path in the shared data folder is returned as the name to report.
  EXPECT_EQ(shared, FindReaderImage(dir_.File("build")));  // nothing anywhere: named
  ::mkdir(dir_.File("build").c_str(), 0700);
  ASSERT_TRUE(WriteAll(dir_.File("build/QVNBReader._xe"), FakeImage('b')));
  EXPECT_EQ(dir_.File("build/QVNBReader._xe"), FindReaderImage(dir_.File("build/")));
  ::mkdir(dir_.File("installed").c_str(), 0700);
  ASSERT_TRUE(WriteAll(dir_.File("installed/QVNBReader._xe"), FakeImage('i')));
  env_.Set("QV_DATA_DIR", dir_.File("installed"));
  // The order shown here is: the shared data folder first, then QV_DATA_DIR, then the build folder
  // given as argument. A trailing slash on that folder does not double up in the result.
  EXPECT_EQ(dir_.File("installed/QVNBReader._xe"), FindReaderImage(dir_.File("build")));
  ASSERT_TRUE(platform::MakeFolders(dir_.File("empty-data-home/quillvane")));
  ASSERT_TRUE(WriteAll(shared, FakeImage('s')));
  EXPECT_EQ(shared, FindReaderImage(dir_.File("build")));
}

// The copied program finds no image in the empty data home and no QV_DATA_DIR, so the one under
// prefix/share is its only source. The test environment must set QV_BINARY_DIR for the copy to be
// made.
TEST_F(ExeExportTest, QvnbFindsTheReaderInstalledBesideIt) {
  // <prefix>/bin/qvnb and <prefix>/share/quillvane/QVNBReader._xe, and a
  // shared data folder the desktop program never seeded.
  const char* bin = std::getenv("QV_BINARY_DIR");
  ASSERT_NE(nullptr, bin);
  ASSERT_TRUE(platform::MakeFolders(dir_.File("prefix/bin")));
  ASSERT_TRUE(platform::MakeFolders(dir_.File("prefix/share/quillvane")));
  const std::string qvnb = dir_.File("prefix/bin/qvnb");
  ASSERT_TRUE(WriteAll(qvnb, ReadAll(std::string(bin) + "/src/app/qvnb/qvnb")));
  ASSERT_EQ(0, ::chmod(qvnb.c_str(), 0755));
  ASSERT_TRUE(WriteAll(dir_.File("prefix/share/quillvane/QVNBReader._xe"), FakeImage('i')));
  DatabaseBuilder b(dir_.File("other.qvnb"));
  b.Add(nullptr, "Only", "text");
  ASSERT_TRUE(b.Finish());

  env_.Set("HOME", dir_.path());
  env_.Set("XDG_CONFIG_HOME", dir_.File("config"));
  env_.Set("XDG_DATA_HOME", dir_.File("empty-data-home"));
  env_.Set("QV_TEMP_DIR", temp_);
  env_.Unset("QV_DATA_DIR");
  const std::string exe = dir_.File("Other.exe");
  // Every path is single-quoted for the shell, and 2>&1 puts error text into run.output so a
  // failure shows it.
  const testing_support::CommandRun run = testing_support::RunCommandLine(
      "'" + qvnb + "' export-exe --index-dir '" + dir_.File("") + "' '" + dir_.File("other.qvnb") +
      "' '" + exe + "' 2>&1");
  EXPECT_EQ(0, run.status) << run.output;
  // The leading bytes carry the 'i' fill, proving the image came from the prefix's share folder.
  EXPECT_EQ(FakeImage('i'), ReadAll(exe).substr(0, kReaderImageSize));
}

}  // namespace
}  // namespace core::reader
