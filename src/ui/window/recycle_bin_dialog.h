// recycle_bin_dialog.h
//
// The "Recycle Bin" dialog of a database window: lists the deleted items
// with their kind, size and creation date, each with a check mark, and
// restores them into the tree or removes them from the bin for good, with
// the buttons "Restore", "Remove" and "Empty" under the list and the same
// commands, for checked entries too, in its context menu. The
// bin's lists are read and written by core::database::RecycleBin; the
// dialog writes them back when it closes after a change.

#ifndef QV_UI_WINDOW_RECYCLE_BIN_DIALOG_H_
#define QV_UI_WINDOW_RECYCLE_BIN_DIALOG_H_

#include <memory>

#include <QDialog>

#include "core/database/recycle_bin.h"

class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

class DatabaseWindow;

class RecycleBinDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(RecycleBinDialog)

 public:
  RecycleBinDialog(DatabaseWindow* window, core::database::TreeNode* binNode, QWidget* parent = nullptr);
  ~RecycleBinDialog() override;

  QTreeWidget* list() const { return m_lv; }
  QMenu* menu() const { return m_menu; }
  const core::database::RecycleBin& bin() const { return *m_bin; }

  // The popup menu's commands, on the list's selected entry.
  void deleteSelected();
  void deleteChecked();
  void clearBin();
  void restoreSelected();
  void restoreChecked();
  void restoreAll();
  void checkAll(bool checked);
  void toggleCheck(int row);

  void done(int result) override;

 private:
  void fill();
  // "Restore" and "Remove" need a selected entry, "Empty" any entry.
  void updateButtons();
  void afterCommand(core::database::EditResult result, bool treeChanged);
  bool confirmRestore();
  int selectedRow() const;
  QIcon checkIcon(bool checked) const;

  DatabaseWindow* m_window;
  std::unique_ptr<core::database::RecycleBin> m_bin;
  QTreeWidget* m_lv;
  QMenu* m_menu;
  QPushButton* m_btRestore = nullptr;
  QPushButton* m_btRemove = nullptr;
  QPushButton* m_btEmpty = nullptr;
  bool m_closed = false;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_RECYCLE_BIN_DIALOG_H_
