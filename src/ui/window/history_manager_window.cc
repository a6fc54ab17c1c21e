// history_manager_window.cc

#include "ui/window/history_manager_window.h"

#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/storage/ole_date.h"
#include "core/storage/store.h"
#include "core/util/data_folders.h"
#include "core/util/settings.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_window.h"
#include "ui/window/icon_library.h"

namespace ui {

using core::database::TreeNode;

namespace {

// The item data role that holds the address of the node an item shows.
constexpr int kNodeRole = Qt::UserRole + 1;
const char kCaption[] = "Database History Manager";
const char kInitialInfo[] =
    "Right clicking on tree node to call for more actions. Dragging and dropping data into "
    "current contents tree.";

QString q(const std::string& s) { return QString::fromStdString(s); }

// Fills tree with the nodes of from, without recursion (a tree read from a
// file may be of any depth). image(node) gives each node its picture.
void fillTree(QTreeWidget* tree, const core::database::ItemTree& from,
              const std::function<QIcon(const TreeNode&)>& image,
              const std::function<bool(const TreeNode&)>& draggable) {
  // Nodes are pushed in reverse, so popping the stack adds siblings in their original order; each
  // entry carries the widget item to attach under, or null for a top-level item.
  tree->clear();
  std::vector<std::pair<const TreeNode*, QTreeWidgetItem*>> stack;
  for (auto it = from.top().rbegin(); it != from.top().rend(); ++it) stack.push_back({it->get(), nullptr});
  while (!stack.empty()) {
    auto [node, parent] = stack.back();
    stack.pop_back();
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, q(node->title));
    item->setIcon(0, image(*node));
    // The item keeps the node's raw address, which nodeOf reads back; it is good only while its
    // tree keeps that node, and the widgets are refilled after each change to a tree.
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    // Nodes refused by draggable lose the drag flag; all their other flags are kept.
    if (!draggable(*node)) item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
    for (auto c = node->children.rbegin(); c != node->children.rend(); ++c) {
      stack.push_back({c->get(), item});
    }
  }
}

// True when the node itself or any of its ancestors has item id 0.
bool inCategories(const TreeNode& node) {
  for (const TreeNode* n = &node; n; n = n->ParentNode()) {
    if (n->item_id == 0) return true;
  }
  return false;
}

}  // namespace

// The current tree: takes drops from the history list (a whole snapshot)
// and from the snapshot tree (a branch).
class HistoryDropTree final : public QTreeWidget {
 public:
  HistoryDropTree(HistoryManagerWindow* window, QWidget* parent)
      : QTreeWidget(parent), m_window(window) {
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DropOnly);
  }

 protected:
  // Only the history list and the snapshot tree of this window can drop here.
  bool acceptsFrom(QObject* source) const {
    return source == m_window->historyList() || source == m_window->snapshotTree();
  }
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (acceptsFrom(event->source())) event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (acceptsFrom(event->source())) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    auto* source = qobject_cast<QTreeWidget*>(event->source());
    // The dragged item is the source's current item; without one the drop does nothing.
    if (!source || !acceptsFrom(source) || !source->currentItem()) return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // A drop from the history list restores the whole snapshot at that row, wherever it lands.
    if (source == m_window->historyList()) {
      m_window->dropSnapshot(source->indexOfTopLevelItem(source->currentItem()));
      return;
    }
    // A branch dropped on empty space gets a null target.
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    m_window->dropBranch(HistoryManagerWindow::nodeOf(source->currentItem()),
                         target ? HistoryManagerWindow::nodeOf(target) : nullptr);
  }

 private:
  HistoryManagerWindow* m_window;
};

