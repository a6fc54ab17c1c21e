// Custom categories: new categories and their titles, adding items to the
// shown and to other categories, switching categories with pending entries,
// entries of deleted items, compaction, and the categories dialog.

#include "core/window/lists/lists_fixture.h"
#include "core/window/viewing_protocol.h"

namespace core::window {
namespace {

using storage::Store;

class CategoriesTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    a_ = Add(nullptr, "Alpha", "a");
    b_ = Add(nullptr, "Beta", "b");
  }
  std::vector<ListEntry> Stored(const TreeNode& category) {
    std::vector<ListEntry> entries;
    EXPECT_TRUE(ReadCategoryEntries(store(), Record(category), &entries));
    return entries;
  }
  std::vector<std::string> Titles(const std::vector<ListEntry>& entries) {
    std::vector<std::string> titles;
    for (const auto& e : entries) titles.push_back(e.title);
    return titles;
  }
  // The box position of a category title.
  int Position(const std::string& title) {
    const auto box = pane_->BoxEntries();
    return static_cast<int>(std::find(box.begin(), box.end(), title) - box.begin());
  }

  TreeNode* a_ = nullptr;
  TreeNode* b_ = nullptr;
};

TEST_F(CategoriesTest, NewCustomCategoryTwiceAppendsAnAToTheSecondTitle) {
  TreeNode* first = nullptr;
  TreeNode* second = nullptr;
  ASSERT_EQ(EditResult::kDone, pane_->Choose(0, &first));  // "Create a category"
  ASSERT_EQ(EditResult::kDone, pane_->NewCustomCategory(&second));
  EXPECT_EQ("New Category", first->title);
  EXPECT_EQ("New Categorya", second->title);
  EXPECT_EQ((std::vector<std::string>{kCreateCategoryEntry, "New Category", "New Categorya"}),
            pane_->BoxEntries());
  EXPECT_EQ("New Categorya", pane_->shown());
  const storage::ItemRecord r = Record(*second);
  EXPECT_TRUE(r.is_category());
  EXPECT_EQ(".lbmgr", r.extension());
  EXPECT_EQ(10, r.icon_index());
  EXPECT_EQ(database::FindCategoriesRoot(tree()), second->ParentNode());
  EXPECT_TRUE(store().tree_changed());

  // Both survive a reopen and fill the box again.
  ReopenWindow();
  EXPECT_EQ((std::vector<std::string>{kCreateCategoryEntry, "New Category", "New Categorya"}),
            pane_->BoxEntries());
  ExpectClean();
}

TEST_F(CategoriesTest, DroppingOnAnEmptyCategoryCreatesBothBlocks) {
  TreeNode* work = AddCategory("Work");
  TreeNode* home = AddCategory("Home");
  pane_->Choose(Position("Home"));
  // Work is not shown: the entry goes straight into its record.
  ASSERT_EQ(EditResult::kDone, editor_->Drop(a_, work));
  const storage::ItemRecord r = Record(*work);
  EXPECT_GT(r.content_offset(), 0);
  EXPECT_GT(r.list_offset(), 0);
  ASSERT_EQ(1u, Stored(*work).size());
  EXPECT_EQ((ListEntry{"Alpha", a_->offset, 5}), Stored(*work)[0]);
  // Home is shown: the entry joins its list and is written with it.
  ASSERT_EQ(EditResult::kDone, editor_->Drop(b_, home));
  EXPECT_EQ(1u, pane_->entries().size());
  EXPECT_TRUE(Stored(*home).empty());
  ASSERT_TRUE(pane_->Write());
  EXPECT_EQ(std::vector<std::string>{"Beta"}, Titles(Stored(*home)));
  EXPECT_EQ(a_, tree().FindById(a_->item_id));  // the tree stays as it is
  ExpectClean();
}

TEST_F(CategoriesTest, SwitchingCategoriesWritesPendingEntriesToTheCategoryLeft) {
  TreeNode* work = AddCategory("Work");
  TreeNode* home = AddCategory("Home");
  pane_->Choose(Position("Work"));
  pane_->AddToCategory(a_, work);
  pane_->AddItems({b_});
  pane_->Choose(Position("Home"));  // Home is empty: nothing of Work carries over
  EXPECT_EQ("Home", pane_->shown());
  EXPECT_TRUE(pane_->entries().empty());
  EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta"}), Titles(Stored(*work)));
  ASSERT_TRUE(pane_->Write().ok());
  EXPECT_TRUE(Stored(*home).empty());

  // Selecting a category node in the tree shows it in the box.
  pane_->CategorySelected(work);
  EXPECT_EQ("Work", pane_->shown());
  ASSERT_EQ(2u, pane_->entries().size());
  prompter_.answers = {Answer::kYes};
  EXPECT_EQ(EditResult::kDone, pane_->Clear());
  ASSERT_TRUE(pane_->Write().ok());
  EXPECT_EQ(0, Record(*work).content_offset());
  EXPECT_EQ(0, Record(*work).list_offset());
  ExpectClean();
}

