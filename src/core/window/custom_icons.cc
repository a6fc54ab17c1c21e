// custom_icons.cc
//
// Custom item pictures and the names of the icon library's pictures.

#include "core/window/custom_icons.h"

#include <algorithm>

namespace core::window {

using database::ItemTree;
using database::TreeNode;

namespace {

// Walks from node up through its ancestors. Any node with item ID 0 on the way, the node itself
// included, puts it in the categories branch.
bool InCategories(const TreeNode* node) {
  for (const TreeNode* n = node; n != nullptr; n = n->ParentNode()) {
    if (n->item_id == 0) return true;
  }
  return false;
}

}  // namespace

std::vector<TreeNode*> IconTargetNodes(const ItemTree& tree, TreeNode* selected,
                                       IconTarget target) {
  std::vector<TreeNode*> nodes;
  // A null selection, or one inside the categories branch, gives no nodes for every target,
  // kCurrentItem included.
  if (selected == nullptr || InCategories(selected)) return nodes;
  // Adds the nodes of from in order, skipping the selection and any node with item ID 0. A node
  // with children counts as a branch, any other as a leaf.
  auto pick = [&](const std::vector<std::unique_ptr<TreeNode>>& from, bool want_branches,
                  bool want_leaves) {
    for (const auto& child : from) {
      TreeNode* n = child.get();
      if (n == selected || n->item_id == 0) continue;
      if (n->HasChildren() ? want_branches : want_leaves) nodes.push_back(n);
    }
  };
  // A top-level item has no parent node, so its siblings come from the tree's top-level list.
  const auto& siblings = selected->ParentNode() ? selected->ParentNode()->children : tree.top();
  switch (target) {
    case IconTarget::kCurrentItem: nodes.push_back(selected); break;
    case IconTarget::kSiblingBranches: pick(siblings, true, false); break;
    case IconTarget::kSiblingLeaves: pick(siblings, false, true); break;
    case IconTarget::kAllSubitems: pick(selected->children, true, true); break;
    case IconTarget::kSubBranches: pick(selected->children, true, false); break;
    case IconTarget::kSubLeaves: pick(selected->children, false, true); break;
  }
  return nodes;
}

Status ApplyCustomIcon(storage::Store& store, const std::vector<TreeNode*>& nodes, int icon,
                       int* changed) {
  int done = 0;
  if (changed) *changed = 0;
  // The record keeps the picture number in 16 bits, so numbers outside 0 to 0xFFFF are refused
  // before any record is touched.
  if (icon < 0 || icon > 0xFFFF) return Status::Refused("icon number out of range");
  for (TreeNode* node : nodes) {
    std::optional<storage::ItemRecord> r = store.ReadItemRecord(node->offset);
    if (!r) return Status::Corruption("no item record at its offset in", store.file_name());
    r->set_icon_index(static_cast<uint16_t>(icon));
    if (Status st = store.WriteItem(&*r); !st.ok()) return st;
    // The node shows the new picture only after its record was written, so on a failure this node
    // and every later one keep their old picture.
    node->icon_index = icon;
    if (changed) *changed = ++done;
  }
  return Status::Ok();
}

std::vector<std::string> SplitIconNames(std::string_view text) {
  std::vector<std::string> names;
  std::string name;
  bool pending = false;
  for (char c : text) {
    // Each comma or line feed ends a name, even an empty one, so ",,x" gives "", "" and "x".
    // Carriage returns are dropped, so CR LF splits once.
    if (c == ',' || c == '\n') {
      names.push_back(name);
      name.clear();
      pending = false;
    } else if (c != '\r') {
      name += c;
      pending = true;
    }
  }
  if (pending) names.push_back(name);
  return names;
}

std::vector<std::string> IconCaptions(const std::vector<std::string>& names, int count) {
  std::vector<std::string> captions;
  // Names are used only when there is exactly one per picture; otherwise every caption is the bare
  // number.
  const bool use_names = static_cast<int>(names.size()) == count;
  for (int i = 0; i < count; ++i) {
    std::string caption = std::to_string(i);
    if (use_names && !names[i].empty()) caption += "-" + names[i];
    captions.push_back(std::move(caption));
  }
  return captions;
}

std::string NamesTextFromCaptions(const std::vector<std::string>& captions) {
  std::string text;
  for (const std::string& caption : captions) {
    const size_t dash = caption.find('-');
    // Only the first dash separates, so "3-a-b" gives "a-b". A caption without a dash still adds
    // an empty name, keeping names in picture order.
    if (dash != std::string::npos) text += caption.substr(dash + 1);
    text += ',';
  }
  return text;
}

std::string UniqueIconName(const std::vector<std::string>& names, std::string name) {
  while (std::find(names.begin(), names.end(), name) != names.end()) name += 'a';
  return name;
}

}  // namespace core::window
