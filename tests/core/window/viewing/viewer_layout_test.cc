// viewer_layout_test.cc
//
// The rectangles of the layout buttons for one to six viewer windows.

#include "core/window/viewer_layout.h"

#include <gtest/gtest.h>

namespace core::window {
namespace {

// Rects read as {x, y, width, height}: the panel is 600 wide and 300 tall, with its corner at
// (100, 50).
const Rect kPanel{100, 50, 600, 300};

TEST(ViewerLayoutTest, CascadeStepsDownAndRight) {
  // Each cascaded window is 500x400 whatever the panel, and steps 20 right and 30 down: the third
  // is 40 and 60 past the first. The expected top also subtracts the 15 passed in.
  const auto rects = ArrangeViewers(ViewerLayout::kCascade, 3, kPanel, 15);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0], (Rect{100, 50 + 25 - 15 - 5, 500, 400}));
  EXPECT_EQ(rects[2], (Rect{140, 50 + 25 + 60 - 15 - 5, 500, 400}));
}

// Vertical stacks rows and horizontal sets columns, each of equal share. A single viewer takes
// half the panel (150 high or 300 wide). Four vertical viewers form a 2x2 grid, and docked viewers
// all get the whole panel.
TEST(ViewerLayoutTest, TilesShareThePanel) {
  struct Case {
    ViewerLayout layout;
    int count;
    std::vector<Rect> expected;
  } cases[] = {
      {ViewerLayout::kVertical, 1, {{100, 50, 600, 150}}},
      {ViewerLayout::kHorizontal, 1, {{100, 50, 300, 300}}},
      {ViewerLayout::kVertical, 3, {{100, 50, 600, 100}, {100, 150, 600, 100}, {100, 250, 600, 100}}},
      {ViewerLayout::kHorizontal, 2, {{100, 50, 300, 300}, {400, 50, 300, 300}}},
      {ViewerLayout::kVertical,
       4,
       {{100, 50, 300, 150}, {400, 50, 300, 150}, {100, 200, 300, 150}, {400, 200, 300, 150}}},
      {ViewerLayout::kDocked, 2, {kPanel, kPanel}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArrangeViewers(c.layout, c.count, kPanel, 15), c.expected)
        << static_cast<int>(c.layout) << " x" << c.count;
  }
}

// For five to nine viewers only containment in the panel and distinct first rects are checked, not
// exact positions.
TEST(ViewerLayoutTest, FiveOrMoreFillThreeRowsOrColumnsInsideThePanel) {
  for (ViewerLayout layout : {ViewerLayout::kVertical, ViewerLayout::kHorizontal}) {
    for (int count = 5; count <= 9; ++count) {
      const auto rects = ArrangeViewers(layout, count, kPanel, 15);
      ASSERT_EQ(static_cast<int>(rects.size()), count);
      for (const Rect& r : rects) {
        EXPECT_GE(r.x, kPanel.x);
        EXPECT_GE(r.y, kPanel.y);
        EXPECT_LE(r.x + r.width, kPanel.x + kPanel.width);
        EXPECT_LE(r.y + r.height, kPanel.y + kPanel.height);
      }
      EXPECT_NE(rects[0], rects[1]);
    }
  }
}

}  // namespace
}  // namespace core::window
