// reader_tree_model.cc
//
// The reader's tree model and its guarded selection (see
// reader_tree_model.h).

#include "ui/reader/reader_tree_model.h"

#include <QApplication>
#include <QStyle>

#include "core/reader/reader_items.h"
#include "core/util/settings.h"
#include "core/util/utf8.h"

namespace ui::reader {

namespace cr = core::reader;
using core::database::TreeNode;

namespace {

// The icon list: a theme icon where the desktop offers one, else the
// style's own picture.
QVector<QIcon> MakeIcons() {
  QStyle* style = QApplication::style();
  // Each slot takes the desktop theme's icon when there is one, with the style's picture as the
  // fallback.
  auto icon = [style](const char* theme, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QLatin1String(theme), style->standardIcon(fallback));
  };
  // The vector has kReaderIconCount slots, and every assignment below writes into one of them by
  // its icon number.
  QVector<QIcon> icons(cr::kReaderIconCount);
  icons[cr::kIconFolder] = icon("folder", QStyle::SP_DirClosedIcon);
  icons[cr::kIconFolderOpen] = icon("folder-open", QStyle::SP_DirOpenIcon);
  icons[cr::kIconCategoriesRoot] = icon("folder-bookmark", QStyle::SP_DirLinkIcon);
  icons[cr::kIconCategory] = icon("tag", QStyle::SP_FileLinkIcon);
  icons[cr::kIconItem] = icon("text-x-generic", QStyle::SP_FileIcon);
  icons[cr::kIconItemSelected] = icon("document-open", QStyle::SP_FileDialogContentsView);
  icons[cr::kIconPicture] = icon("image-x-generic", QStyle::SP_FileIcon);
  icons[cr::kIconWeb] = icon("text-html", QStyle::SP_DriveNetIcon);
  icons[cr::kIconWord] = icon("x-office-document", QStyle::SP_FileIcon);
  icons[cr::kIconSheet] = icon("x-office-spreadsheet", QStyle::SP_FileIcon);
  icons[cr::kIconWps] = icon("x-office-document", QStyle::SP_FileIcon);
  icons[11] = icons[cr::kIconItem];
  icons[cr::kIconRecycleBin] = icon("user-trash", QStyle::SP_TrashIcon);
  return icons;
}

// Stored titles that are valid UTF-8 are shown as they are; any other bytes go through DisplayText
// first.
QString Title(const std::string& stored) {
  if (core::util::IsValidUtf8(stored)) return QString::fromStdString(stored);
  return QString::fromStdString(core::util::DisplayText(stored));
}

}  // namespace

// extension_of isn't called here; iconOf calls it the first time a node's icon is asked for after
// a reset.
ReaderTreeModel::ReaderTreeModel(std::function<std::string(const TreeNode&)> extension_of,
                                 QObject* parent)
    : QAbstractItemModel(parent), m_extensionOf(std::move(extension_of)), m_icons(MakeIcons()) {}

void ReaderTreeModel::setTree(const core::database::ItemTree* tree) {
  // Begin and end reset bracket the change so views drop every index into the old tree. The icon
  // cache is cleared because it is keyed by the old tree's node addresses. m_pairs is kept, since
  // its keys are only icon numbers.
  beginResetModel();
  m_tree = tree;
  m_iconCache.clear();
  endResetModel();
}

TreeNode* ReaderTreeModel::nodeOf(const QModelIndex& index) {
  // Each valid index carries its TreeNode as the internal pointer, so this needs no model and is
  // static.
  return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

// The row comes from IndexInParent, the same row index() gives the node. A null node gives the
// invalid index, which Qt reads as the root.
QModelIndex ReaderTreeModel::indexOf(const TreeNode* node) const {
  if (!node || !m_tree) return {};
  return createIndex(node->IndexInParent(), 0, const_cast<TreeNode*>(node));
}

QModelIndex ReaderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  // There is only one column. Negative rows and a missing tree give the invalid index.
  if (!m_tree || column != 0 || row < 0) return {};
  const TreeNode* owner = nodeOf(parent);
  // An invalid parent means the root, whose rows are the tree's top-level nodes.
  const auto& children = owner ? owner->children : m_tree->top();
  // A row past the last child gives the invalid index, not an out-of-range access.
  if (row >= static_cast<int>(children.size())) return {};
  return createIndex(row, 0, children[row].get());
}

