// item_tree.h
//
// The item tree of an open database: a plain tree of nodes in display order.
// A node carries its title, the file offset of its item record (its "data";
// changes when the database is compacted or copied), the item ID (its
// "state index"; never changes) and its icon index. Top-level nodes are the
// children of an invisible root. The "absolute index" of a node is its
// position in depth-first order (parent before children, siblings in order),
// which is also the order of the tree index lists.
//
// The first top-level node of every database is "Custom Categories" (item ID
// 0) with the "Recycle Bin" as its first child; custom categories are its
// other children. Code that walks all items skips nodes whose item ID is 0.
//
// Thread safety: none; the tree belongs to one database window.

#ifndef QV_CORE_DATABASE_ITEM_TREE_H_
#define QV_CORE_DATABASE_ITEM_TREE_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace core::database {

struct TreeNode {
  TreeNode() = default;
  // Frees the descendants without recursion, so that a chain of any depth
  // (a hostile tree index) cannot exhaust the stack.
  ~TreeNode();
  TreeNode(const TreeNode&) = delete;
  TreeNode& operator=(const TreeNode&) = delete;

  std::string title;
  int32_t offset = 0;   // record offset: the node's data
  int32_t item_id = 0;  // the node's state index
  int icon_index = 0;
  // The owning node; for top-level nodes the tree's invisible root. Use
  // ParentNode() for "null at the top level".
  TreeNode* parent = nullptr;
  std::vector<std::unique_ptr<TreeNode>> children;
  bool invisible_root = false;

  // The parent item node; null for top-level nodes.
  TreeNode* ParentNode() const { return parent && !parent->invisible_root ? parent : nullptr; }

  // Position among its siblings.
  int IndexInParent() const;
  // 0 for top-level nodes.
  int Level() const;
  bool HasChildren() const { return !children.empty(); }
  TreeNode* FirstChild() const { return children.empty() ? nullptr : children.front().get(); }
  TreeNode* PrevSibling() const;
  TreeNode* NextSibling() const;
  // True when this node is ancestor or the same node.
  bool IsWithin(const TreeNode* ancestor) const;
};

class ItemTree {
 public:
  ItemTree();
  ItemTree(const ItemTree&) = delete;
  ItemTree& operator=(const ItemTree&) = delete;

  // Top-level nodes in order.
  const std::vector<std::unique_ptr<TreeNode>>& top() const { return root_.children; }
  TreeNode* FirstTop() const { return root_.FirstChild(); }
  bool empty() const { return root_.children.empty(); }
  // Number of nodes (walks the tree).
  size_t size() const;
  void Clear();

  // Adds a node as child number `position` of parent (null: top level);
  // position -1 appends it as the last child.
  TreeNode* Add(TreeNode* parent, std::string title, int32_t offset, int32_t item_id,
                int position = -1);
  // Takes node (and its branch) out of the tree.
  std::unique_ptr<TreeNode> Detach(TreeNode* node);
  // Puts a detached branch back as child number position of parent.
  TreeNode* Attach(std::unique_ptr<TreeNode> node, TreeNode* parent, int position = -1);
  // Children of parent (null: the top level).
  std::vector<std::unique_ptr<TreeNode>>& ChildrenOf(TreeNode* parent);

  // Depth-first walk; fn returns false to stop. Returns false when stopped.
  bool ForEach(const std::function<bool(TreeNode*)>& fn) const;
  bool ForEachIn(TreeNode* branch, const std::function<bool(TreeNode*)>& fn) const;
  // All nodes in absolute-index order.
  std::vector<TreeNode*> DepthFirst() const;
  // Position of node in depth-first order; -1 when it is not in the tree.
  int AbsoluteIndex(const TreeNode* node) const;
  TreeNode* NodeAt(int absolute_index) const;
  // The next node in depth-first order (null after the last one).
  static TreeNode* NextInOrder(const TreeNode* node);

  // The first node in tree order with this item ID / record offset.
  TreeNode* FindById(int32_t item_id) const;
  TreeNode* FindByOffset(int32_t offset) const;

  // "Custom Categories": the first top-level node with item ID 0; null when
  // there is none. (The "Recycle Bin" below it is found by its record's
  // flag: FindRecycleBin in item_operations.h.)
  TreeNode* CategoriesRoot() const;

 private:
  TreeNode root_;  // invisible; its children are the top-level nodes
};

}  // namespace core::database

#endif  // QV_CORE_DATABASE_ITEM_TREE_H_
