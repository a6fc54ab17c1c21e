// categories_dialog.h
//
// The "Custom Categories" dialog: lists the categories of the database
// (every child of the categories root but the recycle bin), creates,
// deletes and clears them, and on OK adds the item selected in the
// database window to the chosen category. The work is the core's
// CategoryAssignment; changes to the tree go through the window's changeTree
// so the tree view follows.

#ifndef QV_UI_WINDOW_CATEGORIES_DIALOG_H_
#define QV_UI_WINDOW_CATEGORIES_DIALOG_H_

#include <QDialog>
#include <functional>

#include "core/database/item_tree.h"
#include "core/window/custom_categories.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace ui {

class IconLibrary;

class CategoriesDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(CategoriesDialog)

 public:
  using Node = core::database::TreeNode;
  // Runs a change of the tree's shape so that the tree view follows.
  using ChangeTreeFn = std::function<void(const std::function<void()>&)>;

  // item is the item selected in the database window (may be null).
  CategoriesDialog(core::window::CategoryAssignment& dialog, const Node* item, const IconLibrary* icons,
          ChangeTreeFn changeTree, QWidget* parent = nullptr);

 private:
  void fillList(const QString& select = QString());
  void updateButtons();
  void createCategory();
  void deleteCategory();
  void clearCategories();
  void applyChoices();

  core::window::CategoryAssignment& m_dialog;
  const Node* m_item;
  const IconLibrary* m_icons;
  ChangeTreeFn m_changeTree;
  QListWidget* m_list = nullptr;
  QLineEdit* m_name = nullptr;
  QPushButton* m_btCreate = nullptr;
  QPushButton* m_btDelete = nullptr;
  QPushButton* m_btClear = nullptr;
  QPushButton* m_btOK = nullptr;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_CATEGORIES_DIALOG_H_
