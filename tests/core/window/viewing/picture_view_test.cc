// The picture viewer's arithmetic: where a picture sits in its box, and
// which picture Back and Forward reach in a tree of mixed items.

#include "core/window/picture_view.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace core::window {
namespace {

// Worked rows: 100x50 in 400x300 sits at ((400 - 100) / 2, (300 - 50) / 2) = (150, 125). For
// 4000x3000 in 400x200, height bounds the scale, so width = 266.7 → 267 and left = (400 - 267) / 2
// = 66. For the photo, height = 666.7 → 667 and top = (700 - 667) / 2 = 16. So sizes round to
// nearest while offsets truncate. An empty picture collapses to the box centre.
TEST(PictureLayoutTest, NaturalCentredOrStretchedKeepingTheAspectRatio) {
  struct Case {
    const char* what;
    PictureSize picture, box;
    bool auto_stretch;
    PictureLayout expected;
  } cases[] = {
      {"small: natural size, centred", {100, 50}, {400, 300}, true, {150, 125, 100, 50, false}},
      {"larger, auto stretch off: natural at the corner", {800, 600}, {400, 300}, false,
       {0, 0, 800, 600, false}},
      {"too tall: height first", {200, 600}, {400, 300}, true, {150, 0, 100, 300, true}},
      {"too wide: width", {1000, 100}, {400, 300}, true, {0, 130, 400, 40, true}},
      {"both, wider ratio", {4000, 3000}, {400, 200}, true, {66, 0, 267, 200, true}},
      {"a 20-megapixel photo", {5472, 3648}, {1000, 700}, true, {0, 16, 1000, 667, true}},
      {"empty picture", {0, 0}, {400, 300}, true, {200, 150, 0, 0, false}},
  };
  for (const Case& c : cases) {
    const PictureLayout got = LayOutPicture(c.picture, c.box, c.auto_stretch);
    EXPECT_EQ(c.expected.left, got.left) << c.what;
    EXPECT_EQ(c.expected.top, got.top) << c.what;
    EXPECT_EQ(c.expected.width, got.width) << c.what;
    EXPECT_EQ(c.expected.height, got.height) << c.what;
    EXPECT_EQ(c.expected.stretched, got.stretched) << c.what;
  }
  // Stretch to Window on a picture that fits changes nothing but centring.
  const PictureLayout fits = StretchToBox({100, 100}, {300, 300});
  EXPECT_FALSE(fits.stretched);
  EXPECT_EQ(100, fits.left);
}

TEST(PictureNavigationTest, BackAndForwardSkipOtherItemsAndWrap) {
  // The picture-type test ignores case and refuses ".swf", text and an empty extension.
  EXPECT_TRUE(IsPictureType(".JPG"));
  EXPECT_TRUE(IsPictureType(".png"));
  EXPECT_FALSE(IsPictureType(".swf"));
  EXPECT_FALSE(IsPictureType(".txt"));
  EXPECT_FALSE(IsPictureType(""));

  // The tree in walk order is notes, a.jpg, letter.txt, b.png, album, c.bmp, with the first three
  // files under notes and c.bmp under album.
  database::ItemTree tree;
  int id = 1;
  auto add = [&](database::TreeNode* parent, const std::string& title) {
    const int item = id++;
    return tree.Add(parent, title, 1000 + item, item);
  };
  database::TreeNode* notes = add(nullptr, "notes");
  database::TreeNode* a = add(notes, "a.jpg");
  add(notes, "letter.txt");
  database::TreeNode* b = add(notes, "b.png");
  database::TreeNode* album = add(nullptr, "album");
  database::TreeNode* c = add(album, "c.bmp");  // the last node
  const std::set<const database::TreeNode*> pictures = {a, b, c};
  // Pictures are picked by node pointer rather than by title, so these checks cover only how
  // NextPicture walks the tree.
  auto is_picture = [&](const database::TreeNode& n) { return pictures.count(&n) > 0; };

  EXPECT_EQ(b, NextPicture(tree, a, true, is_picture));
  EXPECT_EQ(c, NextPicture(tree, b, true, is_picture));  // across a folder
  EXPECT_EQ(a, NextPicture(tree, c, true, is_picture));  // wraps
  // From the second-to-last node Forward reaches the last one.
  EXPECT_EQ(c, NextPicture(tree, album, true, is_picture));
  EXPECT_EQ(c, NextPicture(tree, a, false, is_picture));  // wraps backwards
  // children[1] of notes is letter.txt, a non-picture, so Back from it still lands on a.
  EXPECT_EQ(a, NextPicture(tree, notes->children[1].get(), false, is_picture));
  // With no starting node, Forward begins at the top of the tree and returns the first picture.
  EXPECT_EQ(a, NextPicture(tree, nullptr, true, is_picture));

  const std::set<const database::TreeNode*> one = {b};
  auto only_b = [&](const database::TreeNode& n) { return one.count(&n) > 0; };
  // A lone picture is returned for itself instead of nothing; when no node is a picture the answer
  // is nullptr.
  EXPECT_EQ(b, NextPicture(tree, b, true, only_b));  // the only picture stays
  EXPECT_EQ(nullptr, NextPicture(tree, a, true, [](const database::TreeNode&) { return false; }));
}

}  // namespace
}  // namespace core::window
