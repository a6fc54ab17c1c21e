// password_dlg.cc
//
// The "Enter Password" prompt (see password_dlg.h).

#include "ui/reader/password_dlg.h"

#include "ui_password_dlg.h"

namespace ui::reader {

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent), m_ui(new Ui::TPasswordDlg) {
  m_ui->setupUi(this);
  // Every typed character shows as "*".
  m_ui->PasswordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

TPasswordDlg::~TPasswordDlg() { delete m_ui; }

QString TPasswordDlg::password() const { return m_ui->PasswordEdit->text(); }

void TPasswordDlg::setPassword(const QString& text) { m_ui->PasswordEdit->setText(text); }

}  // namespace ui::reader
