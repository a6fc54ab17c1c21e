// list_context.h
//
// What the pages of the left bottom pane and the attachment list need from
// the database window they belong to: its tree editor (store, tree,
// prompter, read-only mode), its item icons, the selected node and a way to
// select one, the picture a node shows, and the tree-changing and renaming
// entry points that keep the tree view in step.

#ifndef QV_UI_WINDOW_LIST_CONTEXT_H_
#define QV_UI_WINDOW_LIST_CONTEXT_H_

#include <functional>

#include "core/database/item_operations.h"
#include "core/database/item_tree.h"

namespace ui {

class IconLibrary;

struct ListContext {
  using Node = core::database::TreeNode;

  core::database::TreeEditor* editor = nullptr;
  const IconLibrary* icons = nullptr;
  std::function<Node*()> selected;
  std::function<void(Node*)> select;
  // The picture a node shows in the item tree.
  std::function<int(const Node*)> image;
  // Runs a change of the tree's shape so the tree view follows.
  std::function<void(const std::function<void()>&)> changeTree;
  // Starts in-place editing of the selected node's title.
  std::function<void()> startRename;

  bool readOnly() const { return editor->read_only(); }
};

}  // namespace ui

#endif  // QV_UI_WINDOW_LIST_CONTEXT_H_
