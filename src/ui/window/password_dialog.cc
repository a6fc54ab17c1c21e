// password_dialog.cc

#include "ui/window/password_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/window/common_dialogs.h"

namespace ui {

// OK or Enter in the edit accepts; Cancel or closing the window rejects, which ask() turns into
// nullopt.
PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PasswordDialog"));
  setWindowTitle(QStringLiteral("Enter Password"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Enter Password:"), this));
  m_passwordEdit = new QLineEdit(this);
  m_passwordEdit->setObjectName(QStringLiteral("PasswordEdit"));
  m_passwordEdit->setEchoMode(QLineEdit::Password);
  layout->addWidget(m_passwordEdit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_passwordEdit, &QLineEdit::returnPressed, this, &QDialog::accept);
  setMinimumWidth(280);
}

QString PasswordDialog::password() const { return m_passwordEdit->text(); }

void PasswordDialog::setPassword(const QString& text) { m_passwordEdit->setText(text); }

// MessageHold is told of the question, with the dialog title, before the dialog is shown; an
// accepted empty edit returns an empty string, not nullopt, and the text is read before the dialog
// on the stack is destroyed.
std::optional<QString> PasswordDialog::ask(QWidget* parent) {
  MessageHold::checkQuestion(QStringLiteral("Enter Password"));
  PasswordDialog dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.password();
}

}  // namespace ui
