// Tests of custom item pictures: which items a choice reaches, the records
// written, and the captions and names of the icon library's pictures.

#include "core/window/custom_icons.h"

#include <gtest/gtest.h>

#include "core/database/operations/editor_fixture.h"

namespace core::window {
namespace {

using database::TreeNode;

class CustomIconsTest : public database::EditorTest {
 protected:
  // top: A (branch: A1 leaf, A2 branch with A2x, A3 leaf), B leaf, C branch (C1)
  void MakeTree() {
    a_ = Add(nullptr, "A");
    a1_ = Add(a_, "A1");
    a2_ = Add(a_, "A2");
    Add(a2_, "A2x");
    a3_ = Add(a_, "A3");
    b_ = Add(nullptr, "B");
    c_ = Add(nullptr, "C");
    Add(c_, "C1");
  }
  static std::string Titles(const std::vector<TreeNode*>& nodes) {
    std::string out;
    for (const TreeNode* n : nodes) out += (out.empty() ? "" : ",") + n->title;
    return out;
  }
  TreeNode *a_ = nullptr, *a1_ = nullptr, *a2_ = nullptr, *a3_ = nullptr, *b_ = nullptr,
           *c_ = nullptr;
};

TEST_F(CustomIconsTest, TargetsFollowTheChoice) {
  MakeTree();
  const struct {
    TreeNode* selected;
    IconTarget target;
    const char* expected;
  } cases[] = {
      {a1_, IconTarget::kCurrentItem, "A1"},
      {a1_, IconTarget::kSiblingLeaves, "A3"},     // itself and the branch A2 left out
      {a1_, IconTarget::kSiblingBranches, "A2"},
      {a_, IconTarget::kAllSubitems, "A1,A2,A3"},
      {a_, IconTarget::kSubBranches, "A2"},
      {a_, IconTarget::kSubLeaves, "A1,A3"},
      {b_, IconTarget::kSiblingBranches, "A,C"},   // top level: the categories root never
      {b_, IconTarget::kSiblingLeaves, ""},
      {a1_, IconTarget::kSubLeaves, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, Titles(IconTargetNodes(tree(), c.selected, c.target)))
        << c.selected->title << " " << static_cast<int>(c.target);
  }
}

TEST_F(CustomIconsTest, CategoriesBranchIsNeverReached) {
  TreeNode* category = AddCategory("Work");
  TreeNode* root = category->ParentNode();
  EXPECT_TRUE(IconTargetNodes(tree(), root, IconTarget::kCurrentItem).empty());
  EXPECT_TRUE(IconTargetNodes(tree(), category, IconTarget::kCurrentItem).empty());
  EXPECT_TRUE(IconTargetNodes(tree(), root, IconTarget::kAllSubitems).empty());
}

TEST_F(CustomIconsTest, ApplyWritesRecordsThatSurviveReopening) {
  MakeTree();
  int changed = -1;
  ASSERT_TRUE(
      ApplyCustomIcon(store(), IconTargetNodes(tree(), a_, IconTarget::kSubLeaves), 77, &changed)
          .ok());
  EXPECT_EQ(2, changed);
  EXPECT_EQ(77, a1_->icon_index);
  const int32_t a_id = a_->item_id;
  ASSERT_TRUE(editor_->Save() == database::EditResult::kDone);
  Reopen();
  TreeNode* a = tree().FindById(a_id);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(77, Record(*a->children[0]).icon_index());
  EXPECT_EQ(0, Record(*a->children[1]).icon_index());  // the branch A2 untouched
  EXPECT_EQ(77, Record(*a->children[2]).icon_index());
  EXPECT_EQ(77, editor_->NodeImage(*a->children[0]));
}

TEST_F(CustomIconsTest, ApplyStopsAtAnUnreadableRecordAndCountsTheWritten) {
  MakeTree();
  a3_->offset = 3;  // no record there
  int changed = -1;
  EXPECT_FALSE(ApplyCustomIcon(store(), {a1_, a3_, b_}, 40, &changed).ok());
  EXPECT_EQ(1, changed);
  EXPECT_EQ(0, Record(*b_).icon_index());
  EXPECT_FALSE(ApplyCustomIcon(store(), {b_}, 70000).ok());
}

TEST(IconNamesText, CaptionsNamesAndUniqueNames) {
  const auto names = SplitIconNames("folder,open\r\nstar,");
  ASSERT_EQ((std::vector<std::string>{"folder", "open", "star"}), names);
  EXPECT_EQ((std::vector<std::string>{"0-folder", "1-open", "2-star"}), IconCaptions(names, 3));
  // Fewer names than pictures: plain numbers.
  EXPECT_EQ((std::vector<std::string>{"0", "1", "2", "3"}), IconCaptions(names, 4));
  EXPECT_EQ((std::vector<std::string>{"0", "1-b"}), IconCaptions({"", "b"}, 2));
  EXPECT_EQ("folder,,my-star,", NamesTextFromCaptions({"0-folder", "1", "2-my-star"}));
  // Two pictures named star.png: star, then stara; the first name counts too.
  EXPECT_EQ("stara", UniqueIconName(names, "star"));
  EXPECT_EQ("foldera", UniqueIconName(names, "folder"));
  EXPECT_EQ("staraa", UniqueIconName({"star", "stara"}, "star"));
  EXPECT_EQ("new", UniqueIconName(names, "new"));
}

}  // namespace
}  // namespace core::window
