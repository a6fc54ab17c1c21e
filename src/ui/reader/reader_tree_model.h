// reader_tree_model.h
//
// The item tree of the reader as a Qt model: one row per tree node, its
// title and its icon (worked out from the node's record, once per node and
// load), and a selection model that asks before the current item changes,
// so the window can commit the item being left and check the next one's
// password, and refuse the change.

#ifndef QV_UI_READER_READER_TREE_MODEL_H_
#define QV_UI_READER_READER_TREE_MODEL_H_

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QItemSelectionModel>
#include <QVector>

#include <functional>
#include <string>

#include "core/database/item_tree.h"

namespace ui::reader {

class ReaderTreeModel final : public QAbstractItemModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ReaderTreeModel)

 public:
  // extension_of reads the extension of a node's record for its icon.
  ReaderTreeModel(std::function<std::string(const core::database::TreeNode&)> extension_of,
                  QObject* parent = nullptr);

  // Shows tree (null: nothing). The tree must stay unchanged while shown.
  void setTree(const core::database::ItemTree* tree);
  const core::database::ItemTree* tree() const { return m_tree; }

  static core::database::TreeNode* nodeOf(const QModelIndex& index);
  QModelIndex indexOf(const core::database::TreeNode* node) const;
  // The window's icon list, by icon number.
  const QVector<QIcon>& icons() const { return m_icons; }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  int iconOf(const core::database::TreeNode* node) const;

  const core::database::ItemTree* m_tree = nullptr;
  std::function<std::string(const core::database::TreeNode&)> m_extensionOf;
  QVector<QIcon> m_icons;
  // A node's icon: its normal and its selected image, by both numbers.
  mutable QHash<int, QIcon> m_pairs;
  mutable QHash<const core::database::TreeNode*, int> m_iconCache;
};

// Asks allow(index) before the current row moves to another node; a
// refused change leaves current row and selection as they were.
class ReaderSelectionModel final : public QItemSelectionModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ReaderSelectionModel)

 public:
  ReaderSelectionModel(QAbstractItemModel* model, std::function<bool(const QModelIndex&)> allow,
                        QObject* parent = nullptr);

  void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
  void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
  using QItemSelectionModel::select;

 private:
  std::function<bool(const QModelIndex&)> m_allow;
  QPersistentModelIndex m_entering;  // the row becoming current right now
};

}  // namespace ui::reader

#endif  // QV_UI_READER_READER_TREE_MODEL_H_
