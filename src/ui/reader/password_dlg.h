// password_dlg.h
//
// The reader's "Enter Password" prompt: one masked edit, OK and Cancel;
// Enter in the edit is OK. The caller compares the typed text with the
// stored password; this dialog only collects it.

#ifndef QV_UI_READER_PASSWORD_DLG_H_
#define QV_UI_READER_PASSWORD_DLG_H_

#include <QDialog>

namespace Ui {
class TPasswordDlg;
}

namespace ui::reader {

class TPasswordDlg final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TPasswordDlg)

 public:
  explicit TPasswordDlg(QWidget* parent = nullptr);
  ~TPasswordDlg() override;

  QString password() const;
  void setPassword(const QString& text);

 private:
  Ui::TPasswordDlg* m_ui;
};

}  // namespace ui::reader

#endif  // QV_UI_READER_PASSWORD_DLG_H_
