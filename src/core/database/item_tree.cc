// item_tree.cc
//
// The in-memory item tree.

#include "core/database/item_tree.h"

#include <algorithm>

namespace core::database {

// Ownership moves into a flat list, and nodes are freed one at a time as that list is drained, so
// memory use grows with the number of pending nodes rather than with depth.
TreeNode::~TreeNode() {
  // Each node taken off the list is destroyed with its children already
  // moved out, so no destructor runs inside another.
  std::vector<std::unique_ptr<TreeNode>> pending = std::move(children);
  while (!pending.empty()) {
    std::unique_ptr<TreeNode> node = std::move(pending.back());
    pending.pop_back();
    if (!node) continue;  // moved out already by whoever took the branch apart
    // The grandchildren move into pending before node is freed at the end of this iteration, so
    // node's own destructor finds only null entries.
    for (auto& child : node->children) pending.push_back(std::move(child));
    node->children.clear();
  }
}

int TreeNode::IndexInParent() const {
  // A node with no parent (the invisible root, or a detached branch) reports position 0.
  if (!parent) return 0;
  const auto& siblings = parent->children;
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return static_cast<int>(i);
  }
  // -1 when the parent's list does not hold this node.
  return -1;
}

int TreeNode::Level() const {
  int level = 0;
  // ParentNode() is null below top level, so the invisible root is never counted: a child of a
  // top-level node has level 1.
  for (const TreeNode* p = ParentNode(); p; p = p->ParentNode()) ++level;
  return level;
}

TreeNode* TreeNode::PrevSibling() const {
  if (!parent) return nullptr;
  int i = IndexInParent();
  return i > 0 ? parent->children[i - 1].get() : nullptr;
}

TreeNode* TreeNode::NextSibling() const {
  if (!parent) return nullptr;
  size_t i = static_cast<size_t>(IndexInParent()) + 1;
  return i < parent->children.size() ? parent->children[i].get() : nullptr;
}

bool TreeNode::IsWithin(const TreeNode* ancestor) const {
  // The walk starts at this node itself, so a node is within itself; a null ancestor never
  // matches.
  for (const TreeNode* p = this; p; p = p->parent) {
    if (p == ancestor) return true;
  }
  return false;
}

ItemTree::ItemTree() { root_.invisible_root = true; }

// This is an O(n) full walk that counts every node except the invisible root.
size_t ItemTree::size() const {
  size_t n = 0;
  ForEach([&n](TreeNode*) {
    ++n;
    return true;
  });
  return n;
}

void ItemTree::Clear() {
  // The nodes' destructor frees deep branches without recursion.
  root_.children.clear();
}

std::vector<std::unique_ptr<TreeNode>>& ItemTree::ChildrenOf(TreeNode* parent) {
  return parent ? parent->children : root_.children;
}

TreeNode* ItemTree::Add(TreeNode* parent, std::string title, int32_t offset, int32_t item_id,
                        int position) {
  auto node = std::make_unique<TreeNode>();
  node->title = std::move(title);
  node->offset = offset;
  node->item_id = item_id;
  return Attach(std::move(node), parent, position);
}

std::unique_ptr<TreeNode> ItemTree::Detach(TreeNode* node) {
  // A node without a parent is either the invisible root or already detached, and detaching it
  // returns null. Top-level nodes can be detached because their parent is the invisible root.
  if (!node->parent) return nullptr;
  auto& siblings = node->parent->children;
  for (auto it = siblings.begin(); it != siblings.end(); ++it) {
    if (it->get() == node) {
      std::unique_ptr<TreeNode> out = std::move(*it);
      siblings.erase(it);
      out->parent = nullptr;
      return out;
    }
  }
  return nullptr;
}

TreeNode* ItemTree::Attach(std::unique_ptr<TreeNode> node, TreeNode* parent, int position) {
  auto& siblings = ChildrenOf(parent);
  // Top-level nodes point at the invisible root so that sibling and index
  // walks work the same at every level.
  node->parent = parent ? parent : &root_;
  TreeNode* raw = node.get();
  // An out-of-range position appends: with 3 siblings, position 5 or -1 puts the node at index 3.
  if (position < 0 || static_cast<size_t>(position) > siblings.size()) {
    siblings.push_back(std::move(node));
  } else {
    siblings.insert(siblings.begin() + position, std::move(node));
  }
  return raw;
}

bool ItemTree::ForEachIn(TreeNode* branch, const std::function<bool(TreeNode*)>& fn) const {
  // Iterative pre-order walk: deep trees never exhaust the stack.
  std::vector<TreeNode*> stack{branch};
  while (!stack.empty()) {
    TreeNode* node = stack.back();
    stack.pop_back();
    if (!fn(node)) return false;
    // Children are pushed last-to-first so the first child is popped next: for A, B, C the stack
    // gets C, B, A and A is visited first.
    for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
      stack.push_back(it->get());
    }
  }
  return true;
}

bool ItemTree::ForEach(const std::function<bool(TreeNode*)>& fn) const {
  for (const auto& top_node : root_.children) {
    if (!ForEachIn(top_node.get(), fn)) return false;
  }
  return true;
}

std::vector<TreeNode*> ItemTree::DepthFirst() const {
  std::vector<TreeNode*> out;
  ForEach([&out](TreeNode* n) {
    out.push_back(n);
    return true;
  });
  return out;
}

int ItemTree::AbsoluteIndex(const TreeNode* node) const {
  int index = 0;
  int found = -1;
  // index counts the nodes visited before the match, which is the node's absolute index. Returning
  // false stops the walk at the first match.
  ForEach([&](TreeNode* n) {
    if (n == node) {
      found = index;
      return false;
    }
    ++index;
    return true;
  });
  return found;
}

TreeNode* ItemTree::NodeAt(int absolute_index) const {
  if (absolute_index < 0) return nullptr;
  int index = 0;
  TreeNode* found = nullptr;
  ForEach([&](TreeNode* n) {
    // The walk yields null when absolute_index is at or past the node count.
    if (index++ == absolute_index) {
      found = n;
      return false;
    }
    return true;
  });
  return found;
}

TreeNode* ItemTree::NextInOrder(const TreeNode* node) {
  if (!node->children.empty()) return node->children.front().get();
  // The loop climbs until an ancestor has a next sibling. It stops at the invisible root, so the
  // last node of the last top-level branch yields null.
  for (const TreeNode* n = node; n && !n->invisible_root; n = n->parent) {
    if (TreeNode* next = n->NextSibling()) return next;
  }
  return nullptr;
}

TreeNode* ItemTree::FindById(int32_t item_id) const {
  TreeNode* found = nullptr;
  ForEach([&](TreeNode* n) {
    // With duplicate IDs, the match that comes first in depth-first order wins.
    if (n->item_id == item_id) {
      found = n;
      return false;
    }
    return true;
  });
  return found;
}

TreeNode* ItemTree::FindByOffset(int32_t offset) const {
  TreeNode* found = nullptr;
  ForEach([&](TreeNode* n) {
    if (n->offset == offset) {
      found = n;
      return false;
    }
    return true;
  });
  return found;
}

TreeNode* ItemTree::CategoriesRoot() const {
  // Usually the first top-level node, but items can be moved above it.
  for (const auto& top_node : root_.children) {
    // Only top-level nodes are checked: an ID-0 node deeper in the tree is never returned.
    if (top_node->item_id == 0) return top_node.get();
  }
  return nullptr;
}

}  // namespace core::database
