// edit_tree_dialog.h
//
// "Edit Tree": a copy of the database window's item tree with a check box
// on every node, and six pages that each change the checked nodes: a new
// common parent, a move to the selected node, replacing text in titles,
// sequence numbers, cutting a fixed-length piece out of titles, prefix and
// suffix. The same dialog without check boxes serves "Move Selection to
// ...": a click on another node offers to move the item above or below it.
//
// The dialog's tree is rebuilt from the database tree after every change,
// so the two always have the same shape; the check marks (TreeChecks) stay
// on their nodes. Every change runs in the core inside the window's
// changeTree, its messages showing afterwards.

#ifndef QV_UI_WINDOW_EDIT_TREE_DIALOG_H_
#define QV_UI_WINDOW_EDIT_TREE_DIALOG_H_

#include <memory>

#include <QDialog>

#include "core/batch/tree_checks.h"
#include "core/database/item_tree.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

class DatabaseWindow;

class EditTreeDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(EditTreeDialog)

 public:
  using Node = core::database::TreeNode;

  // Edit mode when moving is null; otherwise move mode for that node.
  // window must outlive the dialog.
  explicit EditTreeDialog(DatabaseWindow* window, Node* moving = nullptr,
                          QWidget* parent = nullptr);
  ~EditTreeDialog() override;

  bool moveMode() const { return m_moving != nullptr; }
  QTreeWidget* tree() const { return m_tree; }
  QTabWidget* pages() const { return m_pages; }
  QCheckBox* checkAllBox() const { return m_checkAll; }
  core::batch::TreeChecks& checks() { return *m_checks; }
  // The dialog's item of node; null when none.
  QTreeWidgetItem* itemFor(const Node* node) const;
  // A click on node's check box (with or without Shift).
  void clickCheck(const Node* node, bool shift);

  // Move mode: moves the item before clicked (above) or to the first place
  // of clicked's level, and closes the dialog.
  void moveTo(Node* clicked, bool above);

 private:
  QWidget* parentPage();
  QWidget* moveCheckedPage();
  QWidget* replacePage();
  QWidget* sequencePage();
  QWidget* cutPage();
  QWidget* affixPage();
  // Rebuilds the dialog's tree from the database tree and the marks.
  void rebuild();
  void syncChecks();
  Node* selectedNode() const;
  void selectionChanged();
  void itemChanged(QTreeWidgetItem* item);
  void itemClicked(QTreeWidgetItem* item);

  void groupUnderParent();
  void moveChecked();
  void retitle(int kind);

  DatabaseWindow* m_window;
  Node* m_moving;
  std::unique_ptr<core::batch::TreeChecks> m_checks;
  QTreeWidget* m_tree = nullptr;
  QTabWidget* m_pages = nullptr;
  QCheckBox* m_checkAll = nullptr;
  bool m_syncing = false;
  // Page fields, by the names their labels give.
  QLineEdit* m_parentTitle = nullptr;
  QLineEdit* m_selTitle = nullptr;
  QLineEdit* m_mvTitle = nullptr;
  QRadioButton* m_parentAbove = nullptr;
  QRadioButton* m_moveAbove = nullptr;
  QLineEdit* m_find = nullptr;
  QLineEdit* m_replacement = nullptr;
  QCheckBox* m_deleteText = nullptr;
  QLineEdit* m_numberLength = nullptr;
  QLineEdit* m_numberStart = nullptr;
  QLineEdit* m_cutStart = nullptr;
  QLineEdit* m_cutLength = nullptr;
  QLineEdit* m_prefix = nullptr;
  QLineEdit* m_suffix = nullptr;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_EDIT_TREE_DIALOG_H_
