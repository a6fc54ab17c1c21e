// category_page.h
//
// Page 1 of the left bottom pane, "Categories": the category box (clsBox:
// "Create a category" followed by the custom categories, with the hint
// "Custom Categories" while none is chosen), the edit field (clsEdit) and
// the entries of the category shown (clsTV), with "Add" ("Add the current
// item", "Batch add items"), "Delete" and "Clear". A click on an entry
// selects its item in the item tree.

#ifndef QV_UI_WINDOW_CATEGORY_PAGE_H_
#define QV_UI_WINDOW_CATEGORY_PAGE_H_

#include <QWidget>

#include "core/window/custom_categories.h"
#include "ui/window/list_context.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QTreeWidget;

namespace ui {

class ItemPickerDialog;

class CategoryPage final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(CategoryPage)

 public:
  explicit CategoryPage(ListContext context, QWidget* parent = nullptr);

  core::window::CategoryPane& pane() { return m_pane; }
  QComboBox* box() const { return m_box; }
  QTreeWidget* tree() const { return m_tree; }
  QLineEdit* edit() const { return m_edit; }
  QMenu* addMenu() const { return m_addMenu; }

  // Refills the box from the core's list (after the tree was loaded, or
  // categories were made or removed elsewhere).
  void refreshBox();
  // Shows the entries again (after a drop added one to the category shown).
  void refreshEntries();
  // A category node was selected in the item tree.
  void categorySelected(const ListContext::Node* node);
  // Save and close: writes the shown category's pending entries.
  void writePending();
  // The database was compacted: the stored entries hold new offsets.
  void reload();

  void clsBoxSelect(int position);
  void newCustomCategory();  // "New Custom Category"
  void addCurrentItem();
  void batchAddItems();
  void removeCategoryEntry();
  void clearCategoryEntries();
  void followCategoryEntry();

 signals:
  // The item picker was opened (tests answer it).
  void pickerOpened(ItemPickerDialog* picker);

 private:
  ListContext m_context;
  core::window::CategoryPane m_pane;
  QComboBox* m_box = nullptr;
  QLineEdit* m_edit = nullptr;
  QTreeWidget* m_tree = nullptr;
  QMenu* m_addMenu = nullptr;
  bool m_filling = false;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_CATEGORY_PAGE_H_
