// find_replace.cc
//
// The find and replace dialog: one form for both, the replace row and
// buttons shown only when replacing.

#include "ui/editors/find_replace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

// Builds the form once and keeps it for reuse; the dialog never searches itself, it only reads its
// fields when a button is pressed and hands them to the editor through its three signals.
FindReplaceDialog::FindReplaceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FindReplaceDialog"));
  m_find = new QLineEdit(this);
  m_replace = new QLineEdit(this);
  auto* findLabel = new QLabel(tr("Fi&nd what:"), this);
  findLabel->setBuddy(m_find);
  m_replaceLabel = new QLabel(tr("Re&place with:"), this);
  m_replaceLabel->setBuddy(m_replace);
  m_matchCase = new QCheckBox(tr("Match &case"), this);
  m_wholeWord = new QCheckBox(tr("Match &whole word only"), this);
  auto* direction = new QGroupBox(tr("Direction"), this);
  m_up = new QRadioButton(tr("&Up"), direction);
  m_down = new QRadioButton(tr("&Down"), direction);
  // Down is the initial direction, so options().backward starts out false until the user picks Up.
  m_down->setChecked(true);
  auto* directionRow = new QHBoxLayout(direction);
  directionRow->addWidget(m_up);
  directionRow->addWidget(m_down);

  m_findNext = new QPushButton(tr("&Find Next"), this);
  // As the default button, Find Next is the one pressed by Return while the find box has focus.
  m_findNext->setDefault(true);
  m_replaceOne = new QPushButton(tr("&Replace"), this);
  m_replaceAll = new QPushButton(tr("Replace &All"), this);
  auto* cancel = new QPushButton(tr("Cancel"), this);

  auto* grid = new QGridLayout;
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(m_find, 0, 1);
  grid->addWidget(m_replaceLabel, 1, 0);
  grid->addWidget(m_replace, 1, 1);
  grid->addWidget(m_matchCase, 2, 0, 1, 2);
  grid->addWidget(m_wholeWord, 3, 0, 1, 2);
  grid->addWidget(direction, 4, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(m_findNext);
  buttons->addWidget(m_replaceOne);
  buttons->addWidget(m_replaceAll);
  buttons->addWidget(cancel);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // Each lambda reads the text boxes and check boxes at click time, so every request carries the
  // values shown at that moment.
  connect(m_findNext, &QPushButton::clicked, this,
          [this] { emit findNextRequested(findText(), options()); });
  connect(m_replaceOne, &QPushButton::clicked, this,
          [this] { emit replaceRequested(findText(), replaceText(), options()); });
  connect(m_replaceAll, &QPushButton::clicked, this,
          [this] { emit replaceAllRequested(findText(), replaceText(), options()); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The three action buttons follow the find text: with an empty find box none of them can be
  // pressed.
  connect(m_find, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_findNext->setEnabled(!text.isEmpty());
    m_replaceOne->setEnabled(!text.isEmpty());
    m_replaceAll->setEnabled(!text.isEmpty());
  });
}

void FindReplaceDialog::start(bool replace, const QString& text) {
  m_replacing = replace;
  setWindowTitle(replace ? tr("Replace") : tr("Find"));
  m_replaceLabel->setVisible(replace);
  m_replace->setVisible(replace);
  m_replaceOne->setVisible(replace);
  m_replaceAll->setVisible(replace);
  // The parent of the Up button is the Direction group box, so this hides or shows the whole
  // group, both radio buttons with it.
  m_up->parentWidget()->setVisible(!replace);
  // With the group hidden the user cannot reach Up, so replace mode forces Down and options() then
  // always reports a forward search.
  if (replace) m_down->setChecked(true);
  m_find->setText(text);
  // Selecting the seeded text lets the first keystroke replace it.
  m_find->selectAll();
  m_find->setFocus();
}

void FindReplaceDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Focus is set again after the dialog is shown, so even a re-show without start() lands in the
  // find box.
  m_find->setFocus(Qt::OtherFocusReason);
}

QString FindReplaceDialog::findText() const { return m_find->text(); }
QString FindReplaceDialog::replaceText() const { return m_replace->text(); }

// A snapshot of the three check states; backward comes only from the Up radio button.
FindOptions FindReplaceDialog::options() const {
  FindOptions o;
  o.matchCase = m_matchCase->isChecked();
  o.wholeWord = m_wholeWord->isChecked();
  o.backward = m_up->isChecked();
  return o;
}

}  // namespace ui
