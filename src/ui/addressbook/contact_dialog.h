// contact_dialog.h
//
// The contact properties dialog: the pages Name, Home, Business, Personal,
// Other and Notes with every field of a contact, and "View Map" for the
// home and business addresses. It exposes values only: the address book
// window reads contact() and notes() after OK and makes the core calls.

#ifndef QV_UI_ADDRESSBOOK_CONTACT_DIALOG_H_
#define QV_UI_ADDRESSBOOK_CONTACT_DIALOG_H_

#include <string>
#include <vector>

#include <QDialog>

#include "core/addressbook/contact_card.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QListWidget;
class QPlainTextEdit;
class QTextEdit;

namespace ui {

class ContactDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ContactDialog)

 public:
  // categories: the address book's, offered as check boxes.
  ContactDialog(const std::vector<std::string>& categories, QWidget* parent = nullptr);

  void setContact(const core::addressbook::Contact& contact, const std::string& notesRtf);
  core::addressbook::Contact contact() const;
  // The notes page as RTF; empty when the page is empty.
  std::string notes() const;
  bool notesChanged() const { return m_notesChanged; }

  // The map search text of an address page ("city,state,country"), empty
  // when its city is blank.
  static QString mapSearchText(const QString& city, const QString& state, const QString& country);

 public slots:
  void accept() override;

 protected:
  // Enter in the e-mail field adds the address instead of closing the
  // dialog.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* namePage();
  QWidget* homePage();
  QWidget* businessPage();
  QWidget* personalPage();
  QWidget* otherPage();
  QWidget* notesPage();
  void viewMap(bool business);
  QLineEdit* edit(const char* name);

  QLineEdit *m_last, *m_first, *m_middle, *m_title, *m_display, *m_nickname, *m_emailEdit;
  QPushButton* m_addEmail = nullptr;
  QListWidget* m_emails;
  QPlainTextEdit *m_homeStreet, *m_workStreet;
  QLineEdit *m_homeCity, *m_homeState, *m_homeZip, *m_homeCountry, *m_homePhone, *m_homeFax,
      *m_mobile, *m_homeUrl;
  QLineEdit *m_company, *m_department, *m_job, *m_office, *m_workCity, *m_workState, *m_workZip,
      *m_workCountry, *m_workPhone, *m_workFax, *m_workUrl;
  QCheckBox *m_homeDefault, *m_workDefault;
  QLineEdit* m_spouse;
  QComboBox* m_gender;
  QCheckBox *m_hasBirthday, *m_hasAnniversary;
  QDateEdit *m_birthday, *m_anniversary;
  QLineEdit *m_msn, *m_qq, *m_aim;
  QListWidget* m_categories;
  QTextEdit* m_notes;
  bool m_notesChanged = false;
  // Dates read that are not calendar dates: kept as they were.
  std::string m_birthdayText, m_anniversaryText;
};

}  // namespace ui

#endif  // QV_UI_ADDRESSBOOK_CONTACT_DIALOG_H_
