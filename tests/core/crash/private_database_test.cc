// private_database_test.cc
//
// Fault 12: compaction, copies and backups made a private database
// world-readable (new files were created 0644, and a 0600 database became
// 0644 after compaction). Every file made from a database takes the
// database's permission bits; its index and history files are never more
// open than it.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/database/compaction.h"
#include "core/database/database_session.h"
#include "core/database/file_copy.h"
#include "core/database/item_operations.h"
#include "core/database/life_cycle.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace core::database {
namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

class PrivateDatabaseTest : public ::testing::TestWithParam<mode_t> {
 protected:
  void SetUp() override {
    index_dir_ = dir_.File("index/");
    ::mkdir(index_dir_.c_str(), 0700);
    db_ = dir_.File("private.qvnb");
    // Made private from the start (the user's umask 077), given the mode
    // under test, then opened and changed under the usual umask, where a
    // file created the default way comes out 0644. The history file is
    // first written then.
    old_umask_ = ::umask(077);
    SessionOptions first = Options();
    first.history_snapshots = false;
    ASSERT_EQ(OpenStatus::kOpened, session_.Open(db_, first, prompter_));
    AddItem("first");
    session_.Close(&prompter_);
    ::umask(022);
    ASSERT_EQ(0, ::chmod(db_.c_str(), GetParam()));
    Open();
    AddItem("second");
  }
  void TearDown() override {
    if (session_.is_open()) session_.Close(&prompter_);
    ::umask(old_umask_);
  }

  SessionOptions Options() {
    SessionOptions o;
    o.index_dir = index_dir_;
    o.categories_icon = 2;
    o.bin_icon = 8;
    int* counter = &id_counter_;
    o.new_database_id = [counter] {
      char buf[40];
      std::snprintf(buf, sizeof buf, "00000000-0000-4000-8000-%012d", ++*counter);
      return std::string(buf);
    };
    return o;
  }
  void Open() { ASSERT_EQ(OpenStatus::kOpened, session_.Open(db_, Options(), prompter_)); }
  void AddItem(const std::string& title) {
    TreeEditor editor(session_, prompter_);
    TreeNode* node = nullptr;
    ASSERT_EQ(EditResult::kDone,
              editor.CreateItemWithContent(nullptr, title, ".txt", "text of " + title, &node));
  }

  // Every file in the index folder more open than the database, with its bits.
  std::vector<std::string> MoreOpenIndexFiles() {
    std::vector<std::string> out;
    DIR* dir = ::opendir(index_dir_.c_str());
    if (dir == nullptr) return {"no index folder"};
    while (dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      const mode_t mode = ModeOf(index_dir_ + name);
      if ((mode & ~GetParam()) != 0) {
        char bits[16];
        std::snprintf(bits, sizeof bits, "%04o", mode);
        out.push_back(name + " " + bits);
      }
    }
    ::closedir(dir);
    return out;
  }

  testing_support::TempDir dir_;
  testing_support::ScriptedPrompter prompter_;
  DatabaseSession session_;
  std::string index_dir_;
  std::string db_;
  int id_counter_ = 0;
  mode_t old_umask_ = 0;
};

TEST_P(PrivateDatabaseTest, DurableCopyAndAutoBackupKeepTheMode) {
  session_.Close(&prompter_);
  ASSERT_TRUE(CopyFileDurably(db_, dir_.File("copy.qvnb")));
  EXPECT_EQ(GetParam(), ModeOf(dir_.File("copy.qvnb")));

  SessionOptions options = Options();
  const std::string folder = dir_.File("auto");
  options.auto_backup = [] { return true; };
  options.backup_folder = [folder] { return folder; };
  ASSERT_EQ(OpenStatus::kOpened, session_.Open(db_, options, prompter_));
  session_.Close(&prompter_);
  EXPECT_EQ(GetParam(), ModeOf(AutoBackupPath(db_, folder)));
  EXPECT_EQ(GetParam(), ModeOf(db_));
}

TEST_P(PrivateDatabaseTest, BackupDatabaseKeepsTheMode) {
  std::string target;
  ASSERT_EQ(CopyStatus::kCopied, BackupDatabase(session_, dir_.File("backups"), prompter_, &target));
  EXPECT_EQ(GetParam(), ModeOf(target));
}

TEST_P(PrivateDatabaseTest, CompactionKeepsTheMode) {
  CompactOptions options;
  options.index_dir = index_dir_;
  options.new_database_id = Options().new_database_id;
  options.bin_icon = 8;
  ASSERT_TRUE(CompactDatabase(session_.store(), session_.tree(), dir_.File("compacted.qvnb"),
                              options, &prompter_)
                  .ok());
  EXPECT_EQ(GetParam(), ModeOf(dir_.File("compacted.qvnb")));
  ASSERT_TRUE(OptimizeForSize(session_, prompter_, false).ok());
  EXPECT_EQ(GetParam(), ModeOf(db_));
  session_.Close(&prompter_);
  EXPECT_EQ(GetParam(), ModeOf(db_));
}

TEST_P(PrivateDatabaseTest, IndexAndHistoryFilesAreNoMoreOpenThanTheDatabase) {
  session_.Close(&prompter_);  // saves the tree and takes a history snapshot
  EXPECT_EQ(std::vector<std::string>{}, MoreOpenIndexFiles());
}

INSTANTIATE_TEST_SUITE_P(Modes, PrivateDatabaseTest, ::testing::Values(0600, 0640),
                         [](const ::testing::TestParamInfo<mode_t>& info) {
                           return info.param == 0600 ? std::string("Private")
                                                     : std::string("GroupReadable");
                         });

}  // namespace
}  // namespace core::database
