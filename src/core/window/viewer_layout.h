// viewer_layout.h
//
// Where the viewer windows of a database window go when the user presses
// one of its three layout buttons: "Cascade" (overlapping floating windows
// stepping down and right), "Vertical" (windows stacked one above the
// other) and "Horizontal" (windows side by side). Rectangles are in screen
// coordinates; the panel is the area of the window's right side.

#ifndef QV_CORE_WINDOW_VIEWER_LAYOUT_H_
#define QV_CORE_WINDOW_VIEWER_LAYOUT_H_

#include <vector>

namespace core::window {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

enum class ViewerLayout {
  kDocked,      // no button down: the viewer fills the panel
  kCascade,     // "Cascade"
  kVertical,    // "Vertical": stacked rows
  kHorizontal,  // "Horizontal": side by side
};

// The rectangles of count floating windows over panel. Cascade: width of
// the panel less 100, height 400, the n-th window 20 × n right and
// 25 + 30 × n down, lifted by a small caption and 5 pixels. Vertical and
// horizontal: one window takes half the panel, two or three share it
// equally, four make a 2 × 2 grid in reading order, five or more fill three
// rows (vertical) or three columns (horizontal) in reading order. Docked:
// every window fills the panel.
std::vector<Rect> ArrangeViewers(ViewerLayout layout, int count, const Rect& panel,
                                 int small_caption_height);

}  // namespace core::window

#endif  // QV_CORE_WINDOW_VIEWER_LAYOUT_H_
