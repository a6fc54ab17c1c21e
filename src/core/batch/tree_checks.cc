// tree_checks.cc
//
// Check marks of the tree editing dialog; see tree_checks.h.

#include "core/batch/tree_checks.h"

#include "core/database/item_operations.h"

namespace core::batch {

using database::TreeNode;

bool TreeChecks::Checkable(const TreeNode* node) {
  // Categories-branch nodes and nodes with item ID 0 or less can never be checked.
  return node && node->item_id > 0 && !database::IsInCategoriesBranch(node);
}

void TreeChecks::Set(const TreeNode* node, bool on) {
  // A request to check an uncheckable node becomes an erase, so Set alone keeps the invariant.
  if (on && Checkable(node)) {
    checked_.insert(node);
  } else {
    checked_.erase(node);
  }
}

void TreeChecks::SetBranch(const TreeNode* node, bool on) {
  // Goes through Set, so uncheckable descendants inside the branch stay unchecked.
  tree_.ForEachIn(const_cast<TreeNode*>(node), [&](TreeNode* n) {
    Set(n, on);
    return true;
  });
}

void TreeChecks::Click(const TreeNode* node, bool shift) {
  if (!node) return;
  if (!shift) {
    if (!Checkable(node)) return;
    // Only the direct parent is unchecked; higher ancestors keep their marks.
    if (const TreeNode* parent = node->ParentNode()) Set(parent, false);
    anchor_ = node;
    // The new state is the opposite of the clicked node's own state, whatever its descendants
    // hold.
    SetBranch(node, !IsChecked(node));
    return;
  }
  // A range runs downwards from the anchor only.
  if (!anchor_) return;
  const int from = tree_.AbsoluteIndex(anchor_);
  const int to = tree_.AbsoluteIndex(node);
  // A node above the anchor, or an anchor no longer found (index -1), leaves the marks unchanged.
  if (from < 0 || to < from) return;
  // With the anchor at index 3 and checked, a Shift click on index 5 checks nodes 3 to 5 and their
  // branches.
  const bool on = IsChecked(anchor_);
  const std::vector<TreeNode*> order = tree_.DepthFirst();
  for (int i = from; i <= to; ++i) {
    if (Checkable(order[i])) SetBranch(order[i], on);
  }
}

void TreeChecks::CheckAll(bool on) {
  // Clearing first means turning it off empties the set, and turning it on rebuilds the set
  // through Set.
  checked_.clear();
  if (!on) return;
  tree_.ForEach([&](TreeNode* n) {
    Set(n, true);
    return true;
  });
}

std::vector<TreeNode*> TreeChecks::Checked() const {
  std::vector<TreeNode*> out;
  // Skips the tree walk when nothing is checked.
  if (checked_.empty()) return out;
  tree_.ForEach([&](TreeNode* n) {
    if (IsChecked(n)) out.push_back(n);
    return true;
  });
  return out;
}

std::vector<TreeNode*> TreeChecks::TopMostChecked() const {
  std::vector<TreeNode*> out;
  for (TreeNode* n : Checked()) {
    bool inside = false;
    // With A and its child B both checked, B is dropped because A is a checked ancestor; only A is
    // returned.
    for (const TreeNode* up = n->ParentNode(); up && !inside; up = up->ParentNode()) {
      inside = IsChecked(up);
    }
    if (!inside) out.push_back(n);
  }
  return out;
}

}  // namespace core::batch
