// picture_view.h
//
// The arithmetic of the picture viewer: where a picture sits in the
// viewer's box (natural size and centred, or stretched to the box keeping
// its aspect ratio), and which picture item "Back", "Forward" and the slide
// show go to.
//
// Navigation walks the tree's nodes in tree order from the node shown and
// wraps around at either end. A picture item is a node with an item whose
// record has content and whose lower-cased extension is a picture type
// (not ".swf"); the caller says which nodes are (reading the record is its
// business).
//
// Thread safety: stateless.

#ifndef QV_CORE_WINDOW_PICTURE_VIEW_H_
#define QV_CORE_WINDOW_PICTURE_VIEW_H_

#include <functional>
#include <string_view>

#include "core/database/item_tree.h"

namespace core::window {

// The picture types the viewer steps through.
inline constexpr char kPictureTypes[] = "image files|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.ico;*.emf;*.wmf;";

struct PictureSize {
  int width = 0;
  int height = 0;
};

struct PictureLayout {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool stretched = false;
};

// True for an extension (with its ".") of the picture types.
bool IsPictureType(std::string_view extension);

// The layout after a load, a resize or "Restore The Original Size": the
// natural size, centred in the box where it is smaller (else at 0); with
// auto_stretch and a picture larger than the box in either direction,
// StretchToBox.
PictureLayout LayOutPicture(PictureSize picture, PictureSize box, bool auto_stretch);

// "Stretch to Window": a picture that fits keeps its natural size (centred);
// a larger one is scaled down to fit the box, keeping its aspect ratio, and
// centred.
PictureLayout StretchToBox(PictureSize picture, PictureSize box);

// The next (forward) or previous picture item from `from` in tree order,
// wrapping around; `from` itself when it is the only one; null when there is
// none. from may be null (the search starts at the first node).
const database::TreeNode* NextPicture(const database::ItemTree& tree,
                                      const database::TreeNode* from, bool forward,
                                      const std::function<bool(const database::TreeNode&)>& is_picture);

}  // namespace core::window

#endif  // QV_CORE_WINDOW_PICTURE_VIEW_H_
