// tree_checks.h
//
// The check marks of the "Edit Tree" dialog over an item tree: which nodes
// the next operation works on. A click toggles a node with its whole branch
// (and unchecks its checked parent, no higher ancestor); a Shift click gives
// every node from the anchor (the node last clicked without Shift) down to
// the clicked one, in tree order, the anchor's state, again with their
// branches; "Check All" checks every node it may.
//
// Invariant: nodes of the categories branch (and any node with item ID 0)
// are never checked.
//
// Marks are kept by node, so they stay on their nodes while branches move.
// Thread safety: none; the marks belong to one dialog.

#ifndef QV_CORE_BATCH_TREE_CHECKS_H_
#define QV_CORE_BATCH_TREE_CHECKS_H_

#include <unordered_set>
#include <vector>

#include "core/database/item_tree.h"

namespace core::batch {

class TreeChecks {
 public:
  using TreeNode = database::TreeNode;

  // tree must outlive the marks.
  explicit TreeChecks(const database::ItemTree& tree) : tree_(tree) {}
  TreeChecks(const TreeChecks&) = delete;
  TreeChecks& operator=(const TreeChecks&) = delete;

  // Whether node may ever carry a check mark.
  static bool Checkable(const TreeNode* node);
  bool IsChecked(const TreeNode* node) const { return checked_.count(node) > 0; }
  void Set(const TreeNode* node, bool on);
  // A click on node's check box, with or without Shift.
  void Click(const TreeNode* node, bool shift);
  // "Check All" turned on (every checkable node) or off (none).
  void CheckAll(bool on);
  void Clear() { checked_.clear(); }
  const TreeNode* anchor() const { return anchor_; }

  // The checked nodes in tree order.
  std::vector<TreeNode*> Checked() const;
  // The same without nodes that lie in another checked node's branch: the
  // branches the move operations carry.
  std::vector<TreeNode*> TopMostChecked() const;

 private:
  // node and every checkable descendant take state on.
  void SetBranch(const TreeNode* node, bool on);

  const database::ItemTree& tree_;
  std::unordered_set<const TreeNode*> checked_;
  const TreeNode* anchor_ = nullptr;
};

}  // namespace core::batch

#endif  // QV_CORE_BATCH_TREE_CHECKS_H_
