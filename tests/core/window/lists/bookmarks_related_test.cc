// Bookmarks and related items: the stored form, leading back to items after
// moves, renames and compaction, entries whose item was deleted, the pin.

#include "core/window/lists/lists_fixture.h"

namespace core::window {
namespace {

using storage::Header;
using storage::Store;

class BookmarksRelatedTest : public ListsTest {
 protected:
  // The base SetUp runs first so the database and lists exist, and Alpha is added before Gamma
  // because Gamma is made as Alpha's child.
  void SetUp() override {
    ListsTest::SetUp();
    a_ = Add(nullptr, "Alpha", "a");
    b_ = Add(nullptr, "Beta", "b");
    c_ = Add(a_, "Gamma", "c");
  }
  // Moves c_ from below Alpha to below Beta.
  void MoveGamma() { ASSERT_EQ(EditResult::kDone, editor_->Drop(c_, b_)); }

  // These point into the loaded tree; tests that reopen the window look the node up again by item
  // id before using it.
  TreeNode* a_ = nullptr;
  TreeNode* b_ = nullptr;
  TreeNode* c_ = nullptr;
};

TEST_F(BookmarksRelatedTest, BookmarksLeadToTheirItemsAfterMovesRenamesAndCompaction) {
  bookmarks_->Load();
  // Bookmarking no item is refused and adds nothing, which is why exactly two entries are loaded
  // later.
  EXPECT_EQ(EditResult::kRefused, bookmarks_->Add(nullptr, "x"));
  bookmarks_->Add(c_, "Gamma bookmark");
  // The line break is flattened on load: "Alpha\r\nsecond line" comes back as "Alpha  second
  // line", one space each for CR and LF.
  bookmarks_->Add(a_, "Alpha\r\nsecond line");
  ASSERT_TRUE(bookmarks_->Write());
  ExpectClean();

  MoveGamma();
  editor_->Rename(c_, "Renamed");
  // The item id is kept because compaction moves Gamma's record to a new offset while its id stays
  // the same.
  const int32_t gamma_id = c_->item_id;
  Compact();
  ReopenWindow();
  bookmarks_->Load();
  ASSERT_EQ(2u, bookmarks_->entries().size());
  // The loaded entry carries Gamma's offset after compaction, not the offset it had when
  // bookmarked, and keeps the title given at Add rather than the rename.
  EXPECT_EQ((ListEntry{"Gamma bookmark", tree().FindById(gamma_id)->offset, 5}),
            bookmarks_->entries()[0]);
  EXPECT_EQ("Alpha  second line", bookmarks_->entries()[1].title);
  TreeNode* found = nullptr;
  // Click resolves entry 0 to its node and hands it back through found; the node carries the new
  // title even though the entry does not.
  EXPECT_EQ(ClickResult::kFound, bookmarks_->Click(0, tree(), &found));
  ASSERT_NE(nullptr, found);
  EXPECT_EQ(gamma_id, found->item_id);
  EXPECT_EQ("Renamed", found->title);
  ExpectClean();
}

TEST_F(BookmarksRelatedTest, ABookmarkOfADeletedItemIsRemovedWhenClicked) {
  bookmarks_->Add(b_, "Beta");
  bookmarks_->Add(a_, "Alpha");
  ASSERT_TRUE(bookmarks_->Write().ok());
  // This queues the Yes that confirms the delete below.
  prompter_.answers = {Answer::kYes};
  ASSERT_EQ(EditResult::kDone, editor_->Delete(b_));
  // Entry 0 is Beta, so the click finds its item deleted, informs once, drops the entry and marks
  // the list changed, so it still has to be written.
  EXPECT_EQ(ClickResult::kRemoved, bookmarks_->Click(0, tree(), nullptr));
  EXPECT_EQ(std::vector<std::string>{kItemAlreadyDeleted}, prompter_.informed);
  EXPECT_TRUE(bookmarks_->changed());
  // Only one entry is left, so index 5 is out of range and yields kNone with no message.
  EXPECT_EQ(ClickResult::kNone, bookmarks_->Click(5, tree(), nullptr));
  ASSERT_TRUE(bookmarks_->Write().ok());
  ExpectClean();

  // Clearing asks; the header then has no bookmark blocks at all.
  prompter_.answers = {Answer::kYes};
  EXPECT_EQ(EditResult::kDone, bookmarks_->Clear());
  ASSERT_TRUE(bookmarks_->Write().ok());
  EXPECT_EQ(std::string(16, '\0'), std::string(store().header().view().substr(0x20, 16)));
  EXPECT_EQ(EditResult::kNothing, bookmarks_->Clear());  // nothing left to ask about
  // Deleting from the now empty list is refused.
  EXPECT_EQ(EditResult::kRefused, bookmarks_->Delete(0));
}

TEST_F(BookmarksRelatedTest, RelatedItemsAreWrittenIntoTheItemLeftAndSurviveCompaction) {
  Show(a_);
  related_->AddItems({b_, c_});
  EXPECT_TRUE(related_->changed());
  Show(b_);  // leaving Alpha writes its list
  // Beta has no related items of its own, so the list loaded for it is empty.
  EXPECT_TRUE(related_->entries().empty());
  storage::ItemRecord r = Record(*a_);
  // Writing on leaving Alpha gives Alpha's record both related blocks, each at a positive offset.
  EXPECT_GT(r.related_ids_offset(), 0);
  EXPECT_GT(r.related_tree_offset(), 0);
  ExpectClean();

  MoveGamma();
  Compact();
  const int32_t alpha_id = a_->item_id;
  ReopenWindow();
  a_ = tree().FindById(alpha_id);
  Show(a_);
  ASSERT_EQ(2u, related_->entries().size());
  EXPECT_EQ("Beta", related_->entries()[0].title);
  TreeNode* found = nullptr;
  // Entry 1 is Gamma, which was moved under Beta and relocated by compaction, yet the click still
  // finds it.
  EXPECT_EQ(ClickResult::kFound, related_->Click(1, tree(), &found));
  EXPECT_EQ("Gamma", found->title);
  ExpectClean();
}

TEST_F(BookmarksRelatedTest, AClickedRelatedEntryOfADeletedItemIsRemovedAndWrittenAtOnce) {
  Show(a_);
  related_->AddItems({b_, c_});
  Show(b_);
  Show(a_);
  prompter_.answers = {Answer::kYes};
  editor_->Delete(b_);
  EXPECT_EQ(ClickResult::kRemoved, related_->Click(0, tree(), nullptr));
  EXPECT_EQ(std::vector<std::string>{kItemAlreadyDeleted}, prompter_.informed);
  // Unlike a bookmark click, removing a related entry writes the shortened list into Alpha's
  // record at once, so nothing is left pending.
  EXPECT_FALSE(related_->changed());
  std::vector<ListEntry> stored;
  ASSERT_TRUE(ReadRelatedEntries(store(), Record(*a_), &stored));
  ASSERT_EQ(1u, stored.size());
  // A stored entry's ref is the item id, so only Gamma's id remains.
  EXPECT_EQ(c_->item_id, stored[0].ref);
}

TEST_F(BookmarksRelatedTest, DeleteRemovesTheSelectedEntryAndClearEmptiesTheStoredList) {
  Show(a_);
  related_->AddItems({b_, c_});
  // An index of -1 means nothing is selected: it is refused with an informational message and no
  // question.
  EXPECT_EQ(EditResult::kRefused, related_->Delete(-1));
  EXPECT_EQ(std::vector<std::string>{kSelectSomethingFirst}, prompter_.informed);
  prompter_.answers = {Answer::kYes};
  EXPECT_EQ(EditResult::kDone, related_->Delete(0));
  // The confirmation names the entry being deleted.
  EXPECT_EQ(std::vector<std::string>{"Delete the 'Beta', are you sure?"}, prompter_.questions);
  Show(b_);
  // Showing Beta and then Alpha again rereads Alpha's record, which proves the deletion was
  // written.
  Show(a_);
  ASSERT_EQ(1u, related_->entries().size());
  EXPECT_EQ("Gamma", related_->entries()[0].title);

  prompter_.answers = {Answer::kYes};
  EXPECT_EQ(EditResult::kDone, related_->Clear());
  // Clear writes at once: Alpha's record loses its related ids before any selection change.
  EXPECT_EQ(0, Record(*a_).related_ids_size());
  Show(a_);
  EXPECT_TRUE(related_->entries().empty());
  ExpectClean();
}

// A read-only database's lists stay as they are: every change is refused
// in memory, before anything could reach the file.
TEST_F(BookmarksRelatedTest, ReadOnlyListsRefuseEveryChange) {
  bookmarks_->Add(a_, "Alpha");
  Show(a_);
  related_->AddItems({b_});
  // The list is written before going read-only, so Alpha's record has a stored list to prove
  // untouched.
  ASSERT_TRUE(related_->Write().ok());
  bookmarks_->set_read_only(true);
  related_->set_read_only(true);
  // Three Yes answers are queued, but the questions stay empty: every refusal comes before any
  // confirmation.
  prompter_.answers = {Answer::kYes, Answer::kYes, Answer::kYes};

  EXPECT_EQ(EditResult::kRefused, bookmarks_->Add(b_, "Beta"));
  EXPECT_EQ(EditResult::kRefused, bookmarks_->Delete(0));
  // With the list read-only, Clear reports kNothing while Add and Delete report kRefused.
  EXPECT_EQ(EditResult::kNothing, bookmarks_->Clear());
  EXPECT_EQ(1u, bookmarks_->entries().size());
  related_->AddItems({c_});
  EXPECT_EQ(EditResult::kNothing, related_->Delete(0));
  EXPECT_EQ(EditResult::kNothing, related_->Clear());
  ASSERT_EQ(1u, related_->entries().size());
  EXPECT_EQ("Beta", related_->entries()[0].title);
  EXPECT_GT(Record(*a_).related_ids_size(), 0);
  EXPECT_TRUE(prompter_.questions.empty());
}

TEST_F(BookmarksRelatedTest, WithThePinDownTheListStaysAndEditsGoToTheItemLeft) {
  Show(a_);
  related_->AddItems({c_});
  Show(b_);
  Show(a_);
  // Pinned, the shown list is kept when the selection moves, so Beta's view still holds Gamma.
  related_->set_pinned(true);
  Show(b_);
  ASSERT_EQ(1u, related_->entries().size());
  EXPECT_EQ("Gamma", related_->entries()[0].title);
  // The pinned list, now Gamma and Alpha, belongs to Beta, the item shown.
  related_->AddItems({a_});
  Show(c_);  // the edited list is written into Beta, the item left
  related_->set_pinned(false);
  // After unpinning, showing Beta loads what was written into it, with Alpha second.
  Show(b_);
  ASSERT_EQ(2u, related_->entries().size());
  EXPECT_EQ("Alpha", related_->entries()[1].title);
  ExpectClean();
}

}  // namespace
}  // namespace core::window
