// batch_replace_dialog.h
//
// "Batch Replace in Database": the find and replacement texts of a batch
// replace, each several lines long if need be. The dialog only gathers the
// two texts; the caller runs the replace.

#ifndef QV_UI_WINDOW_BATCH_REPLACE_DIALOG_H_
#define QV_UI_WINDOW_BATCH_REPLACE_DIALOG_H_

#include <QDialog>

class QPlainTextEdit;

namespace ui {

class BatchReplaceDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(BatchReplaceDialog)

 public:
  explicit BatchReplaceDialog(QWidget* parent = nullptr);

  QPlainTextEdit* findField() const { return m_find; }
  QPlainTextEdit* replacementField() const { return m_replacement; }
  // The texts, their lines joined by CR LF (no break after the last).
  QString findText() const;
  QString replacementText() const;

 private:
  QPlainTextEdit* m_find;
  QPlainTextEdit* m_replacement;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_BATCH_REPLACE_DIALOG_H_
