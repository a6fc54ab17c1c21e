// insert_table_dialog.h
//
// "Insert Table": the rows and columns, sizes, alignments, spacing,
// border and background of a new table. Enter acts as OK. The dialog only
// collects values; the HTML is core::web::TableHtml's.

#ifndef QV_UI_WEB_INSERT_TABLE_DIALOG_H_
#define QV_UI_WEB_INSERT_TABLE_DIALOG_H_

#include <QColor>
#include <QDialog>

#include "core/web/table_html.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace ui {

class InsertTableDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(InsertTableDialog)

 public:
  explicit InsertTableDialog(QWidget* parent = nullptr);

  core::web::TableSpec spec() const;
  void setRows(int rows);
  void setColumns(int columns);

 private:
  void unitChanged();
  void chooseColour(QPushButton* button, QColor* colour);

  QSpinBox* m_rows;
  QSpinBox* m_columns;
  QCheckBox* m_widthSet;
  QSpinBox* m_width;
  QCheckBox* m_heightSet;
  QSpinBox* m_height;
  QRadioButton* m_pixels;
  QRadioButton* m_percent;
  QCheckBox* m_fixedCells;
  QCheckBox* m_cellHeightSet;
  QSpinBox* m_cellHeight;
  QComboBox* m_tableAlign;
  QComboBox* m_textAlign;
  QSpinBox* m_padding;
  QSpinBox* m_spacing;
  QSpinBox* m_border;
  QPushButton* m_borderColourButton;
  QColor m_borderColour;
  QCheckBox* m_collapse;
  QPushButton* m_backgroundColourButton;
  QColor m_backgroundColour;
  QLineEdit* m_image;
};

}  // namespace ui

#endif  // QV_UI_WEB_INSERT_TABLE_DIALOG_H_
