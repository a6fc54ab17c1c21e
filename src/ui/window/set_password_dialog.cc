// set_password_dialog.cc

#include "ui/window/set_password_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/window/common_dialogs.h"

namespace ui {

// m_change holds the stored password and the key, and decides from what is typed whether the old
// password checks out and whether OK may be enabled; the fields below only feed it.
SetPasswordDialog::SetPasswordDialog(const std::string& stored, uint32_t key, QWidget* parent)
    : QDialog(parent), m_change(stored, key) {
  setObjectName(QStringLiteral("SetPasswordDialog"));
  setWindowTitle(QStringLiteral("Set Password"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  m_psOld = new QLineEdit(this);
  m_psOld->setObjectName(QStringLiteral("psOld"));
  m_psNew = new QLineEdit(this);
  m_psNew->setObjectName(QStringLiteral("psNew"));
  m_psAgain = new QLineEdit(this);
  m_psAgain->setObjectName(QStringLiteral("psAgain"));
  // All three fields start masked; when nothing is stored, the old field is unmasked again below
  // so its "No Password" text can be read.
  for (QLineEdit* edit : {m_psOld, m_psNew, m_psAgain}) edit->setEchoMode(QLineEdit::Password);
  form->addRow(QStringLiteral("Old Password"), m_psOld);
  form->addRow(QStringLiteral("New Password"), m_psNew);
  form->addRow(QStringLiteral("Type Again"), m_psAgain);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_btOK = new QPushButton(QStringLiteral("OK"), this);
  m_btOK->setObjectName(QStringLiteral("btOK"));
  m_btOK->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("btCancel"));
  buttons->addWidget(m_btOK);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  if (!m_change.has_old()) {
    // Nothing to verify: the old field only says so.
    m_psOld->setEchoMode(QLineEdit::Normal);
    m_psOld->setText(QStringLiteral("No Password"));
    m_psOld->setReadOnly(true);
    QPalette palette = m_psOld->palette();
    palette.setColor(QPalette::Text, QColor(128, 128, 128));
    m_psOld->setPalette(palette);
  } else {
    // With a password stored, the new fields stay disabled until oldPasswordEdited finds the old
    // one correct, so no new password can be typed first.
    m_psNew->setEnabled(false);
    m_psAgain->setEnabled(false);
    connect(m_psOld, &QLineEdit::textChanged, this, &SetPasswordDialog::oldPasswordEdited);
  }
  // Both new fields share one handler, which passes both texts each time, so m_change always
  // compares the current pair whichever field changed.
  connect(m_psNew, &QLineEdit::textChanged, this, &SetPasswordDialog::newPasswordEdited);
  connect(m_psAgain, &QLineEdit::textChanged, this, &SetPasswordDialog::newPasswordEdited);
  connect(m_btOK, &QPushButton::clicked, this, &SetPasswordDialog::changePassword);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // OK stays off until m_change reports ok_enabled from the edits.
  m_btOK->setEnabled(false);
  setMinimumWidth(320);
}

std::string SetPasswordDialog::newPassword() const { return m_change.new_password(); }

bool SetPasswordDialog::okEnabled() const { return m_btOK->isEnabled(); }

// Each time the dialog is shown, OK is disabled again; with no old password to type, the cursor
// starts in the new field.
void SetPasswordDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_psOld->isReadOnly()) m_psNew->setFocus();
  m_btOK->setEnabled(false);
}

void SetPasswordDialog::oldPasswordEdited() {
  m_change.SetOld(m_psOld->text().toStdString());
  // This only ever enables: a wrong old password changes nothing in the form.
  if (m_change.verified()) {
    m_psNew->setEnabled(true);
    m_psAgain->setEnabled(true);
    m_btOK->setEnabled(m_change.ok_enabled());
  }
}

void SetPasswordDialog::newPasswordEdited() {
  m_change.SetNew(m_psNew->text().toStdString());
  m_change.SetAgain(m_psAgain->text().toStdString());
  m_btOK->setEnabled(m_change.ok_enabled());
}

void SetPasswordDialog::changePassword() {
  // The typed texts are compared once more at the moment of OK: on a mismatch the dialog beeps and
  // stays open; otherwise accept() closes it and the caller reads newPassword from m_change.
  if (m_psNew->text() != m_psAgain->text()) {
    beep();
    return;
  }
  accept();
}

}  // namespace ui
