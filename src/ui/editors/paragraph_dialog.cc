// paragraph_dialog.cc
//
// The "Paragraph" dialog: two groups of boxes (indentation, spacing), the
// alignment choices and OK / Cancel, OK being the default button.

#include "ui/editors/paragraph_dialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace ui {

namespace {

// Builds the Paragraph dialog's boxes from a ParagraphValues, reads them back through values(),
// and reports through firstLineOnly() whether the user moved the first-line indent without
// touching the left offset. The constructor fills every box and radio button, then stores values()
// in m_initial. firstLineOnly compares the live boxes with that stored copy, using a tolerance of
// 0.05.
QDoubleSpinBox* PointsBox(double value, double minimum, QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  box->setDecimals(1);
  box->setRange(minimum, 1584);  // 22 inches, the widest page a printer offers
  // The range is set first, so an out-of-range value is clamped when set: a right indent of -3
  // shows as 0.
  box->setValue(value);
  return box;
}

// This is half of one box step (0.1 at one decimal), so one click of the arrows always counts as a
// change while equal displayed values never do.
bool Differs(double a, double b) { return std::fabs(a - b) > 0.05; }

}  // namespace

ParagraphDialog::ParagraphDialog(const ParagraphValues& values, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("ParagraphDialog"));
  setWindowTitle(tr("Paragraph"));

  auto* indent = new QGroupBox(tr("Indentation"), this);
  auto* indentForm = new QFormLayout(indent);
  // Only the left offset may go below zero, so the other lines can start left of the first line,
  // as a hanging indent.
  m_left = PointsBox(values.left, -1584, indent);
  m_right = PointsBox(values.right, 0, indent);
  m_first = PointsBox(values.firstLine, 0, indent);
  indentForm->addRow(tr("&Left: "), m_left);
  indentForm->addRow(tr("&Right: "), m_right);
  indentForm->addRow(tr("&First line: "), m_first);

  auto* spacing = new QGroupBox(tr("Spacing"), this);
  auto* spacingForm = new QFormLayout(spacing);
  m_before = PointsBox(values.spaceBefore, 0, spacing);
  m_after = PointsBox(values.spaceAfter, 0, spacing);
  m_spacing = PointsBox(values.lineSpacing, 0, spacing);
  spacingForm->addRow(tr("Space &before: "), m_before);
  spacingForm->addRow(tr("Space &after: "), m_after);
  spacingForm->addRow(tr("Li&ne spacing: "), m_spacing);

  auto* alignment = new QGroupBox(tr("Alignment"), this);
  auto* alignmentRow = new QHBoxLayout(alignment);
  m_alignLeft = new QRadioButton(tr("Left"), alignment);
  m_alignRight = new QRadioButton(tr("Right"), alignment);
  m_alignCenter = new QRadioButton(tr("Center"), alignment);
  alignmentRow->addWidget(m_alignLeft);
  alignmentRow->addWidget(m_alignRight);
  alignmentRow->addWidget(m_alignCenter);
  // Center is tested before right, so a value with both bits shows Center. A value with neither
  // bit, such as justify, shows Left, so exactly one button starts checked.
  if (values.alignment & Qt::AlignHCenter) {
    m_alignCenter->setChecked(true);
  } else if (values.alignment & Qt::AlignRight) {
    m_alignRight->setChecked(true);
  } else {
    m_alignLeft->setChecked(true);
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
  // Enter in any box accepts the dialog.
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout;
  groups->addWidget(indent);
  groups->addWidget(spacing);
  layout->addLayout(groups);
  layout->addWidget(alignment);
  layout->addWidget(buttons);
  // What the boxes show (rounded to the box's precision) is what "changed"
  // is measured against.
  m_initial = ParagraphDialog::values();
}

ParagraphValues ParagraphDialog::values() const {
  ParagraphValues v;
  v.left = m_left->value();
  v.right = m_right->value();
  v.firstLine = m_first->value();
  v.spaceBefore = m_before->value();
  v.spaceAfter = m_after->value();
  v.lineSpacing = m_spacing->value();
  // The same precedence as the constructor, so a left, right or centered alignment comes back
  // unchanged.
  v.alignment = m_alignCenter->isChecked() ? Qt::AlignHCenter
                : m_alignRight->isChecked() ? Qt::AlignRight
                                            : Qt::AlignLeft;
  return v;
}

bool ParagraphDialog::firstLineOnly() const {
  return Differs(m_first->value(), m_initial.firstLine) && !Differs(m_left->value(), m_initial.left);
}

}  // namespace ui
