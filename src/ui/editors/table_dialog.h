// table_dialog.h
//
// The "Insert RTF Table" dialog: rows, columns and the table width choice.
// It only collects values; the editor builds the table
// (RichTextEditor::insertTable).
//
// Thread safety: GUI thread.

#ifndef QV_UI_EDITORS_TABLE_DIALOG_H_
#define QV_UI_EDITORS_TABLE_DIALOG_H_

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace ui {

class TableDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TableDialog)

 public:
  explicit TableDialog(QWidget* parent = nullptr);

  // The boxes hold digits only; an empty box reads as 0.
  int rows() const;
  int columns() const;
  // "Fixed Column Width" chosen instead of "Auto Fit To Window".
  bool fixedWidth() const;
  int widthValue() const;

  QLineEdit* rowsBox() const { return m_rows; }
  QLineEdit* columnsBox() const { return m_columns; }
  QLineEdit* widthBox() const { return m_width; }
  QRadioButton* fixedWidthChoice() const { return m_fixed; }

 private:
  QLineEdit* m_rows;
  QLineEdit* m_columns;
  QLineEdit* m_width;
  QRadioButton* m_autoFit;
  QRadioButton* m_fixed;
};

}  // namespace ui

#endif  // QV_UI_EDITORS_TABLE_DIALOG_H_
