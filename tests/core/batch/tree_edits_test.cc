// Check marks, title edits and branch moves of the tree editing dialog over
// a small tree of a real database.

#include "core/batch/tree_edits.h"

#include <gtest/gtest.h>

#include "core/base/messages.h"
#include "core/batch/tree_checks.h"
#include "core/database/operations/editor_fixture.h"

namespace core::batch {
namespace {

using database::EditorTest;

TitleEdit Edit(TitleEdit::Kind kind) {
  TitleEdit edit;
  edit.kind = kind;
  return edit;
}

// A: a1, a2 (a21) | B | C  below the fixed categories root and bin.
class TreeEditsTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Build();
  }
  // The tree above, fresh, with no marks.
  void Build() {
    ResetToFixedTop();
    prompter_.errors.clear();
    a_ = Add(nullptr, "A");
    a1_ = Add(a_, "a1");
    a2_ = Add(a_, "a2");
    a21_ = Add(a2_, "a21");
    b_ = Add(nullptr, "B");
    c_ = Add(nullptr, "C");
    checks_ = std::make_unique<TreeChecks>(tree());
  }
  TreeNode* Named(const std::string& title) {
    TreeNode* found = nullptr;
    tree().ForEach([&](TreeNode* n) {
      if (n->title == title) found = n;
      return !found;
    });
    return found;
  }
  // Titles of the checked nodes in tree order.
  std::string Checked() {
    std::string out;
    for (const TreeNode* n : checks_->Checked()) out += n->title + ",";
    return out;
  }

  TreeNode *a_, *a1_, *a2_, *a21_, *b_, *c_;
  std::unique_ptr<TreeChecks> checks_;
};

TEST_F(TreeEditsTest, ClicksShiftRangesAndCheckAllKeepTheCategoriesBranchOut) {
  checks_->Click(a_, false);  // the whole branch
  EXPECT_EQ("A,a1,a2,a21,", Checked());
  checks_->Click(a21_, false);  // unchecks its parent a2, not the grandparent A
  EXPECT_EQ("A,a1,", Checked());
  checks_->Clear();

  checks_->Click(a2_, false);  // anchor a2, checked with a21
  checks_->Click(b_, true);    // a2..B take the anchor's state
  EXPECT_EQ("a2,a21,B,", Checked());
  checks_->Click(a1_, true);  // above the anchor: nothing
  EXPECT_EQ("a2,a21,B,", Checked());
  checks_->Click(database::FindCategoriesRoot(tree()), false);  // never checkable
  checks_->Click(Bin(), false);
  EXPECT_EQ("a2,a21,B,", Checked());
  EXPECT_EQ(a2_, checks_->anchor());

  checks_->CheckAll(true);
  EXPECT_EQ("A,a1,a2,a21,B,C,", Checked());
  EXPECT_FALSE(checks_->IsChecked(Bin()));
  checks_->Click(a_, false);  // A unchecked with its branch
  EXPECT_EQ("B,C,", Checked());
  checks_->CheckAll(false);
  EXPECT_EQ("", Checked());
}

TEST(EditedTitleTest, EachPageMakesItsTitle) {
  using K = TitleEdit::Kind;
  struct Row {
    TitleEdit edit;
    std::string title;
    int ordinal;
    std::string expected;
  };
  TitleEdit replace = Edit(K::kReplace);
  replace.find = "note";
  replace.replacement = "memo";
  TitleEdit number = Edit(K::kNumber);
  TitleEdit number_only = number;
  number_only.number_only = true;
  TitleEdit wide = number;
  wide.width = 1000000000;  // padded to the limit only
  TitleEdit cut = Edit(K::kCut);
  TitleEdit cut_late = cut;
  cut_late.cut_start = 9;
  TitleEdit cut_zero = cut;
  cut_zero.cut_start = 0;
  TitleEdit affix = Edit(K::kAffix);
  affix.prefix = "[";
  affix.suffix = "]";
  const Row rows[] = {
      {replace, "Note and note", 0, "Note and memo"},
      {replace, "NOTE", 0, "NOTE"},  // only another letter case
      {replace, "nothing", 0, "nothing"},
      {number, "a", 0, "001 a"},
      {number, "c", 2, "003 c"},
      {number_only, "b", 1, "002"},
      {wide, "x", 0, std::string(kMaxNumberWidth - 1, '0') + "1 x"},
      {cut, "Chapter one", 0, "ter one"},
      {cut, "Item", 0, "Item"},  // not longer than the length
      {cut_late, "Chapter one", 0, "Chapter "},  // fewer characters follow
      {cut_zero, "Chapter one", 0, "Chapter one"},
      {cut, "\xC3\xA9t\xC3\xA9 long", 0, "long"},  // characters, not bytes
      {affix, "x", 0, "[x]"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.expected, EditedTitle(row.edit, row.title, row.ordinal)) << row.title;
  }
}

TEST(ParseCountTest, NumbersBeepOrAreRefused) {
  testing_support::ScriptedPrompter prompter;
  EXPECT_EQ(12, ParseCount(" 12 ", prompter).value_or(-1));
  EXPECT_FALSE(ParseCount("x1", prompter));
  EXPECT_FALSE(ParseCount("", prompter));
  EXPECT_EQ(2, prompter.beeps);
  EXPECT_FALSE(ParseCount("1.5", prompter));
  EXPECT_FALSE(ParseCount("99999999999999999999", prompter));
  EXPECT_EQ(2u, prompter.errors.size());
  EXPECT_EQ(NotWholeNumberMessage("1.5"), prompter.errors[0]);
}

