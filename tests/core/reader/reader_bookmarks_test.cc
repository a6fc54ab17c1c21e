// reader_bookmarks_test.cc
//
// The reader's ten bookmark slots: toggling, the eleventh bookmark, clearing,
// where they are stored, and that the header fields around them keep their
// meaning for the main program.

#include "core/reader/reader_bookmarks.h"

#include <gtest/gtest.h>

#include "core/database/compaction.h"
#include "core/reader/reader_fixture.h"
#include "support/temp_dir.h"

namespace core::reader {
namespace {

using reader_test::DatabaseBuilder;

class ReaderBookmarksTest : public ::testing::Test {
 protected:
  // The database has twelve items, "Item 0" to "Item 11", plus "ITEM 0", which differs from "Item
  // 0" only in case. The tree is rebuilt from the embedded blocks, the same way the reader builds
  // it.
  void SetUp() override {
    path_ = dir_.File("b.qvnb");
    DatabaseBuilder b(path_);
    for (int i = 0; i < 12; ++i) b.Add(nullptr, "Item " + std::to_string(i), "x");
    b.Add(nullptr, "ITEM 0", "same title, other case");
    EXPECT_TRUE(b.Finish());
    ASSERT_TRUE(store_.OpenFile(path_));
    database::TreeLists lists;
    ASSERT_TRUE(store_.ReadTreeBlocks(&lists.offsets, &lists.text, &lists.ids));
    database::TreeFromLists(lists, &tree_, nullptr);
    // Load reads the stored slot ids and matches them against tree_, which fills in captions, tags
    // and visibility.
    marks_.Load(store_, tree_);
  }

  // i + 1 skips the first top-level node, which the builder's fixed top puts ahead of the added
  // items. So Item(12) is "ITEM 0".
  const database::TreeNode* Item(int i) { return tree_.top()[static_cast<size_t>(i + 1)].get(); }
  // Gives the captions of all kBookmarkSlots slots in slot order, with empty slots included.
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (int k = 0; k < kBookmarkSlots; ++k) out.push_back(marks_.slot(k).caption);
    return out;
  }

