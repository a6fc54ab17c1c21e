// viewer_layout.cc

#include "core/window/viewer_layout.h"

#include <algorithm>

namespace core::window {

namespace {

// count windows in a grid of rows × columns over panel, in reading order.
std::vector<Rect> Grid(int count, int rows, int columns, const Rect& panel) {
  std::vector<Rect> out;
  // Integer division leaves the panel's leftover pixels uncovered at the right and bottom.
  const int width = panel.width / columns;
  const int height = panel.height / rows;
  for (int n = 0; n < count; ++n) {
    out.push_back({panel.x + (n % columns) * width, panel.y + (n / columns) * height, width, height});
  }
  return out;
}

}  // namespace

std::vector<Rect> ArrangeViewers(ViewerLayout layout, int count, const Rect& panel,
                                 int small_caption_height) {
  std::vector<Rect> out;
  if (count <= 0) return out;
  switch (layout) {
    case ViewerLayout::kDocked:
      // Each window gets the whole panel rectangle.
      out.assign(count, panel);
      return out;
    case ViewerLayout::kCascade:
      for (int n = 0; n < count; ++n) {
        // For n = 2 and a caption height of 18, the window goes to x + 40 and y + 25 + 60 - 18 - 5
        // = y + 62. Its width is never below 1.
        out.push_back({panel.x + 20 * n, panel.y + 25 + 30 * n - small_caption_height - 5,
                       std::max(panel.width - 100, 1), 400});
      }
      return out;
    case ViewerLayout::kVertical:
      if (count == 1) return {{panel.x, panel.y, panel.width, panel.height / 2}};
      if (count <= 3) return Grid(count, count, 1, panel);
      if (count == 4) return Grid(count, 2, 2, panel);
      // Five or more windows use 3 rows and as many columns as needed; for example, 7 windows give
      // (7 + 2) / 3 = 3 columns, filled row by row.
      return Grid(count, 3, (count + 2) / 3, panel);
    case ViewerLayout::kHorizontal:
      if (count == 1) return {{panel.x, panel.y, panel.width / 2, panel.height}};
      if (count <= 3) return Grid(count, 1, count, panel);
      if (count == 4) return Grid(count, 2, 2, panel);
      // Horizontal mirrors the vertical case: 5 windows make 2 rows of 3 columns.
      return Grid(count, (count + 2) / 3, 3, panel);
  }
  return out;
}

}  // namespace core::window
