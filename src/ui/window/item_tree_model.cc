// item_tree_model.cc

#include "ui/window/item_tree_model.h"

#include <QSet>

#include "core/util/settings.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/icon_library.h"
#include "ui/window/item_roles.h"

namespace ui {

using core::database::TreeNode;

ItemTreeModel::ItemTreeModel(core::database::ItemTree* tree, const IconLibrary* icons,
                             QObject* parent)
    : QAbstractItemModel(parent), m_tree(tree), m_icons(icons) {}

// Only indexes of this model give a node; invalid or foreign indexes give null.
TreeNode* ItemTreeModel::nodeFor(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return nullptr;
  return static_cast<TreeNode*>(index.internalPointer());
}

// Tries the cached row first and checks that it still holds this node; otherwise it scans the
// siblings and caches the row it finds. The node must have a parent, which indexFor makes sure of.
int ItemTreeModel::rowOf(const Node* node) const {
  const auto& siblings = node->parent->children;
  const int hint = m_rowHint.value(node, -1);
  if (hint >= 0 && hint < static_cast<int>(siblings.size()) && siblings[hint].get() == node) {
    return hint;
  }
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == node) {
      m_rowHint.insert(node, static_cast<int>(i));
      return static_cast<int>(i);
    }
  }
  return -1;
}

QModelIndex ItemTreeModel::indexFor(const Node* node) const {
  // A detached model, a null node, the invisible root and a node with no parent all map to the
  // invalid root index.
  if (m_detached || !node || node->invisible_root || !node->parent) return {};
  const int row = rowOf(node);
  if (row < 0) return {};
  return createIndex(row, 0, const_cast<Node*>(node));
}

void ItemTreeModel::changeTree(const std::function<void()>& change) {
  // Messages the change gives wait until the view shows the changed tree.
  const MessageHold hold;
  emit layoutAboutToBeChanged();
  // The nodes behind the persistent indexes are remembered before the change so they can be found
  // again afterwards.
  const QModelIndexList before = persistentIndexList();
  QList<const Node*> nodes;
  nodes.reserve(before.size());
  for (const QModelIndex& index : before) nodes << nodeFor(index);
  change();
  // Rows cached before the change may now be wrong.
  m_rowHint.clear();
  // Find which remembered nodes are still in the tree. Pointers of removed
  // nodes are only compared, never followed.
  QSet<const Node*> wanted(nodes.begin(), nodes.end());
  QSet<const Node*> live;
  if (!wanted.isEmpty()) {
    m_tree->ForEach([&](Node* node) {
      if (wanted.contains(node)) live.insert(node);
      // The callback returns false once every wanted node has been found.
      return live.size() < wanted.size();
    });
  }
  QModelIndexList after;
  after.reserve(before.size());
  for (int i = 0; i < before.size(); ++i) {
    // A removed node's index becomes invalid. A surviving node gets its new row and keeps its old
    // column.
    if (!live.contains(nodes[i])) {
      after << QModelIndex();
      continue;
    }
    const QModelIndex moved = indexFor(nodes[i]);
    after << (before[i].column() == 0 ? moved : moved.siblingAtColumn(before[i].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

void ItemTreeModel::nodeChanged(const Node* node) {
  const QModelIndex index = indexFor(node);
  if (index.isValid()) emit dataChanged(index, index);
}

// The layout signals change no rows; they make the view fetch its decorations again.
void ItemTreeModel::iconsChanged() {
  if (m_tree->empty()) return;
  // The view repaints what it shows; nothing needs to walk the whole tree.
  emit layoutAboutToBeChanged();
  emit layoutChanged();
}

void ItemTreeModel::resetTree(const std::function<void()>& change) {
  // The change may ask (a password while opening, a message while closing):
  // the view shows no tree while it runs rather than wait inside a reset.
  beginResetModel();
  // While detached, index, rowCount and indexFor return nothing, so the view never reads a tree in
  // mid-change.
  m_detached = true;
  m_rowHint.clear();
  endResetModel();
  change();
  beginResetModel();
  m_detached = false;
  endResetModel();
}

QModelIndex ItemTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (m_detached || column != 0 || row < 0) return {};
  // An invalid parent means the top level, and ChildrenOf is then called with a null owner.
  Node* owner = parent.isValid() ? nodeFor(parent) : nullptr;
  if (parent.isValid() && !owner) return {};
  const auto& children = m_tree->ChildrenOf(owner);
  if (row >= static_cast<int>(children.size())) return {};
  return createIndex(row, column, children[row].get());
}

QModelIndex ItemTreeModel::parent(const QModelIndex& child) const {
  const Node* node = nodeFor(child);
  if (!node) return {};
  // A top-level node's parent maps to the invalid index, which the view takes as the root.
  return indexFor(node->ParentNode());
}

int ItemTreeModel::rowCount(const QModelIndex& parent) const {
  if (m_detached || parent.column() > 0) return 0;
  if (!parent.isValid()) return static_cast<int>(m_tree->top().size());
  const Node* node = nodeFor(parent);
  return node ? static_cast<int>(node->children.size()) : 0;
}

int ItemTreeModel::columnCount(const QModelIndex&) const { return 1; }

std::pair<int, int> ItemTreeModel::imagesOf(const Node* node) const {
  // With no image function, the node's icon_index serves as both the normal and the selected icon.
  if (m_imageFn) return m_imageFn(node);
  return {node->icon_index, node->icon_index};
}

QVariant ItemTreeModel::data(const QModelIndex& index, int role) const {
  const Node* node = nodeFor(index);
  if (!node) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return QString::fromStdString(core::util::DisplayText(node->title));
    case Qt::DecorationRole: {
      if (!m_icons) return {};
      const auto [image, selected] = imagesOf(node);
      return m_icons->nodeIcon(image, selected);
    }
    case ItemIdRole:
      return node->item_id;
    case OffsetRole:
      return node->offset;
    case ImageIndexRole:
      return imagesOf(node).first;
    case SelectedImageIndexRole:
      return imagesOf(node).second;
    default:
      return {};
  }
}

bool ItemTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  Node* node = nodeFor(index);
  // Renaming goes only through m_renameFn. A refusal returns false, and the view then keeps the
  // old text.
  if (!node || role != Qt::EditRole || !m_renameFn) return false;
  if (!m_renameFn(node, value.toString().toStdString())) return false;
  emit dataChanged(index, index);
  return true;
}

Qt::ItemFlags ItemTreeModel::flags(const QModelIndex& index) const {
  const Node* node = nodeFor(index);
  // An invalid index, the area outside any item, only accepts drops.
  if (!node) return Qt::ItemIsDropEnabled;
  Qt::ItemFlags flags =
      Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  if (m_editableFn && m_editableFn(node)) flags |= Qt::ItemIsEditable;
  return flags;
}

// Only moves are offered, for both drag and drop.
Qt::DropActions ItemTreeModel::supportedDropActions() const { return Qt::MoveAction; }

Qt::DropActions ItemTreeModel::supportedDragActions() const { return Qt::MoveAction; }

}  // namespace ui
