// Runs the qvnb program on temporary databases: every command that changes a
// database leaves one that passes "qvnb check", and each prints what it did.

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/database/lifecycle/lifecycle_fixture.h"
#include "support/command_line.h"

namespace core::database {
namespace {

using testing_support::CommandRun;

// SetUp builds db.qvnb with every kind of block, then deletes one item in a second session, so the
// index history holds two snapshots and only the first has "Gone".
class QvnbCommandsTest : public LifecycleTest {
 protected:
  void SetUp() override {
    LifecycleTest::SetUp();
    // The binary is found under the build tree named by QV_BINARY_DIR; without it the test stops
    // instead of running some other program.
    const char* bin = std::getenv("QV_BINARY_DIR");
    ASSERT_NE(nullptr, bin);
    qvnb_ = std::string(bin) + "/src/app/qvnb/qvnb";
    // Settings, data folders and the icon library stay inside the test folder.
    ::setenv("QV_REGISTRY_FILE", dir_.File("registry").c_str(), 1);
    ::setenv("HOME", dir_.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", dir_.File("share").c_str(), 1);

    auto s = Open("db.qvnb");
    TreeNode* folder = AddItem(*s, nullptr, "Folder");
    TreeNode* a = AddItem(*s, folder, "A", "alpha");
    AddItem(*s, folder, "B", "beta");
    AddAttachment(*s, a, "a.bin", "attached");
    AddCategory(*s, "Cat", {a});
    SetBookmarks(*s, {a});
    const int32_t gone_id = AddItem(*s, nullptr, "Gone", "deleted later")->item_id;
    folder_id_ = folder->item_id;
    a_id_ = a->item_id;
    // This close saves the tree and takes the first snapshot, which still lists "Gone".
    s->Close();
    // Deleting "Gone" after the first snapshot makes it absent in that one.
    s = Open("db.qvnb");
    // Detaching alone does not save; the changed flag makes this second close save the tree and
    // take snapshot 2.
    s->tree().Detach(s->tree().FindById(gone_id));
    s->store().set_tree_changed(true);
    s->Close();
  }

  // Standard output and standard error of qvnb ARGS.
  CommandRun Qvnb(const std::string& args) {
    // Paths are single-quoted for the shell. Every run names the fixture's index folder, and
    // standard error is merged into the output that the tests search.
    return testing_support::RunCommandLine("'" + qvnb_ + "' " + args + " --index-dir '" +
                                           index_dir_ + "' 2>&1");
  }

  // Runs a changing command, then "qvnb check" on what it wrote.
  std::string Changes(const std::string& args, const std::string& checked) {
    // Both the command and "qvnb check" on the file it wrote must exit 0, and the check must
    // report "no faults"; the command's own output is returned for the caller to search.
    const CommandRun run = Qvnb(args);
    EXPECT_EQ(0, run.status) << args << "\n" << run.output;
    const CommandRun check = Qvnb("check '" + checked + "'");
    EXPECT_EQ(0, check.status) << args << "\n" << check.output;
    EXPECT_NE(std::string::npos, check.output.find("no faults")) << check.output;
    return run.output;
  }

  std::string Db(const std::string& name = "db.qvnb") { return dir_.File(name); }

  std::string qvnb_;
  int32_t folder_id_ = 0;
  int32_t a_id_ = 0;
};

TEST_F(QvnbCommandsTest, ChangingCommandsLeaveSoundDatabases) {
  const std::string db = Db();
  // The history first: two snapshots, "Gone" absent from the current tree.
  CommandRun list = Qvnb("history '" + db + "'");
  ASSERT_EQ(0, list.status) << list.output;
  // Two closes left two snapshots; the listing is searched for "2\t".
  EXPECT_NE(std::string::npos, list.output.find("2\t")) << list.output;
  CommandRun show = Qvnb("history --json '" + db + "' --show 1");
  // Snapshot 1 shown as JSON lists "Gone" marked absent, because the current tree no longer has
  // it.
  EXPECT_NE(std::string::npos, show.output.find("\"title\": \"Gone\", \"absent\": true"))
      << show.output;
  // Restoring from snapshot 1 brings "Gone" back into the tree, as the following "tree" listing
  // shows.
  EXPECT_NE(std::string::npos, Changes("history '" + db + "' --restore 1", db).find("1 of them"));
  EXPECT_NE(std::string::npos, Qvnb("tree '" + db + "'").output.find("Gone"));

  EXPECT_NE(std::string::npos, Changes("compact '" + db + "'", db).find("Compacted"));
  // Compacting in place leaves the previous file as db.qvnb.bak; with --to, the compacted copy
  // goes to another file.
  EXPECT_TRUE(platform::FileExists(db + ".bak"));
  EXPECT_NE(std::string::npos,
            Changes("compact '" + db + "' --to '" + Db("small.qvnb") + "'", Db("small.qvnb"))
                .find("compacted copy"));
  EXPECT_NE(std::string::npos,
            Changes("backup --backup-dir '" + dir_.File("backups") + "' '" + db + "'",
                    dir_.File("backups/db.qvnb"))
                .find("database backups path:  '" + dir_.File("backups/db.qvnb") + "' "));
  EXPECT_NE(std::string::npos,
            Changes("copy '" + db + "' '" + Db("copy.qvnb") + "'", Db("copy.qvnb")).find("Copied"));
  // Folder has A and B below it, so the branch holds 2 items below its top.
  EXPECT_NE(std::string::npos,
            Changes("export-branch '" + db + "' " + std::to_string(folder_id_) + " '" +
                        Db("branch.qvnb") + "'",
                    Db("branch.qvnb"))
                .find("with 2 items below it"));
  // Importing the branch adds its 3 items: Folder and its two children.
  EXPECT_NE(std::string::npos,
            Changes("import-db '" + db + "' '" + Db("branch.qvnb") + "'", db).find("Imported 3 items"));
  EXPECT_NE(std::string::npos, Changes("merge-index '" + db + "'", db).find("Merged"));

  // The information rows of the database and of one item.
  CommandRun info = Qvnb("info '" + db + "'");
  EXPECT_EQ(0, info.status);
  EXPECT_NE(std::string::npos, info.output.find("Storage fragment size:")) << info.output;
  // The count comes from the one bookmark that SetUp put on A; the padding is part of the row's
  // fixed layout.
  EXPECT_NE(std::string::npos, info.output.find("Count of bookmarks:          1")) << info.output;
  CommandRun item = Qvnb("info '" + db + "' " + std::to_string(a_id_));
  EXPECT_NE(std::string::npos, item.output.find("Count of Attachments:        1")) << item.output;
}

TEST_F(QvnbCommandsTest, AFileManagerCopyChangedLeavesTheOriginalUntouched) {
  const std::string db = Db();
  ASSERT_EQ(0, ::mkdir(dir_.File("other").c_str(), 0700));
  // One copy sits beside the original under another name, the other in another folder under the
  // same name. A byte copy keeps the header's Database ID, so both copies share the original's ID.
  const std::string copies[] = {Db("cp.qvnb"), dir_.File("other/db.qvnb")};
  const std::string tree_before = Qvnb("tree '" + db + "'").output;
  const std::string bytes_before = FileBytes(db);
  for (const std::string& copy : copies) {
    ASSERT_EQ(0, std::system(("cp '" + db + "' '" + copy + "'").c_str()));
    Changes("mkdir '" + copy + "' 'Only in the copy'", copy);
    Changes("compact '" + copy + "'", copy);
    EXPECT_NE(std::string::npos, Qvnb("tree '" + copy + "'").output.find("Only in the copy"));
  }
  const CommandRun tree = Qvnb("tree '" + db + "'");
  // Changing and compacting both copies must leave the original's tree listing, its bytes and its
  // check result as they were.
  EXPECT_EQ(tree_before, tree.output);
  EXPECT_EQ(bytes_before, FileBytes(db));
  const CommandRun check = Qvnb("check '" + db + "'");
  EXPECT_EQ(0, check.status) << check.output;
}

TEST_F(QvnbCommandsTest, RefusalsExitWithAMessage) {
  const CommandRun same = Qvnb("copy '" + Db() + "' '" + Db() + "'");
  EXPECT_NE(0, same.status);
  EXPECT_NE(std::string::npos, same.output.find("cannot replace the database itself"));
  const CommandRun leaf = Qvnb("export-branch '" + Db() + "' " + std::to_string(a_id_) + " '" +
                              Db("x.qvnb") + "'");
  EXPECT_NE(0, leaf.status);
  EXPECT_FALSE(platform::FileExists(Db("x.qvnb")));
  // Only two snapshots exist, so snapshot 9 cannot be shown.
  EXPECT_NE(0, Qvnb("history '" + Db() + "' --show 9").status);
  EXPECT_NE(0, Qvnb("import-db '" + Db() + "' '" + Db("missing.qvnb") + "'").status);
  const CommandRun merge = Qvnb("merge-index '" + Db() + "'");
  ASSERT_EQ(0, merge.status) << merge.output;
  EXPECT_NE(0, Qvnb("merge-index '" + Db() + "'").status);  // nothing left to merge
}

}  // namespace
}  // namespace core::database
