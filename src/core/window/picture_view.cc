// picture_view.cc

#include "core/window/picture_view.h"

#include <cmath>
#include <vector>

#include "core/window/item_kind.h"

namespace core::window {

// The lower-cased extension is looked up anywhere in the kPictureTypes filter text. An empty one
// is refused first, because finding an empty string always succeeds.
bool IsPictureType(std::string_view extension) {
  const std::string lower = LowerExtension(extension);
  return !lower.empty() && lower != ".swf" &&
         std::string_view(kPictureTypes).find(lower) != std::string_view::npos;
}

PictureLayout StretchToBox(PictureSize picture, PictureSize box) {
  PictureLayout layout{0, 0, picture.width, picture.height, false};
  const bool fits = picture.width <= box.width && picture.height <= box.height;
  // Scaling runs only for a picture larger than the box with every side positive. Height is fitted
  // first, then width, each keeping the ratio. For 800 x 600 in a 400 x 400 box, width becomes
  // lround(800 * 400 / 600) = 533 at height 400, then height becomes lround(400 * 400 / 533) = 300
  // at width 400.
  if (!fits && picture.width > 0 && picture.height > 0 && box.width > 0 && box.height > 0) {
    layout.stretched = true;
    if (layout.height > box.height) {
      layout.width = static_cast<int>(std::lround(static_cast<double>(layout.width) * box.height /
                                                  layout.height));
      layout.height = box.height;
    }
    if (layout.width > box.width) {
      layout.height = static_cast<int>(std::lround(static_cast<double>(layout.height) * box.width /
                                                   layout.width));
      layout.width = box.width;
    }
  }
  // Centring uses integer halves. A side that is not smaller than the box starts at 0, so the
  // example above gets left 0 and top 50.
  layout.left = layout.width < box.width ? (box.width - layout.width) / 2 : 0;
  layout.top = layout.height < box.height ? (box.height - layout.height) / 2 : 0;
  return layout;
}

PictureLayout LayOutPicture(PictureSize picture, PictureSize box, bool auto_stretch) {
  if (auto_stretch && (picture.width > box.width || picture.height > box.height)) {
    return StretchToBox(picture, box);
  }
  // Without stretching, a picture larger than the box keeps its natural size and starts at 0 on
  // that side, running past the right or bottom edge.
  PictureLayout layout{0, 0, picture.width, picture.height, false};
  layout.left = picture.width < box.width ? (box.width - picture.width) / 2 : 0;
  layout.top = picture.height < box.height ? (box.height - picture.height) / 2 : 0;
  return layout;
}

const database::TreeNode* NextPicture(
    const database::ItemTree& tree, const database::TreeNode* from, bool forward,
    const std::function<bool(const database::TreeNode&)>& is_picture) {
  std::vector<const database::TreeNode*> nodes;
  nodes.reserve(tree.size());
  size_t at = 0;
  bool found = false;
  // Every node is gathered in tree order so indices can wrap around; returning true keeps the walk
  // going, and at records where from sits.
  tree.ForEach([&](database::TreeNode* node) {
    if (node == from) {
      at = nodes.size();
      found = true;
    }
    nodes.push_back(node);
    return true;
  });
  const size_t count = nodes.size();
  if (count == 0) return nullptr;
  if (!found) at = forward ? count - 1 : 0;  // the first step lands on the first or last node
  // Every other node once, in the walking direction, then the node itself.
  for (size_t step = 1; step <= count; ++step) {
    // Backward example with 5 nodes and at = 1: step 1 gives index 0 and step 2 gives 4. Step 5 (=
    // count) gives at again, so from itself is the last candidate.
    const size_t index = forward ? (at + step) % count : (at + count - step % count) % count;
    const database::TreeNode* node = nodes[index];
    // Nodes with item_id 0 carry no item and are never passed to is_picture.
    if (node->item_id != 0 && is_picture(*node)) return node;
  }
  return nullptr;
}

}  // namespace core::window
