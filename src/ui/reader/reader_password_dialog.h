// reader_password_dialog.h
//
// The reader's "Enter Password" prompt: one masked edit, OK and Cancel;
// Enter in the edit is OK. The caller compares the typed text with the
// stored password; this dialog only collects it.

#ifndef QV_UI_READER_READER_PASSWORD_DIALOG_H_
#define QV_UI_READER_READER_PASSWORD_DIALOG_H_

#include <QDialog>

namespace Ui {
class ReaderPasswordDialog;
}

namespace ui::reader {

class ReaderPasswordDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ReaderPasswordDialog)

 public:
  explicit ReaderPasswordDialog(QWidget* parent = nullptr);
  ~ReaderPasswordDialog() override;

  QString password() const;
  void setPassword(const QString& text);

 private:
  Ui::ReaderPasswordDialog* m_ui;
};

}  // namespace ui::reader

#endif  // QV_UI_READER_READER_PASSWORD_DIALOG_H_
