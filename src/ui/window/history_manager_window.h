// history_manager_window.h
//
// The "Database History" window: the snapshots of a database's tree (its
// index history), the tree of the snapshot chosen, and the current tree,
// side by side. Items of a snapshot that the current tree no longer has
// are marked; a whole snapshot or single branches are dragged onto the
// current tree, and "Apply" writes the current tree as the database's tree
// (through its database window when one has it open). The work is done by
// core::database::HistoryManager; this window shows it and takes the drops.
//
// Modal: a database window it works through stays open while it shows.

#ifndef QV_UI_WINDOW_HISTORY_MANAGER_WINDOW_H_
#define QV_UI_WINDOW_HISTORY_MANAGER_WINDOW_H_

#include <functional>

#include <QDialog>
#include <QPointer>

#include "core/database/history.h"
#include "ui/window/qt_prompter.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

class DatabaseWindow;
class HistoryDropTree;
class IconLibrary;

class HistoryManagerWindow final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(HistoryManagerWindow)

 public:
  using Node = core::database::TreeNode;
  // The database window that has path open, or null.
  using WindowFinder = std::function<DatabaseWindow*(const QString& path)>;

  HistoryManagerWindow(WindowFinder findWindow, const IconLibrary* icons,
                       QWidget* parent = nullptr);
  ~HistoryManagerWindow() override;

  // Opens the history of the database at path; false (with its message)
  // when it cannot be opened or has no history.
  bool openDatabase(const QString& path);
  void closeDatabase();
  // Shows snapshot number index (0 = oldest) in the snapshot tree.
  void showSnapshot(int index);
  // What a drop on the current tree does: a whole snapshot (its number),
  // or a node of the snapshot tree onto a node of the current tree (null:
  // empty space).
  void dropSnapshot(int index);
  void dropBranch(const Node* from, Node* target);
  // "Restore Selection to Current Database" for the snapshot tree's
  // selected node.
  void restoreSelection();
  // Asks, then writes the current tree as the database's tree.
  bool apply();

  core::database::HistoryManager& manager() { return m_manager; }
  QTreeWidget* historyList() const { return m_history; }
  QTreeWidget* snapshotTree() const;
  QTreeWidget* currentTree() const;
  QString infoText() const;
  // The node an item of the snapshot or current tree shows.
  static Node* nodeOf(const QTreeWidgetItem* item);

 private:
  void chooseAndOpen();
  void fillHistory();
  void fillSnapshot();
  void fillCurrent(const Node* select = nullptr);
  void showNodeInfo(const Node* node);
  void showContextMenu(QTreeWidget* tree, const QPoint& pos);
  void updateButtons();

  WindowFinder m_findWindow;
  const IconLibrary* m_icons;
  QtPrompter m_prompter;
  core::database::HistoryManager m_manager;
  QPointer<DatabaseWindow> m_window;
  int m_shownSnapshot = -1;

  QTreeWidget* m_history;
  QTreeWidget* m_snapshot;
  HistoryDropTree* m_current;
  QLabel* m_info;
  QWidget* m_btSave;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_HISTORY_MANAGER_WINDOW_H_
