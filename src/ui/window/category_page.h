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

#include "core/window/custom_categories.h"
#include "ui/window/entry_list_page.h"

class QComboBox;
class QLineEdit;
class QMenu;

namespace ui {

class CategoryPage final : public EntryListPageOf<core::window::CategoryPane> {
  Q_OBJECT

 public:
  explicit CategoryPage(ListContext context, QWidget* parent = nullptr);

  QComboBox* box() const { return m_box; }
  QLineEdit* edit() const { return m_edit; }
  QMenu* addMenu() const { return m_addMenu; }

  // Refills the box from the core's list (after the tree was loaded, or
  // categories were made or removed elsewhere).
  void refreshBox();
  // A category node was selected in the item tree.
  void categorySelected(const ListContext::Node* node);
  // The item shown changed: the edit field takes its title.
  void itemShown(const ListContext::Node* node);
  // Save and close: writes the shown category's pending entries.
  void writePending();
  // The database was compacted: the stored entries hold new offsets.
  void reload();

  // An entry of the box was chosen: the first makes a new category, the
  // others show a category's entries.
  void chooseCategory(int position);
  void newCustomCategory();  // "New Custom Category"
  // The two entries of the "Add" button's menu.
  void addCurrentItem();
  void batchAddItems();

 private:
  QComboBox* m_box = nullptr;
  QLineEdit* m_edit = nullptr;
  QMenu* m_addMenu = nullptr;
  bool m_filling = false;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_CATEGORY_PAGE_H_
