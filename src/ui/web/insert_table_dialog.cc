// insert_table_dialog.cc

#include "ui/web/insert_table_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/window/common_dialogs.h"

namespace ui {

namespace {

// Creates a spin box owned by parent, with its object name set and its value applied after the
// range, so the value is clamped into [minimum, maximum].
QSpinBox* Spin(QWidget* parent, const char* name, int minimum, int maximum, int value) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setRange(minimum, maximum);
  box->setValue(value);
  return box;
}

// Creates a check box owned by parent, with its object name and initial checked state set.
QCheckBox* Check(QWidget* parent, const char* name, const QString& text, bool on) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QLatin1String(name));
  box->setChecked(on);
  return box;
}

}  // namespace

InsertTableDialog::InsertTableDialog(QWidget* parent) : QDialog(parent) {
  // The object name is kept as it stands; setObjectName makes it the name findChild and similar
  // lookups match.
  setObjectName(QStringLiteral("TCellDialog"));
  setWindowTitle(tr("Insert Table"));
  auto* layout = new QVBoxLayout(this);

  auto* size = new QGroupBox(tr("Size"), this);
  auto* sizeForm = new QFormLayout(size);
  // Rows and columns start at 2 and cannot go below 1; their upper bounds come from the core table
  // limits.
  m_rows = Spin(this, "edRows", 1, core::web::kMaxTableRows, 2);
  m_columns = Spin(this, "edCols", 1, core::web::kMaxTableColumns, 2);
  sizeForm->addRow(tr("Rows:"), m_rows);
  sizeForm->addRow(tr("Columns:"), m_columns);
  // Each optional size pairs a check box with its spin box in one form row; spec() reports both,
  // and the value is read even when its box is unchecked.
  m_widthSet = Check(this, "cbWidth", tr("Specify Table Width"), true);
  m_width = Spin(this, "edWidth", 1, 100000, 100);
  sizeForm->addRow(m_widthSet, m_width);
  m_heightSet = Check(this, "cbHeight", tr("Specify Table Height"), false);
  m_height = Spin(this, "edHeight", 1, 100000, 100);
  sizeForm->addRow(m_heightSet, m_height);
  // These are the dialog's only two radio buttons and they share a parent, so Qt's
  // auto-exclusivity keeps exactly one checked; Percentage starts checked.
  m_pixels = new QRadioButton(tr("Pixels"), this);
  m_percent = new QRadioButton(tr("Percentage"), this);
  m_percent->setChecked(true);
  auto* units = new QHBoxLayout;
  units->addWidget(m_pixels);
  units->addWidget(m_percent);
  sizeForm->addRow(tr("Unit:"), units);
  m_fixedCells = Check(this, "cbFixed", tr("Fixed Cell Width"), true);
  sizeForm->addRow(m_fixedCells);
  m_cellHeightSet = Check(this, "cbCellHeight", tr("Specify Cell Height"), false);
  m_cellHeight = Spin(this, "edCellHeight", 1, 100000, 100);
  sizeForm->addRow(m_cellHeightSet, m_cellHeight);
  layout->addWidget(size);

  auto* look = new QGroupBox(tr("Layout"), this);
  auto* lookForm = new QFormLayout(look);
  m_tableAlign = new QComboBox(this);
  // The item order here must match core::web::TableAlignment, because spec() casts the combo's
  // current index straight to that enum.
  m_tableAlign->addItems({tr("Align Left"), tr("Align Right"), tr("Center")});
  lookForm->addRow(tr("Table Alignment:"), m_tableAlign);
  m_textAlign = new QComboBox(this);
  // Likewise this order must match core::web::CellTextAlignment, including the fourth item,
  // Justify.
  m_textAlign->addItems({tr("Align Left"), tr("Align Right"), tr("Center"), tr("Justify")});
  lookForm->addRow(tr("Text Alignment:"), m_textAlign);
  m_padding = Spin(this, "edPadding", 0, 1000, 1);
  m_spacing = Spin(this, "edSpacing", 0, 1000, 2);
  lookForm->addRow(tr("Cell Padding:"), m_padding);
  lookForm->addRow(tr("Cell Spacing:"), m_spacing);
  m_border = Spin(this, "edBorder", 0, 1000, 1);
  lookForm->addRow(tr("Weight:"), m_border);
  // The button text stays "Choose ..." until a colour is picked, and m_borderColour stays invalid
  // until then.
  m_borderColourButton = new QPushButton(tr("Choose ..."), this);
  lookForm->addRow(tr("Color:"), m_borderColourButton);
  m_collapse = Check(this, "cbCollapse", tr("Border Collapse"), false);
  lookForm->addRow(m_collapse);
  m_backgroundColourButton = new QPushButton(tr("Choose ..."), this);
  lookForm->addRow(tr("Background Color:"), m_backgroundColourButton);
  m_image = new QLineEdit(this);
  m_image->setObjectName(QStringLiteral("edImage"));
  auto* browse = new QPushButton(tr("Browse"), this);
  auto* imageRow = new QHBoxLayout;
  imageRow->addWidget(m_image, 1);
  imageRow->addWidget(browse);
  lookForm->addRow(tr("Image"), imageRow);
  layout->addWidget(look);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Making OK the default button is what lets Enter accept the dialog.
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // toggled fires both when Percentage is checked and when it is unchecked, so either choice of
  // unit reruns unitChanged.
  connect(m_percent, &QRadioButton::toggled, this, &InsertTableDialog::unitChanged);
  connect(m_borderColourButton, &QPushButton::clicked, this,
          [this] { chooseColour(m_borderColourButton, &m_borderColour); });
  connect(m_backgroundColourButton, &QPushButton::clicked, this,
          [this] { chooseColour(m_backgroundColourButton, &m_backgroundColour); });
  // Only the first selected file is used; a cancelled dialog returns an empty list and leaves the
  // field unchanged.
  connect(browse, &QPushButton::clicked, this, [this] {
    const QStringList files = openFileDialog(
        this, tr("Open"), QStringLiteral("image files|*.bmp;*.jpg;*.jpeg;*.ico;*.emf;*.wmf;*.png;*.gif;"));
    if (!files.isEmpty()) m_image->setText(files.first());
  });
  // Applies the limit for the initial unit (Percentage), so the width, height and cell height
  // start capped at 100.
  unitChanged();
}