TEST_F(CategoriesTest, AddTheCurrentItemNeedsAnItemAndAChosenCategory) {
  EXPECT_EQ(EditResult::kRefused, pane_->AddCurrentItem(nullptr));
  EXPECT_EQ(1, prompter_.beeps);
  EXPECT_EQ(EditResult::kRefused, pane_->AddCurrentItem(a_));
  EXPECT_EQ(std::vector<std::string>{kSelectSomethingFirst}, prompter_.informed);
  TreeNode* work = AddCategory("Work");
  pane_->Choose(Position("Work"));
  EXPECT_EQ(EditResult::kDone, pane_->AddCurrentItem(a_));
  // The window shows the category while its entries are written; writing
  // its note afterwards, from the record read when it was shown, keeps
  // the entries.
  Show(work);
  ViewingProtocol viewing(store(), prompter_);
  ASSERT_TRUE(viewing.Arrive(work->offset, nullptr).ok());
  ASSERT_TRUE(pane_->Write().ok());
  ASSERT_TRUE(viewing.SaveBrief("").ok());
  EXPECT_EQ(std::vector<std::string>{"Alpha"}, Titles(Stored(*work)));

  editor_->set_read_only(true);
  EXPECT_EQ(EditResult::kNothing, pane_->AddToCategory(b_, work));
}

TEST_F(CategoriesTest, EntriesLeadToTheirItemsAfterCompactionAndDeletedOnesAreRemoved) {
  TreeNode* work = AddCategory("Work");
  pane_->Choose(Position("Work"));
  pane_->AddItems({a_, b_});
  ASSERT_TRUE(pane_->Write().ok());
  const int32_t alpha_id = a_->item_id;
  Compact();
  pane_->Reload();
  ASSERT_EQ(2u, pane_->entries().size());
  TreeNode* found = nullptr;
  EXPECT_EQ(ClickResult::kFound, pane_->Click(0, tree(), &found));
  EXPECT_EQ(alpha_id, found->item_id);
  ExpectClean();

  prompter_.answers = {Answer::kYes};
  editor_->Delete(tree().FindById(alpha_id));
  EXPECT_EQ(ClickResult::kRemoved, pane_->Click(0, tree(), nullptr));
  EXPECT_EQ(std::vector<std::string>{kItemAlreadyDeleted}, prompter_.informed);
  EXPECT_EQ(EditResult::kRefused, pane_->Delete(3));
  EXPECT_EQ(EditResult::kDone, pane_->Delete(0));
  ASSERT_TRUE(pane_->Write().ok());
  EXPECT_TRUE(Stored(*FindCategoryNode(tree(), "Work")).empty());
  (void)work;
}

TEST_F(CategoriesTest, TheDialogCreatesDeletesClearsAndAddsTheSelectedItem) {
  CategoryAssignment dialog(*editor_, pane_.get());
  EXPECT_TRUE(dialog.Titles().empty());
  EXPECT_EQ(EditResult::kNothing, dialog.Create("   "));
  TreeNode* made = nullptr;
  ASSERT_EQ(EditResult::kDone, dialog.Create("  Reading ", &made));
  EXPECT_EQ("Reading", made->title);
  EXPECT_EQ(".rtf", Record(*made).extension());
  EXPECT_TRUE(Record(*made).is_category());
  EXPECT_EQ(EditResult::kRefused, dialog.Create("reading"));
  EXPECT_EQ(std::vector<std::string>{database::kItemNameExists}, prompter_.informed);
  dialog.Create("Later");
  EXPECT_EQ((std::vector<std::string>{"Reading", "Later"}), dialog.Titles());

  EXPECT_EQ(EditResult::kDone, dialog.Ok(a_, "READING"));
  EXPECT_EQ(std::vector<std::string>{"Alpha"}, Titles(Stored(*made)));

  // Deleting the category the page shows drops its pending entries.
  editor_->LoadCategoryBox();
  pane_->Choose(Position("Later"));
  pane_->AddItems({b_});
  prompter_.answers = {Answer::kYes};
  EXPECT_EQ(EditResult::kDone, dialog.Delete("later"));
  EXPECT_EQ("", pane_->shown());
  EXPECT_FALSE(pane_->changed());
  EXPECT_EQ(std::vector<std::string>{"Reading"}, dialog.Titles());

  // Clear keeps the recycle bin, even one renamed by the user.
  editor_->Rename(Bin(), "Trash");
  prompter_.answers = {Answer::kYes};
  EXPECT_EQ(EditResult::kDone, dialog.Clear());
  EXPECT_TRUE(dialog.Titles().empty());
  ASSERT_NE(nullptr, Bin());
  EXPECT_EQ(1u, database::FindCategoriesRoot(tree())->children.size());
  EXPECT_EQ((std::vector<std::string>{kCreateCategoryEntry}), pane_->BoxEntries());
  ReopenWindow();
  ExpectClean();
}

}  // namespace
}  // namespace core::window
