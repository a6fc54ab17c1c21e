// reader_password_dialog.cc
//
// The "Enter Password" prompt (see reader_password_dialog.h).

#include "ui/reader/reader_password_dialog.h"

#include "ui_reader_password_dialog.h"

namespace ui::reader {

ReaderPasswordDialog::ReaderPasswordDialog(QWidget* parent) : QDialog(parent), m_ui(new Ui::ReaderPasswordDialog) {
  m_ui->setupUi(this);
  // Every typed character shows as "*".
  m_ui->PasswordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

ReaderPasswordDialog::~ReaderPasswordDialog() { delete m_ui; }

QString ReaderPasswordDialog::password() const { return m_ui->PasswordEdit->text(); }

void ReaderPasswordDialog::setPassword(const QString& text) { m_ui->PasswordEdit->setText(text); }

}  // namespace ui::reader
