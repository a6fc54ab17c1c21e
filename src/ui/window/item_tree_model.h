// item_tree_model.h
//
// The item tree of an open database as a Qt model: one row per node, in the
// core tree's order, with the node's title (stored bytes shown as UTF-8) and
// its icon. The model never changes the tree itself: titles edited in place
// go to the rename handler, and every change the core makes to the tree is
// wrapped in changeTree(), which keeps the view's expanded branches,
// selection and current node on the same nodes wherever they moved.
//
// Nodes are addressed by pointer (QModelIndex::internalPointer); a node's
// row is found through a remembered position checked against its parent's
// children, so large sibling lists stay fast.

#ifndef QV_UI_WINDOW_ITEM_TREE_MODEL_H_
#define QV_UI_WINDOW_ITEM_TREE_MODEL_H_

#include <functional>
#include <utility>

#include <QAbstractItemModel>
#include <QHash>

#include "core/database/item_tree.h"

namespace ui {

class IconLibrary;

class ItemTreeModel final : public QAbstractItemModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ItemTreeModel)

 public:
  using Node = core::database::TreeNode;
  // The icon numbers a node shows: (normal, selected).
  using ImageFn = std::function<std::pair<int, int>(const Node*)>;
  // Called with a title edited in place; returns whether it was taken.
  using RenameFn = std::function<bool(Node*, const std::string&)>;
  // Whether a node's title may be edited in place now.
  using EditableFn = std::function<bool(const Node*)>;

  ItemTreeModel(core::database::ItemTree* tree, const IconLibrary* icons,
                QObject* parent = nullptr);

  void setImageFunction(ImageFn fn) { m_imageFn = std::move(fn); }
  void setRenameFunction(RenameFn fn) { m_renameFn = std::move(fn); }
  void setEditableFunction(EditableFn fn) { m_editableFn = std::move(fn); }

  Node* nodeFor(const QModelIndex& index) const;
  QModelIndex indexFor(const Node* node) const;

  // Runs change (which may add, remove, move and retitle nodes) as one
  // layout change. Indexes of nodes that are gone afterwards become invalid.
  // REQUIRES: change asks no question (ask before calling); its messages
  // are held until the change is over (MessageHold).
  void changeTree(const std::function<void()>& change);
  // A node's title or icon changed.
  void nodeChanged(const Node* node);
  // Every icon may have changed (icon library, passwords, custom icons).
  void iconsChanged();
  // The whole tree is replaced (loaded or cleared) by change, which may ask
  // questions: the model shows no tree while it runs.
  void resetTree(const std::function<void()>& change);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override;
  Qt::DropActions supportedDragActions() const override;

 private:
  int rowOf(const Node* node) const;
  std::pair<int, int> imagesOf(const Node* node) const;

  core::database::ItemTree* m_tree;
  const IconLibrary* m_icons;
  ImageFn m_imageFn;
  RenameFn m_renameFn;
  EditableFn m_editableFn;
  mutable QHash<const Node*, int> m_rowHint;
  // Set while resetTree's change runs: the model shows no rows.
  bool m_detached = false;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_ITEM_TREE_MODEL_H_
