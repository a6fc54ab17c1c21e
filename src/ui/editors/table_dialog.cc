// table_dialog.cc
//
// The "Insert RTF Table" dialog: digit-only boxes (rows and columns 2,
// width 200) and the choice between fitting the window and a fixed width.

#include "ui/editors/table_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace ui {

namespace {

QLineEdit* DigitsBox(const QString& text, QWidget* parent) {
  auto* box = new QLineEdit(text, parent);
  // Five digits keep every product of the table's sizes within an int.
  box->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,5}")), box));
  return box;
}

int Digits(const QLineEdit* box) { return box->text().toInt(); }

}  // namespace

TableDialog::TableDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TableDialog"));
  setWindowTitle(tr("Insert RTF Table"));
  m_rows = DigitsBox(QStringLiteral("2"), this);
  m_columns = DigitsBox(QStringLiteral("2"), this);
  m_width = DigitsBox(QStringLiteral("200"), this);
  m_autoFit = new QRadioButton(tr("Auto Fit To Window"), this);
  m_fixed = new QRadioButton(tr("Fixed Column Width"), this);
  m_autoFit->setChecked(true);

  auto* form = new QFormLayout;
  form->addRow(tr("Rows:"), m_rows);
  form->addRow(tr("Columns:"), m_columns);
  form->addRow(m_autoFit);
  form->addRow(m_fixed, m_width);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

int TableDialog::rows() const { return Digits(m_rows); }
int TableDialog::columns() const { return Digits(m_columns); }
bool TableDialog::fixedWidth() const { return m_fixed->isChecked(); }
int TableDialog::widthValue() const { return Digits(m_width); }

}  // namespace ui