  testing_support::TempDir dir_;
  std::string path_;
  storage::Store store_;
  database::ItemTree tree_;
  ReaderBookmarks marks_;
};

TEST_F(ReaderBookmarksTest, NewDatabaseHasTenEmptySlots) {
  // ReadSlots reads the ids straight from the file, and an empty slot reads as -1.
  for (int32_t id : ReaderBookmarks::ReadSlots(store_)) EXPECT_EQ(-1, id);
  for (int k = 0; k < kBookmarkSlots; ++k) EXPECT_FALSE(marks_.Visible(k));
}

// The newest bookmark goes into slot 0 and pushes the older ones down. Toggling a bookmarked item
// again empties its slot both in memory and in the file. Slot 0 still holds Item 2, and its tag is
// the item id.
TEST_F(ReaderBookmarksTest, ToggleAddsInFrontAndRemovesAgain) {
  ASSERT_TRUE(marks_.Toggle(store_, *Item(1)));
  ASSERT_TRUE(marks_.Toggle(store_, *Item(2)));
  EXPECT_EQ("Item 2", marks_.slot(0).caption);
  EXPECT_EQ(Item(2)->item_id, marks_.slot(0).tag);
  EXPECT_EQ("Item 1", marks_.slot(1).caption);
  ASSERT_TRUE(marks_.Toggle(store_, *Item(1)));
  EXPECT_FALSE(marks_.Visible(1));
  EXPECT_EQ(-1, ReaderBookmarks::ReadSlots(store_)[1]);
  EXPECT_EQ(Item(2)->item_id, ReaderBookmarks::ReadSlots(store_)[0]);
}

// Items 0 to 10 are toggled in turn. Each new one enters at slot 0, so after ten the slots are
// full. The eleventh pushes Item 0, the oldest, out of slot 9.
TEST_F(ReaderBookmarksTest, EleventhBookmarkDropsTheOldest) {
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(marks_.Toggle(store_, *Item(i)));
  EXPECT_EQ("Item 10", marks_.slot(0).caption);
  EXPECT_EQ("Item 1", marks_.slot(9).caption);
  std::vector<std::string> expected;
  for (int i = 10; i >= 1; --i) expected.push_back("Item " + std::to_string(i));
  EXPECT_EQ(expected, Captions());
}

// Toggling "ITEM 0" finds the bookmarked "Item 0" because titles are compared without case. It
// removes that bookmark and does not add a new one, so every slot ends up empty.
TEST_F(ReaderBookmarksTest, TitleEqualApartFromCaseRemovesTheOther) {
  ASSERT_TRUE(marks_.Toggle(store_, *Item(0)));
  ASSERT_TRUE(marks_.Toggle(store_, *Item(12)));  // "ITEM 0"
  for (int k = 0; k < kBookmarkSlots; ++k) EXPECT_FALSE(marks_.Visible(k)) << k;
}

// The bookmark is read back after the file is closed and reopened. ClearAll then writes -1 into
// every stored slot.
TEST_F(ReaderBookmarksTest, SlotsSurviveReopeningAndClearAllEmptiesThem) {
  ASSERT_TRUE(marks_.Toggle(store_, *Item(3)));
  EXPECT_TRUE(store_.CloseFile().ok());
  ASSERT_TRUE(store_.OpenFile(path_));
  ReaderBookmarks reopened;
  reopened.Load(store_, tree_);
  EXPECT_EQ("Item 3", reopened.slot(0).caption);
  ASSERT_TRUE(reopened.ClearAll(store_));
  for (int32_t id : ReaderBookmarks::ReadSlots(store_)) EXPECT_EQ(-1, id);
}

// Adding a bookmark must leave the listed header positions unchanged. The six fields from 0x074 to
// 0x088 must read -1, and the bookmark offset field must point into the file.
TEST_F(ReaderBookmarksTest, HeaderFieldsOfTheMainProgramStayAsTheyWere) {
  const storage::Header before = store_.header();
  ASSERT_TRUE(marks_.Toggle(store_, *Item(3)));
  const storage::Header& after = store_.header();
  for (size_t at : {0x020, 0x024, 0x028, 0x02C, 0x060, 0x064, 0x068}) {
    EXPECT_EQ(before.I32(at), after.I32(at)) << at;
  }
  for (size_t at = 0x074; at < 0x08C; at += 4) EXPECT_EQ(-1, after.I32(at)) << at;
  EXPECT_GT(after.I32(kReaderBookmarksOffsetField), 0);
}

// The smaller tree holds only item 5's record. The loaded slot keeps the stored id of item 4, but
// it is hidden and its tag is -1 because no node carries that id.
TEST_F(ReaderBookmarksTest, BookmarkOfAnItemNoLongerInTheTreeIsNotShown) {
  ASSERT_TRUE(marks_.Toggle(store_, *Item(4)));
  database::ItemTree smaller;
  smaller.Add(nullptr, "Other", Item(5)->offset, Item(5)->item_id);
  ReaderBookmarks loaded;
  loaded.Load(store_, smaller);
  EXPECT_EQ(Item(4)->item_id, loaded.slot(0).id);
  EXPECT_FALSE(loaded.Visible(0));
  EXPECT_EQ(-1, loaded.slot(0).tag);
}

TEST_F(ReaderBookmarksTest, DamagedReferenceReadsAsNoBookmarks) {
  // The offset lies far past the end of this small file. The size of 40 bytes matches ten 32-bit
  // slot ids. A reference that cannot be read gives all -1, not an error.
  store_.header().SetI32(kReaderBookmarksOffsetField, 1 << 30);
  store_.header().SetI32(kReaderBookmarksSizeField, 40);
  for (int32_t id : ReaderBookmarks::ReadSlots(store_)) EXPECT_EQ(-1, id);
}

TEST_F(ReaderBookmarksTest, CompactedCopyStartsWithoutReaderBookmarks) {
  ASSERT_TRUE(marks_.Toggle(store_, *Item(3)));
  database::CompactOptions options;
  // A fixed new database id keeps the compacted copy the same on every run.
  options.new_database_id = [] { return std::string("00000000-0000-4000-8000-000000000001"); };
  ASSERT_TRUE(
      database::CompactDatabase(store_, tree_, dir_.File("copy.qvnb"), options, nullptr).ok());
  storage::Store copy;
  ASSERT_TRUE(copy.OpenFile(dir_.File("copy.qvnb")));
  // The compacted copy has no bookmark block, so its offset field is -1 and all its slots read as
  // empty.
  EXPECT_EQ(-1, copy.header().I32(kReaderBookmarksOffsetField));
  for (int32_t id : ReaderBookmarks::ReadSlots(copy)) EXPECT_EQ(-1, id);
}

}  // namespace
}  // namespace core::reader