HistoryManagerWindow::HistoryManagerWindow(WindowFinder findWindow, const IconLibrary* icons,
                                           QWidget* parent)
    : QDialog(parent), m_findWindow(std::move(findWindow)), m_icons(icons) {
  setObjectName(QStringLiteral("HistoryManagerWindow"));
  setWindowTitle(QString::fromLatin1(kCaption));
  m_history = new QTreeWidget(this);
  m_history->setObjectName(QStringLiteral("HistoryList"));
  m_snapshot = new QTreeWidget(this);
  m_snapshot->setObjectName(QStringLiteral("SnapshotTree"));
  m_current = new HistoryDropTree(this, this);
  m_current->setObjectName(QStringLiteral("CurrentTree"));
  const QStringList headers = {QStringLiteral("History List"),
                               QStringLiteral("Contents of Specified Date:"),
                               QStringLiteral("Current Contents:")};
  // The three trees share one context menu handler, which gets the tree the menu was asked on.
  QTreeWidget* trees[] = {m_history, m_snapshot, m_current};
  for (int i = 0; i < 3; ++i) {
    trees[i]->setHeaderLabel(headers[i]);
    trees[i]->setContextMenuPolicy(Qt::CustomContextMenu);
    QTreeWidget* tree = trees[i];
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, tree](const QPoint& pos) { showContextMenu(tree, pos); });
  }
  // The history list and the snapshot tree only give drags; the current tree only takes them.
  m_history->setDragEnabled(true);
  m_history->setDragDropMode(QAbstractItemView::DragOnly);
  m_snapshot->setDragEnabled(true);
  m_snapshot->setDragDropMode(QAbstractItemView::DragOnly);

  m_info = new QLabel(QString::fromLatin1(kInitialInfo), this);
  m_info->setObjectName(QStringLiteral("InfoLabel"));
  m_info->setWordWrap(true);

  auto* btOpen = new QPushButton(QStringLiteral("&Open"), this);
  btOpen->setObjectName(QStringLiteral("btOpen"));
  auto* btSave = new QPushButton(QStringLiteral("&Apply"), this);
  btSave->setObjectName(QStringLiteral("btSave"));
  btSave->setToolTip(QStringLiteral("Save and Apply"));
  m_btSave = btSave;
  auto* btClose = new QPushButton(QStringLiteral("&Close database"), this);
  btClose->setObjectName(QStringLiteral("btClose"));
  btClose->setToolTip(QStringLiteral("Close database"));
  // No button becomes the dialog's default, so Enter does not press one.
  for (QPushButton* b : {btOpen, btSave, btClose}) b->setAutoDefault(false);
  connect(btOpen, &QPushButton::clicked, this, &HistoryManagerWindow::chooseAndOpen);
  connect(btSave, &QPushButton::clicked, this, &HistoryManagerWindow::apply);
  connect(btClose, &QPushButton::clicked, this, &HistoryManagerWindow::closeDatabase);

  connect(m_history, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // showSnapshot sets the history's current item itself, which fires this signal again;
    // comparing with the shown index keeps the snapshot from loading twice.
    const int index = item ? m_history->indexOfTopLevelItem(item) : -1;
    if (index >= 0 && index != m_shownSnapshot) showSnapshot(index);
  });
  connect(m_snapshot, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { showNodeInfo(nodeOf(item)); });
  connect(m_current, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { showNodeInfo(nodeOf(item)); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btOpen);
  buttons->addWidget(btSave);
  buttons->addWidget(btClose);
  buttons->addWidget(m_info, 1);
  auto* trees3 = new QHBoxLayout;
  trees3->addWidget(m_history, 1);
  trees3->addWidget(m_snapshot, 2);
  trees3->addWidget(m_current, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addLayout(trees3, 1);
  resize(900, 520);
  updateButtons();
}

HistoryManagerWindow::~HistoryManagerWindow() = default;

QTreeWidget* HistoryManagerWindow::snapshotTree() const { return m_snapshot; }
QTreeWidget* HistoryManagerWindow::currentTree() const { return m_current; }
QString HistoryManagerWindow::infoText() const { return m_info->text(); }

TreeNode* HistoryManagerWindow::nodeOf(const QTreeWidgetItem* item) {
  if (!item) return nullptr;
  // Turns the stored address back into the node; an item without stored data gives null.
  return reinterpret_cast<TreeNode*>(item->data(0, kNodeRole).value<quintptr>());
}

void HistoryManagerWindow::chooseAndOpen() {
  const QStringList chosen =
      openFileDialog(this, QStringLiteral("Open"), QStringLiteral("QVNB files|*.qvnb;"));
  // Only an existing regular file is opened; a cancelled dialog or a folder leaves things as they
  // are.
  if (!chosen.isEmpty() && QFileInfo(chosen.first()).isFile()) openDatabase(chosen.first());
}

bool HistoryManagerWindow::openDatabase(const QString& path) {
  // Whatever was open is closed first, even when the new open then fails.
  closeDatabase();
  DatabaseWindow* window = m_findWindow ? m_findWindow(path) : nullptr;
  bool opened = false;
  // A database already open in a window is read through that window's session, and the window is
  // kept so that Apply goes through it; otherwise the file is opened alone with the index folder
  // and password key from the settings.
  if (window && window->isOpen()) {
    opened = m_manager.Open(window->session(), m_prompter);
    if (opened) m_window = window;
  } else {
    core::database::SessionOptions options;
    options.index_dir = core::util::IndexFolder();
    options.password_key = core::util::PasswordKey();
    opened = m_manager.Open(path.toStdString(), options, m_prompter);
  }
  // A failed open leaves the manager closed and the dialog as closeDatabase left it.
  if (!opened) {
    m_manager.Close();
    updateButtons();
    return false;
  }
  setWindowTitle(QStringLiteral("%1: - [%2]").arg(QString::fromLatin1(kCaption), q(m_manager.database_path())));
  fillHistory();
  fillCurrent();
  updateButtons();
  return true;
}

void HistoryManagerWindow::closeDatabase() {
  m_manager.Close();
  m_window = nullptr;
  m_shownSnapshot = -1;
  m_history->clear();
  m_snapshot->clear();
  m_current->clear();
  setWindowTitle(QString::fromLatin1(kCaption));
  m_info->setText(QString::fromLatin1(kInitialInfo));
  updateButtons();
}

void HistoryManagerWindow::fillHistory() {
  m_history->clear();
  // Every history row gets the same snapshot icon, or none without an icon library; a row's
  // position is its snapshot's index.
  const QIcon icon = m_icons ? m_icons->itemIcon(core::database::kSnapshotIcon) : QIcon();
  for (const auto& snapshot : m_manager.snapshots()) {
    auto* item = new QTreeWidgetItem(m_history, {q(snapshot.when)});
    item->setIcon(0, icon);
  }
}

void HistoryManagerWindow::fillSnapshot() {
  fillTree(
      m_snapshot, m_manager.snapshot_tree(),
      [this](const TreeNode& node) {
        if (!m_icons) return QIcon();
        const int i = node.icon_index;
        // For the leaf and parent icons the next index is passed as the second picture; any other
        // icon index is passed twice.
        const bool pair = i == core::database::kLeafIcon || i == core::database::kParentIcon;
        return m_icons->nodeIcon(i, pair ? i + 1 : i);
      },
      [](const TreeNode& node) { return !inCategories(node); });
  m_snapshot->expandAll();
}

void HistoryManagerWindow::fillCurrent(const Node* select) {
  fillTree(
      m_current, m_manager.current_tree(),
      [this](const TreeNode& node) {
        if (!m_icons) return QIcon();
        // Icons in the current tree depend only on whether a node has children, not on its stored
        // icon.
        const int i = node.HasChildren() ? core::database::kParentIcon : core::database::kLeafIcon;
        return m_icons->nodeIcon(i, i + 1);
      },
      [](const TreeNode&) { return false; });
  if (!select) return;
  // Walks every widget item to find select, then makes it current and scrolls to it; a node that
  // is not shown is ignored.
  for (QTreeWidgetItemIterator it(m_current); *it; ++it) {
    if (nodeOf(*it) == select) {
      m_current->setCurrentItem(*it);
      m_current->scrollToItem(*it);
      break;
    }
  }
}

void HistoryManagerWindow::showSnapshot(int index) {
  if (index < 0) return;
  // The index is recorded before loading, so a failed load still counts as shown and leaves the
  // snapshot tree empty.
  m_shownSnapshot = index;
  m_snapshot->clear();
  if (m_manager.ShowSnapshot(static_cast<size_t>(index), m_prompter)) fillSnapshot();
  // Moves the history selection to the shown row only when it is elsewhere.
  if (m_history->currentItem() != m_history->topLevelItem(index)) {
    m_history->setCurrentItem(m_history->topLevelItem(index));
  }
  updateButtons();
}

void HistoryManagerWindow::dropSnapshot(int index) {
  if (index < 0) return;
  // The current tree is refilled only after a successful restore; the Apply button is checked
  // again either way.
  if (m_manager.RestoreSnapshot(static_cast<size_t>(index), m_prompter)) fillCurrent();
  updateButtons();
}

void HistoryManagerWindow::dropBranch(const Node* from, Node* target) {
  if (!from) return;
  // A restored branch becomes the selected node in the refilled current tree.
  if (const Node* added = m_manager.RestoreBranch(*from, target, m_prompter)) {
    fillCurrent(added);
    fillSnapshot();  // the restored node is no longer marked absent
  }
  updateButtons();
}

void HistoryManagerWindow::restoreSelection() {
  const Node* from = nodeOf(m_snapshot->currentItem());
  if (!from) return beep();
  const Node* restored = m_manager.RestoreSelection(*from, m_prompter);
  if (restored) {
    fillCurrent(restored);
    fillSnapshot();
  }
  updateButtons();
}

bool HistoryManagerWindow::apply() {
  // Apply needs an open manager with its apply mark set, the same test that enables the button.
  if (!m_manager.is_open() || !m_manager.apply_mark()) return false;
  if (m_window && m_window->readOnly()) {
    beep();
    return false;
  }
  if (!askYesNo(QStringLiteral("Replace the tree of the database with the current contents, "
                               "are you sure?"))) {
    return false;
  }
  core::Status status;
  // With an owning window, the tree is swapped through its changeTree with its prompter; without
  // one, the manager applies with this dialog's prompter.
  if (m_window) {
    // The item shown belongs to the tree being replaced: it is let go first.
    m_window->selectNode(nullptr);
    m_window->changeTree([&] { status = m_manager.Apply(m_window->prompter()); });
  } else {
    status = m_manager.Apply(m_prompter);
  }
  // A failed apply leaves the trees as they were shown, with no message from here.
  if (!status.ok()) return false;
  // The tree just written is what the current tree now shows.
  fillCurrent();
  // The snapshot tree is refilled only when a snapshot is loaded.
  if (!m_manager.snapshot_tree().empty()) fillSnapshot();
  updateButtons();
  playSound();
  return true;
}

void HistoryManagerWindow::showNodeInfo(const Node* node) {
  if (!node || !m_manager.is_open()) return;
  std::optional<core::storage::ItemRecord> record;
  // The record comes from the window's open store when there is one; otherwise the database file
  // is opened just for this read and closed again.
  if (m_window && m_window->isOpen()) {
    record = m_window->session().store().ReadItemRecord(node->offset);
  } else {
    core::storage::Store store;
    if (store.Create(m_manager.database_path(), core::storage::Store::Mode::kOpen).ok()) {
      record = store.ReadItemRecord(node->offset);
      store.CloseFile().IgnoreError();
    }
  }
  // Without a record only the name is shown.
  if (!record) {
    m_info->setText(QStringLiteral("Name: %1").arg(q(node->title)));
    return;
  }
  // The stored modification date is turned into seconds since the epoch, and only its time of day
  // is shown, as HH:mm:ss.
  const QDateTime modified = QDateTime::fromSecsSinceEpoch(
      static_cast<qint64>(core::storage::OleDateToTime(record->modified())));
  m_info->setText(QStringLiteral("Name: %1    Type: %2    Size: %3    Modified: %4")
                      .arg(q(node->title), q(record->extension()))
                      .arg(record->content_size())
                      .arg(modified.time().toString(QStringLiteral("HH:mm:ss"))));
}

void HistoryManagerWindow::showContextMenu(QTreeWidget* tree, const QPoint& pos) {
  QMenu menu(this);
  if (tree == m_snapshot) {
    menu.addAction(QStringLiteral("Restore Selection to Current Database"), this,
                   &HistoryManagerWindow::restoreSelection);
  }
  if (tree == m_history) {
    // Restoring a date is done by dragging the snapshot onto the current tree.
    menu.addAction(QStringLiteral("Restore to the Selected Date"), this, [this] {
      if (m_history->currentItem()) dropSnapshot(m_history->indexOfTopLevelItem(m_history->currentItem()));
    });
  }
  menu.addSeparator();
  // Expand and collapse are offered on all three trees.
  menu.addAction(QStringLiteral("Expand All Nodes"), tree, &QTreeView::expandAll);
  menu.addAction(QStringLiteral("Collapse All"), tree, &QTreeView::collapseAll);
  menu.exec(tree->viewport()->mapToGlobal(pos));
}

void HistoryManagerWindow::updateButtons() {
  // Apply is enabled only while a database is open and its apply mark is set.
  m_btSave->setEnabled(m_manager.is_open() && m_manager.apply_mark());
}

}  // namespace ui
