// Tests of the "Create Database" name rules, copies and backups with
// FinalizeCopy, and the closing sequence (history snapshot, "AutoBackup").

#include "core/database/life_cycle.h"

#include <gtest/gtest.h>

#include "core/database/database_check.h"
#include "core/database/history.h"
#include "core/database/lifecycle/lifecycle_fixture.h"
#include "core/platform/exclusive_file.h"

namespace core::database {
namespace {

// Checks the rules that turn a "Create Database" request into a file path, the OK-button prompts
// with their overwrite handling, and saved copies and backups that get a new Database ID while the
// source's index and history files stay byte-identical. It also checks the closing sequence, which
// takes a history snapshot and writes the "AutoBackup". The name table runs without a database.
// The other tests use LifecycleTest's temporary folder, its index folder and its ScriptedPrompter,
// whose informed, questions, errors and beeps lists record each message so it can be compared with
// the expected text constant.
TEST(NewDatabasePathTest, NameRules) {
  // One row of the table; path is compared only when check is kOk, so failing rows leave it empty.
  struct Case {
    const char* name;
    bool specified;
    const char* folder;
    NewNameCheck check;
    const char* path;
  } cases[] = {
      {"Notes", false, "", NewNameCheck::kOk, "/data/db/Notes.qvnb"},
      {"a", false, "", NewNameCheck::kTooShort, ""},
      {"é", false, "", NewNameCheck::kTooShort, ""},  // one character, two bytes
      {"", false, "", NewNameCheck::kEmpty, ""},
      {"   ", false, "", NewNameCheck::kEmpty, ""},
      // With "Specified Path" the folder field's length counts, not the name's.
      {"a", true, "/elsewhere/", NewNameCheck::kOk, "/elsewhere/a.qvnb"},
      {"Notes", true, "/", NewNameCheck::kTooShort, ""},
      {"Notes", true, "", NewNameCheck::kEmpty, ""},
      {"Notes", true, "/elsewhere", NewNameCheck::kOk, "/elsewhere/Notes.qvnb"},
      // No second extension, whatever the case or position.
      {"Notes.QVNB", false, "", NewNameCheck::kOk, "/data/db/Notes.QVNB"},
      {"my.qvnb.old", false, "", NewNameCheck::kOk, "/data/db/my.qvnb.old"},
  };
  for (const Case& c : cases) {
    NewDatabaseRequest request{c.name, c.specified, c.folder};
    std::string path;
    // With specified false the default folder "/data/db/" is used. "/elsewhere" without a trailing
    // slash still gives "/elsewhere/Notes.qvnb", so a separator is added when missing. Streaming
    // c.name names the failing row.
    EXPECT_EQ(c.check, NewDatabasePath(request, "/data/db/", &path)) << c.name;
    if (c.check == NewNameCheck::kOk) {
      EXPECT_EQ(c.path, path) << c.name;
    }
  }
}

// A separate fixture name over LifecycleTest, so these tests are reported under their own suite.
class LifeCycleTest : public LifecycleTest {};

TEST_F(LifeCycleTest, OkButtonMessagesAndOverwrite) {
  testing_support::ScriptedPrompter p;
  // A refused request yields nothing; an accepted one yields the path. A one-letter name gives
  // exactly one informed message.
  EXPECT_FALSE(AcceptNewDatabase({"x", false, ""}, dir_.path(), p));
  EXPECT_EQ(std::vector<std::string>{kNewFileNameTooShort}, p.informed);
  // An empty name is expected to beep once.
  EXPECT_FALSE(AcceptNewDatabase({"", false, ""}, dir_.path(), p));
  EXPECT_EQ(1, p.beeps);

  const std::string existing = dir_.File("Old.qvnb");
  ASSERT_TRUE(platform::ReplaceFileAtomically(existing, "old"));
  // Answering No to the overwrite question refuses the name and keeps the old file.
  p.answers = {platform::Answer::kNo};
  EXPECT_FALSE(AcceptNewDatabase({"Old", false, ""}, dir_.path(), p));
  EXPECT_EQ(kFileAlreadyExists, p.questions.back());
  EXPECT_TRUE(platform::FileExists(existing));
  {
    // While the file is held open, even a Yes cannot overwrite it; leaving the block releases it.
    platform::ExclusiveFile held;
    ASSERT_TRUE(held.Open(existing, platform::ExclusiveFile::Mode::kOpenExisting));
    p.answers = {platform::Answer::kYes};
    EXPECT_FALSE(AcceptNewDatabase({"Old", false, ""}, dir_.path(), p));
    EXPECT_EQ(kCannotOverwriteOpened, p.errors.back());
    EXPECT_TRUE(platform::FileExists(existing));
  }
  p.answers = {platform::Answer::kYes};
  // Once the file is free, Yes returns its path and deletes the old file, so the new database
  // starts from nothing.
  EXPECT_EQ(existing, AcceptNewDatabase({"Old", false, ""}, dir_.path(), p));
  EXPECT_FALSE(platform::FileExists(existing));
}

TEST_F(LifeCycleTest, FinalizedCopyHasItsOwnIdAndNeverTouchesTheSourceFiles) {
  auto source = Open("source.qvnb");
  TreeNode* a = AddItem(*source, nullptr, "A", "alpha");
  AddAttachment(*source, a, "a.bin", "attached");
  ASSERT_TRUE(source->SaveTree());
  // The source gets one history snapshot before copying, so the copy can be seen to bring its
  // history along.
  ASSERT_TRUE(TakeSnapshot(index_dir_, source->database_id()));
  AddItem(*source, a, "Unsaved child", "kept in the copy");  // tree changed, not saved yet
  const std::string copy_path = dir_.File("copy.qvnb");

  ASSERT_EQ(CopyStatus::kCopied, SaveCopy(*source, copy_path, &prompter_));
  const std::string id = source->database_id();
  const std::string source_shape = Shape(source->tree());
  // The source's index files and history file are read after the copy, to show later that opening
  // and changing the copy never rewrites them.
  const std::string files[] = {FileBytes(IndexFile(id, ".idxa")), FileBytes(IndexFile(id, ".idxb")),
                               FileBytes(IndexFile(id, ".idxc")),
                               FileBytes(HistoryFilePath(index_dir_, id))};

  // The copy carries the tree inside and a new ID; its history came along.
  std::string copy_id;
  {
    Store copy(copy_path, Store::Mode::kOpen);
    copy_id = copy.ReadDatabaseID();
    // A positive tree block offset shows that the copy carries its tree inside the file, including
    // the unsaved child.
    EXPECT_GT(copy.header().block_offset(Header::kTreeOffsets), 0);
    EXPECT_EQ(copy_path, copy.ReadText(copy.header().stored_path_offset(),
                                       copy.header().stored_path_size()));
  }
  // 36 is the length of the 8-4-4-4-12 hyphenated form that Options() generates, for example
  // "00000000-0000-4000-8000-000000000002".
  EXPECT_EQ(36u, copy_id.size());
  EXPECT_NE(id, copy_id);
  EXPECT_EQ(1u, ReadSnapshots(HistoryFilePath(index_dir_, copy_id)).size());

  // Opening and changing the copy writes index files of its own.
  {
    // Reopening through the fixture opens the copy under its own ID, so its index files are
    // written for copy_id.
    auto copy = Open("copy.qvnb");
    EXPECT_EQ(source_shape, Shape(copy->tree()));
    // Item IDs survive the copy, so the source's ID of A finds the copied node.
    TreeNode* copied_a = copy->tree().FindById(a->item_id);
    EXPECT_EQ((std::vector<std::string>{"attached"}), Attachments(copy->store(), copied_a->offset));
    EXPECT_TRUE(CheckDatabase(copy->store(), copy->tree()).empty());
    AddItem(*copy, nullptr, "Only in the copy");
    copy->Close();
  }
  EXPECT_TRUE(platform::FileExists(IndexFile(copy_id, ".idxa")));
  EXPECT_EQ(files[0], FileBytes(IndexFile(id, ".idxa")));
  EXPECT_EQ(files[1], FileBytes(IndexFile(id, ".idxb")));
  EXPECT_EQ(files[2], FileBytes(IndexFile(id, ".idxc")));
  EXPECT_EQ(files[3], FileBytes(HistoryFilePath(index_dir_, id)));
  EXPECT_EQ(source_shape, Shape(source->tree()));
}

TEST_F(LifeCycleTest, CopyRefusesTheDatabaseItselfAndAnOpenTarget) {
  auto source = Open("source.qvnb");
  auto other = Open("other.qvnb");
  const std::string other_bytes = FileBytes(other->path());
  EXPECT_EQ(CopyStatus::kSameFile, SaveCopy(*source, source->path()));
  // The open target must be left byte-identical, and the source must stay readable after all three
  // refusals.
  EXPECT_EQ(CopyStatus::kTargetInUse, SaveCopy(*source, other->path()));
  EXPECT_EQ(other_bytes, FileBytes(other->path()));
  EXPECT_EQ(CopyStatus::kCopyFailed, SaveCopy(*source, dir_.File("no/such/folder/x.qvnb")));
  EXPECT_TRUE(source->store().ReadItemRecord(source->tree().FirstTop()->offset).has_value());
}

TEST_F(LifeCycleTest, BackupIsAFinalizedCopyInTheBackupFolder) {
  auto s = Open("notes.qvnb");
  AddItem(*s, nullptr, "A", "alpha");
  std::string target;
  // The target is the backup folder plus the source's file name.
  ASSERT_EQ(CopyStatus::kCopied, BackupDatabase(*s, dir_.File("backups"), prompter_, &target));
  EXPECT_EQ(dir_.File("backups/notes.qvnb"), target);
  EXPECT_EQ(BackupMessage(target), prompter_.informed.back());
  EXPECT_EQ("database backups path:  '" + target + "' ", BackupMessage(target));
  Store backup(target, Store::Mode::kOpen);
  EXPECT_NE(s->database_id(), backup.ReadDatabaseID());

  // A failed backup says so instead of reporting a path.
  const size_t informed = prompter_.informed.size();
  // A folder under /proc cannot be created, so the copy fails; no path is reported and the fixed
  // failure text goes to errors.
  EXPECT_EQ(CopyStatus::kCopyFailed, BackupDatabase(*s, "/proc/no-backups", prompter_));
  EXPECT_EQ(informed, prompter_.informed.size());
  EXPECT_EQ("Operation failure", prompter_.errors.back());
}

TEST_F(LifeCycleTest, CloseTakesASnapshotOnlyAfterATreeSaveAndMakesTheAutoBackup) {
  SessionOptions options = Options();
  bool backup_on = false;
  // Both settings are callbacks, read again on each close, so flipping backup_on between sessions
  // changes the outcome without building new options.
  options.auto_backup = [&] { return backup_on; };
  options.backup_folder = [&] { return dir_.File("auto"); };
  const std::string path = dir_.File("auto.qvnb");
  std::string id;
  {
    DatabaseSession s;
    ASSERT_EQ(OpenStatus::kOpened, s.Open(path, options, prompter_));
    id = s.database_id();
    AddItem(s, nullptr, "A", "alpha");
    // The tree changed, so this close adds the first snapshot; AutoBackup is still off, so no .bak
    // appears.
    s.Close();
  }
  EXPECT_EQ(1u, ReadSnapshots(HistoryFilePath(index_dir_, id)).size());
  EXPECT_FALSE(platform::FileExists(dir_.File("auto/auto.qvnb.bak")));

  // Opened and closed without a change: no snapshot, but the backup.
  backup_on = true;
  {
    DatabaseSession s;
    ASSERT_EQ(OpenStatus::kOpened, s.Open(path, options, prompter_));
    // With no change the close is expected to return false and add no snapshot, yet it still
    // writes auto.qvnb.bak with the database's exact bytes.
    EXPECT_FALSE(s.Close());
  }
  EXPECT_EQ(1u, ReadSnapshots(HistoryFilePath(index_dir_, id)).size());
  EXPECT_EQ(FileBytes(path), FileBytes(dir_.File("auto/auto.qvnb.bak")));
}

}  // namespace
}  // namespace core::database
