// password_dialog.h
//
// The "Enter Password" prompt: one masked edit; Enter or OK accepts, Cancel
// or closing the window cancels. It only collects the text; comparing it
// with the stored password is the core's job.

#ifndef QV_UI_WINDOW_PASSWORD_DIALOG_H_
#define QV_UI_WINDOW_PASSWORD_DIALOG_H_

#include <optional>

#include <QDialog>

class QLineEdit;

namespace ui {

class PasswordDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PasswordDialog)

 public:
  explicit PasswordDialog(QWidget* parent = nullptr);

  QString password() const;
  void setPassword(const QString& text);

  // Shows the prompt modally: the typed text, or nullopt when cancelled.
  static std::optional<QString> ask(QWidget* parent = nullptr);

 private:
  QLineEdit* m_passwordEdit;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_PASSWORD_DIALOG_H_