QModelIndex ReaderTreeModel::parent(const QModelIndex& index) const {
  const TreeNode* node = nodeOf(index);
  return node ? indexOf(node->ParentNode()) : QModelIndex();
}

int ReaderTreeModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 items have children, as Qt tree models expect; a null tree has no rows.
  if (!m_tree || parent.column() > 0) return 0;
  const TreeNode* owner = nodeOf(parent);
  return static_cast<int>(owner ? owner->children.size() : m_tree->top().size());
}

int ReaderTreeModel::columnCount(const QModelIndex&) const { return 1; }

int ReaderTreeModel::iconOf(const TreeNode* node) const {
  // The icon number is worked out once per node and tree, then served from the cache;
  // ReaderTreeIcon and extension_of run only on a miss.
  auto it = m_iconCache.constFind(node);
  if (it != m_iconCache.constEnd()) return *it;
  const int icon = cr::ReaderTreeIcon(*node, m_extensionOf(*node));
  m_iconCache.insert(node, icon);
  return icon;
}

QVariant ReaderTreeModel::data(const QModelIndex& index, int role) const {
  const TreeNode* node = nodeOf(index);
  if (!node) return {};
  if (role == Qt::DisplayRole) return Title(node->title);
  if (role == Qt::DecorationRole) {
    const int icon = iconOf(node);
    const int selected = cr::ReaderSelectedIcon(*node, icon);
    // Both numbers are below kReaderIconCount (N), so icon*N + selected is unique per pair. For
    // example, icons 3 and 5 give 3N+5, and 5 and 3 give 5N+3.
    const int key = icon * cr::kReaderIconCount + selected;
    auto it = m_pairs.constFind(key);
    if (it != m_pairs.constEnd()) return *it;
    QIcon shown;
    // The 16-pixel Normal and Selected images let the view swap the picture by itself when the row
    // is selected. Built pairs are cached for every node that uses the same pair.
    shown.addPixmap(m_icons[icon].pixmap(16), QIcon::Normal);
    shown.addPixmap(m_icons[selected].pixmap(16), QIcon::Selected);
    m_pairs.insert(key, shown);
    return shown;
  }
  return {};
}

ReaderSelectionModel::ReaderSelectionModel(QAbstractItemModel* model,
                                             std::function<bool(const QModelIndex&)> allow,
                                             QObject* parent)
    : QItemSelectionModel(model, parent), m_allow(std::move(allow)) {}

void ReaderSelectionModel::setCurrentIndex(const QModelIndex& index,
                                            QItemSelectionModel::SelectionFlags command) {
  // The guard is asked only for a valid index that differs from the current one; setting the same
  // row again, or clearing with an invalid index, is never refused. A refusal returns before the
  // base call, so neither the current row nor the selection changes.
  if (index.isValid() && index != currentIndex() && !m_allow(index)) return;
  // The base call selects the new row before currentIndex() reports it, so select() below finds
  // the target here during that call.
  m_entering = index;
  QItemSelectionModel::setCurrentIndex(index, command);
  // Cleared straight after, so later select calls get no pass from this row.
  m_entering = QPersistentModelIndex();
}

// Only Select commands are checked; Deselect, Clear and empty selections always pass. A selection
// passes when it contains the current row or the row now becoming current.
void ReaderSelectionModel::select(const QItemSelection& selection,
                                   QItemSelectionModel::SelectionFlags command) {
  // Selecting goes with the current row: a row the guard refused as
  // current is not selected either.
  if ((command & QItemSelectionModel::Select) && !selection.isEmpty() &&
      !selection.contains(currentIndex()) &&
      !(m_entering.isValid() && selection.contains(m_entering))) {
    return;
  }
  QItemSelectionModel::select(selection, command);
}

}  // namespace ui::reader
