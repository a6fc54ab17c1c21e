// Tests of the index history: when snapshots are taken, absent items, and
// restoring branches and whole snapshots into open and closed databases.

#include "core/database/history.h"

#include <gtest/gtest.h>

#include "core/database/compaction.h"
#include "core/database/database_check.h"
#include "core/database/item_operations.h"
#include "core/database/lifecycle/lifecycle_fixture.h"

namespace core::database {
namespace {

class HistoryTest : public LifecycleTest {
 protected:
  // d.qvnb: A (with child A1 and an attachment) and B, closed once, so the
  // history holds one snapshot with both. Then A is deleted (into the bin)
  // and the database closed again: two snapshots.
  void SetUp() override {
    LifecycleTest::SetUp();
    auto s = Open("d.qvnb");
    id_ = s->database_id();
    TreeNode* a = AddItem(*s, nullptr, "A", "alpha");
    AddItem(*s, a, "A1", "alpha one");
    AddAttachment(*s, a, "a.bin", "attached");
    AddItem(*s, nullptr, "B", "beta");
    a_id_ = a->item_id;
    EXPECT_TRUE(s->Close());
    s = Open("d.qvnb");
    prompter_.answers = {platform::Answer::kYes};
    TreeEditor editor(*s, prompter_);
    EXPECT_EQ(EditResult::kDone, editor.Delete(s->tree().FindById(a_id_)));
    s->Close();
  }
  std::string id_;
  int32_t a_id_ = 0;
};

TEST_F(HistoryTest, SnapshotsAreTakenAtCloseOnlyAfterATreeSave) {
  const auto snapshots = ReadSnapshots(HistoryFilePath(index_dir_, id_));
  ASSERT_EQ(2u, snapshots.size());
  EXPECT_LT(snapshots[0].record_offset, snapshots[1].record_offset);
  EXPECT_FALSE(snapshots[0].when.empty());
  Open("d.qvnb")->Close();  // nothing changed
  EXPECT_EQ(2u, ReadSnapshots(HistoryFilePath(index_dir_, id_)).size());

  // The newer snapshot no longer has A.
  ItemTree older, newer;
  ASSERT_TRUE(ReadSnapshotTree(HistoryFilePath(index_dir_, id_), snapshots[0].record_offset, &older));
  ASSERT_TRUE(ReadSnapshotTree(HistoryFilePath(index_dir_, id_), snapshots[1].record_offset, &newer));
  EXPECT_NE(nullptr, older.FindById(a_id_));
  EXPECT_EQ(nullptr, newer.FindById(a_id_));
}

TEST_F(HistoryTest, DeletedItemsShowAsAbsentAndComeBackWithTheirContent) {
  HistoryManager manager;
  ASSERT_TRUE(manager.Open(dir_.File("d.qvnb"), Options(), prompter_));
  ASSERT_EQ(2u, manager.snapshots().size());
  ASSERT_TRUE(manager.ShowSnapshot(0, prompter_));
  TreeNode* a = manager.snapshot_tree().FindById(a_id_);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(kAbsentIcon, a->icon_index);
  EXPECT_EQ(kAbsentIcon, a->FirstChild()->icon_index);
  EXPECT_EQ(kLeafIcon, manager.snapshot_tree().top().back()->icon_index);  // B

  TreeNode* restored = manager.RestoreSelection(*a, prompter_);
  ASSERT_NE(nullptr, restored);
  EXPECT_EQ(manager.current_tree().top().back().get(), restored);
  EXPECT_EQ(1u, restored->children.size());
  // It is no longer marked absent: restoring it again only beeps.
  EXPECT_NE(kAbsentIcon, a->icon_index);
  EXPECT_EQ(nullptr, manager.RestoreSelection(*a, prompter_));
  EXPECT_EQ(1, prompter_.beeps);
  ASSERT_TRUE(manager.Apply(prompter_));

  // The closed database's index files now hold it.
  auto s = Open("d.qvnb");
  TreeNode* back = s->tree().FindById(a_id_);
  ASSERT_NE(nullptr, back);
  EXPECT_EQ("alpha", Content(s->store(), back->offset));
  EXPECT_EQ("alpha one", Content(s->store(), back->FirstChild()->offset));
  EXPECT_EQ((std::vector<std::string>{"attached"}), Attachments(s->store(), back->offset));
  EXPECT_TRUE(CheckDatabase(s->store(), s->tree()).empty());
}

TEST_F(HistoryTest, BranchesCannotEnterOrLeaveTheCategories) {
  HistoryManager manager;
  ASSERT_TRUE(manager.Open(dir_.File("d.qvnb"), Options(), prompter_));
  ASSERT_TRUE(manager.ShowSnapshot(0, prompter_));
  ItemTree& current = manager.current_tree();
  const std::string shape = Shape(current);
  TreeNode* a = manager.snapshot_tree().FindById(a_id_);
  EXPECT_EQ(nullptr, manager.RestoreBranch(*a, current.CategoriesRoot(), prompter_));
  EXPECT_EQ(nullptr, manager.RestoreBranch(*a, current.CategoriesRoot()->FirstChild(), prompter_));
  EXPECT_EQ(nullptr,
            manager.RestoreBranch(*manager.snapshot_tree().CategoriesRoot()->FirstChild(), nullptr, prompter_));
  EXPECT_EQ(3, prompter_.beeps);
  EXPECT_EQ(shape, Shape(current));
  // Onto an item: as its last child.
  TreeNode* b = current.top().back().get();
  TreeNode* restored = manager.RestoreBranch(*a, b, prompter_);
  ASSERT_NE(nullptr, restored);
  EXPECT_EQ(b, restored->ParentNode());
}

TEST_F(HistoryTest, RestoringASnapshotInAnOpenSessionReplacesItsTree) {
  auto s = Open("d.qvnb");
  HistoryManager manager;
  ASSERT_TRUE(manager.Open(*s, prompter_));
  ASSERT_TRUE(manager.RestoreSnapshot(0, prompter_));
  ASSERT_TRUE(manager.Apply(prompter_));
  ASSERT_NE(nullptr, s->tree().FindById(a_id_));
  EXPECT_TRUE(s->tree_saved_while_open());
  s->Close();
  EXPECT_EQ(3u, ReadSnapshots(HistoryFilePath(index_dir_, id_)).size());
  auto again = Open("d.qvnb");
  EXPECT_NE(nullptr, again->tree().FindById(a_id_));
}

TEST_F(HistoryTest, CompactionRemovesTheHistory) {
  {
    auto s = Open("d.qvnb");
    prompter_.answers = {platform::Answer::kYes};
    ASSERT_TRUE(OptimizeForSize(*s, prompter_).ok());
    HistoryManager manager;
    EXPECT_FALSE(manager.Open(*s, prompter_));
    EXPECT_EQ(kIndexNotFound, prompter_.informed.back());
    EXPECT_FALSE(manager.is_open());
    s->set_tree_saved_while_open(false);  // no new snapshot at this close
  }
  EXPECT_FALSE(platform::FileExists(HistoryFilePath(index_dir_, id_)));
}

}  // namespace
}  // namespace core::database
