// contact_categories_dialog.h
//
// The address book's categories dialog: the list of category names with
// New (adds "New Category"), Rename, Delete, Done and Cancel. names() is
// what the list holds after Done; changed() says whether anything changed.

#ifndef QV_UI_ADDRESSBOOK_CONTACT_CATEGORIES_DIALOG_H_
#define QV_UI_ADDRESSBOOK_CONTACT_CATEGORIES_DIALOG_H_

#include <string>
#include <vector>

#include <QDialog>

class QListWidget;

namespace ui {

class ContactCategoriesDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ContactCategoriesDialog)

 public:
  explicit ContactCategoriesDialog(const std::vector<std::string>& names, QWidget* parent = nullptr);
  std::vector<std::string> names() const;
  bool changed() const { return m_changed; }

 private:
  QListWidget* m_list;
  bool m_changed = false;
};

}  // namespace ui

#endif  // QV_UI_ADDRESSBOOK_CONTACT_CATEGORIES_DIALOG_H_