// Caps the three size boxes at 100 for percentages and 100000 for pixels. QSpinBox::setMaximum
// clamps a larger current value, so 500 in pixels becomes 100 after switching to percent, and it
// stays 100 after switching back.
void InsertTableDialog::unitChanged() {
  const int maximum = m_percent->isChecked() ? 100 : 100000;
  for (QSpinBox* box : {m_width, m_height, m_cellHeight}) box->setMaximum(maximum);
}

// Opens the colour picker at the current colour, or at black when none has been chosen yet. A
// cancelled picker returns an invalid colour and changes nothing; otherwise the colour is stored
// and the button shows it as upper-case hex, for example "#FF8000".
void InsertTableDialog::chooseColour(QPushButton* button, QColor* colour) {
  const QColor chosen = QColorDialog::getColor(colour->isValid() ? *colour : Qt::black, this);
  if (!chosen.isValid()) return;
  *colour = chosen;
  button->setText(chosen.name(QColor::HexRgb).toUpper());
}

// Values outside the spin box's range are clamped by QSpinBox.
void InsertTableDialog::setRows(int rows) { m_rows->setValue(rows); }
void InsertTableDialog::setColumns(int columns) { m_columns->setValue(columns); }

// Copies every control into a TableSpec. Colours are set only after the user picked one, and the
// background image only when the trimmed path names an existing file; otherwise those fields keep
// TableSpec's defaults.
core::web::TableSpec InsertTableDialog::spec() const {
  core::web::TableSpec s;
  s.rows = m_rows->value();
  s.columns = m_columns->value();
  s.width_set = m_widthSet->isChecked();
  s.width = m_width->value();
  s.height_set = m_heightSet->isChecked();
  s.height = m_height->value();
  s.percent = m_percent->isChecked();
  s.fixed_cell_width = m_fixedCells->isChecked();
  s.cell_height_set = m_cellHeightSet->isChecked();
  s.cell_height = m_cellHeight->value();
  s.table_alignment = static_cast<core::web::TableAlignment>(m_tableAlign->currentIndex());
  s.text_alignment = static_cast<core::web::CellTextAlignment>(m_textAlign->currentIndex());
  s.padding = m_padding->value();
  s.spacing = m_spacing->value();
  s.border = m_border->value();
  if (m_borderColour.isValid()) {
    s.border_colour = core::web::HtmlColour(m_borderColour.red(), m_borderColour.green(), m_borderColour.blue());
  }
  s.collapse = m_collapse->isChecked();
  if (m_backgroundColour.isValid()) {
    s.background_colour = core::web::HtmlColour(m_backgroundColour.red(), m_backgroundColour.green(),
                                                 m_backgroundColour.blue());
  }
  const QString image = m_image->text().trimmed();
  if (!image.isEmpty() && QFileInfo::exists(image)) s.background_image = image.toStdString();
  return s;
}

}  // namespace ui