TEST_F(TreeEditsTest, TitlePagesRenameCheckedNodesInTreeOrder) {
  checks_->Click(a1_, false);
  checks_->Click(b_, false);
  checks_->Click(c_, false);
  TitleEdit number = Edit(TitleEdit::Kind::kNumber);
  EXPECT_EQ(EditResult::kDone, RetitleNodes(*editor_, checks_->Checked(), number));
  EXPECT_EQ("A(0)001 a1(1)a2(1)a21(2)002 B(0)003 C(0)", Shape());
  EXPECT_TRUE(store().tree_changed());
  // Reaches the tree index with the next save.
  Reopen();
  EXPECT_EQ("A(0)001 a1(1)a2(1)a21(2)002 B(0)003 C(0)", Shape());

  EXPECT_EQ(EditResult::kRefused, RetitleNodes(*editor_, {}, number));
  EXPECT_EQ(std::vector<std::string>{kNoCheckedNodes}, prompter_.errors);
  TitleEdit affix = Edit(TitleEdit::Kind::kAffix);
  EXPECT_EQ(EditResult::kRefused, RetitleNodes(*editor_, {tree().NodeAt(2)}, affix));
  EXPECT_EQ(1, prompter_.beeps);
  TitleEdit replace = Edit(TitleEdit::Kind::kReplace);  // empty find: nothing, no message
  EXPECT_EQ(EditResult::kNothing, RetitleNodes(*editor_, {}, replace));
  // A category keeps its title even when named.
  TreeNode* category = AddCategory("Work");
  affix.prefix = "x";
  RetitleNodes(*editor_, {category}, affix);
  EXPECT_EQ("Work", category->title);
}

TEST_F(TreeEditsTest, ParentNodeCarriesTopMostBranchesWholeAndWritesTheIndex) {
  checks_->Click(a2_, false);  // a2 with a21
  checks_->Click(c_, false);
  TreeNode* parent = nullptr;
  EXPECT_EQ(EditResult::kDone, GroupUnderNewParent(*editor_, *checks_, " New/Part ", b_, &parent));
  ASSERT_NE(nullptr, parent);
  EXPECT_EQ("NewPart", parent->title);  // made safe as a file name
  EXPECT_EQ("A(0)a1(1)NewPart(0)a2(1)a21(2)C(1)B(0)", Shape());
  EXPECT_EQ("", Checked());
  EXPECT_EQ(".rtf", Record(*parent).extension());
  EXPECT_TRUE(editor_->structure_changed());
  // Written at once: the shape is there after a reopen.
  Reopen();
  EXPECT_EQ("A(0)a1(1)NewPart(0)a2(1)a21(2)C(1)B(0)", Shape());
}

TEST_F(TreeEditsTest, ParentNodeRefusals) {
  EXPECT_EQ(EditResult::kRefused, GroupUnderNewParent(*editor_, *checks_, "P", nullptr));
  checks_->Click(b_, false);
  EXPECT_EQ(EditResult::kRefused, GroupUnderNewParent(*editor_, *checks_, " :/ ", nullptr));
  EXPECT_EQ(EditResult::kRefused, GroupUnderNewParent(*editor_, *checks_, "P", b_));
  EXPECT_EQ((std::vector<std::string>{kNoCheckedNodes, kTypeParentNodeText,
                                      kCheckedIncludeSelected}),
            prompter_.errors);
  EXPECT_EQ("A(0)a1(1)a2(1)a21(2)B(0)C(0)", Shape());
  // At the root: the last top-level node.
  EXPECT_EQ(EditResult::kDone, GroupUnderNewParent(*editor_, *checks_, "P", nullptr));
  EXPECT_EQ("A(0)a1(1)a2(1)a21(2)C(0)P(0)B(1)", Shape());
}

TEST_F(TreeEditsTest, UpAndDownMovesToTheSelectedNode) {
  const struct Row {
    std::vector<std::string> checked;
    std::string selected;
    bool as_children;
    std::string shape;
  } rows[] = {
      {{"C"}, "a1", true, "A(0)a1(1)C(2)a2(1)a21(2)B(0)"},  // only the last node
      {{"B", "C"}, "a1", false, "A(0)B(1)C(1)a1(1)a2(1)a21(2)"},  // kept in order
      // A checked ancestor of the selected node stays; the other moves.
      {{"A", "a21", "C"}, "a21", true, "A(0)a1(1)a2(1)a21(2)C(3)B(0)"},
  };
  for (const Row& row : rows) {
    Build();
    for (const std::string& name : row.checked) checks_->Click(Named(name), false);
    EXPECT_EQ(EditResult::kDone, MoveCheckedTo(*editor_, *checks_, Named(row.selected),
                                               row.as_children));
    EXPECT_EQ(row.shape, Shape()) << row.selected;
    EXPECT_EQ("", Checked());
  }
  Build();
  checks_->Click(a1_, false);
  EXPECT_EQ(EditResult::kRefused, MoveCheckedTo(*editor_, *checks_, a1_, true));
  EXPECT_EQ(EditResult::kNothing, MoveCheckedTo(*editor_, *checks_, nullptr, true));
  // The categories branch takes no items.
  checks_->Click(a1_, false);
  checks_->Click(b_, false);
  EXPECT_EQ(EditResult::kNothing, MoveCheckedTo(*editor_, *checks_, Bin(), true));
  EXPECT_EQ((std::vector<std::string>{kCheckedIncludeSelected, CantMoveMessage("B")}),
            prompter_.errors);
  EXPECT_EQ("A(0)a1(1)a2(1)a21(2)B(0)C(0)", Shape());
}

}  // namespace
}  // namespace core::batch
