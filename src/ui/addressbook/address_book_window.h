// address_book_window.h
//
// The address book window: the contact list (Name, Address, Email, Work
// Phone, Home Phone, Mobile; check boxes for the "checked" exports), the
// letter buttons A to Z, the quick category filter, find, a card view of
// the selected contact, and the commands New, Properties, Delete, E-mail,
// Categories and the vCard menu. Every change goes through the core's
// AddressBook; the window asks its questions first and shows the result.

#ifndef QV_UI_ADDRESSBOOK_ADDRESS_BOOK_WINDOW_H_
#define QV_UI_ADDRESSBOOK_ADDRESS_BOOK_WINDOW_H_

#include <vector>

#include <QWidget>

#include "core/addressbook/address_book.h"
#include "core/addressbook/contact_search.h"

class QComboBox;
class QLineEdit;
class QTextBrowser;
class QTreeWidget;

namespace ui {

class AddressBookWindow final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(AddressBookWindow)

 public:
  // Opens the address book at path (the user's when empty).
  explicit AddressBookWindow(const QString& path = QString(), QWidget* parent = nullptr);
  ~AddressBookWindow() override;

  core::addressbook::AddressBook& book() { return m_book; }
  // The contacts listed now, as indexes into book().contacts().
  const std::vector<size_t>& listed() const { return m_listed; }

  void newContact();
  void editContact();
  void deleteContacts();
  void editCategories();
  void importFiles(const QStringList& files);
  void exportToFolder(bool checkedOnly, const QString& folder);
  void saveToFile(bool selectedOnly, const QString& file);
  void filterByLetter(QChar letter);
  void filterByCategory(const QString& category);
  void find(const QString& text, core::addressbook::FindField field);
  // The contact shown in the card view (its list index), -1 when none.
  int currentContact() const;
  void selectContact(size_t index);

 private:
  void buildToolBar(QWidget* bar);
  void showList(const std::vector<size_t>& indexes);
  void showCard();
  void refillCategories();
  std::vector<size_t> checkedContacts() const;

  core::addressbook::AddressBook m_book;
  std::vector<size_t> m_listed;
  QTreeWidget* m_list;
  QTextBrowser* m_card;
  QComboBox* m_filter;
  QLineEdit* m_findEdit;
  QComboBox* m_findIn;
};

}  // namespace ui

#endif  // QV_UI_ADDRESSBOOK_ADDRESS_BOOK_WINDOW_H_
