// set_password_dialog.h
//
// The "Set Password" form for a database or an item password. It holds the
// stored (transformed) password and lets OK through only when the old
// password was typed correctly (or none is stored) and the new one was typed
// the same twice. The state rules live in core::storage::PasswordChange;
// storing the result is the caller's job (an empty new password removes the
// password).

#ifndef QV_UI_WINDOW_SET_PASSWORD_DIALOG_H_
#define QV_UI_WINDOW_SET_PASSWORD_DIALOG_H_

#include <string>

#include <QDialog>

#include "core/storage/password.h"

class QLineEdit;
class QPushButton;

namespace ui {

class SetPasswordDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(SetPasswordDialog)

 public:
  // stored: the transformed password now stored (empty: none).
  SetPasswordDialog(const std::string& stored, uint32_t key, QWidget* parent = nullptr);

  // The new password as typed (UTF-8 bytes), valid after OK.
  std::string newPassword() const;
  bool okEnabled() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void oldPasswordEdited();
  void newPasswordEdited();
  void changePassword();

  core::storage::PasswordChange m_change;
  QLineEdit* m_psOld;
  QLineEdit* m_psNew;
  QLineEdit* m_psAgain;
  QPushButton* m_btOK;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_SET_PASSWORD_DIALOG_H_
