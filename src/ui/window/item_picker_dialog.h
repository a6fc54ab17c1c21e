// item_picker_dialog.h
//
// The item picker ("Insert Tree Item Link"): a copy of the database
// window's item tree, fully collapsed, from which the user chooses one item
// (plain mode, used for internal links) or ticks several (check mode, used
// for related items and batch additions to a category).
//
// In check mode a click on a node's check box toggles it and gives all its
// descendants the same state; with Shift held, every node from the last
// clicked one to the clicked one (by absolute index, with their
// descendants) takes the last clicked node's state. The node selected in
// the database window cannot be ticked (beep). Nodes are reported by
// absolute index, the same index as in the database window's tree.

#ifndef QV_UI_WINDOW_ITEM_PICKER_DIALOG_H_
#define QV_UI_WINDOW_ITEM_PICKER_DIALOG_H_

#include <QDialog>
#include <functional>
#include <vector>

#include "core/database/item_tree.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

class IconLibrary;

class ItemPickerDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ItemPickerDialog)

 public:
  using Node = core::database::TreeNode;
  // The picture a node shows in the database window.
  using ImageFn = std::function<int(const Node*)>;

  // selected is the node selected in the database window (may be null).
  ItemPickerDialog(const core::database::ItemTree& tree, const IconLibrary* icons, ImageFn image,
              const Node* selected, bool checkMode, QWidget* parent = nullptr);

  bool checkMode() const { return m_checkMode; }
  // The absolute index of the chosen node; -1 when none.
  int chosenIndex() const;
  // The absolute indexes of the ticked nodes, in order.
  std::vector<int> checkedIndexes() const;
  // A click on the check box of the node at absoluteIndex (as the mouse
  // does, with or without Shift).
  void clickCheck(int absoluteIndex, bool shift);

  QTreeWidget* tree() const { return m_tree; }

 private:
  void pickItem();
  void itemChanged(QTreeWidgetItem* item, int column);
  void setBranchState(QTreeWidgetItem* item, Qt::CheckState state);

  QTreeWidget* m_tree = nullptr;
  QLabel* m_label = nullptr;
  std::vector<QTreeWidgetItem*> m_items;  // by absolute index
  int m_selectedIndex = -1;
  int m_lastClicked = -1;
  bool m_checkMode = false;
  bool m_updating = false;
  bool m_shiftOverride = false;
  bool m_shiftValue = false;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_ITEM_PICKER_DIALOG_H_
