// slideshow_panel.cc

#include "ui/picture/slideshow_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace ui {

// The panel is built hidden, as the last step shows, and becomes visible only through open().
// Every widget is parented to this frame, so Qt deletes them together with it.
SlideshowPanel::SlideshowPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("SlideshowPanel"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  auto* every = new QHBoxLayout;
  every->addWidget(new QLabel(QStringLiteral("Every"), this));
  m_seconds = new QLineEdit(this);
  m_seconds->setObjectName(QStringLiteral("edSeconds"));
  // Digits only: the interval is a whole number of seconds.
  m_seconds->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_seconds));
  m_seconds->setMaximumWidth(60);
  every->addWidget(m_seconds);
  every->addWidget(new QLabel(QStringLiteral("seconds show a picture"), this));

  auto* direction = new QHBoxLayout;
  m_up = new QRadioButton(QStringLiteral("Up"), this);
  m_up->setObjectName(QStringLiteral("rbUp"));
  m_down = new QRadioButton(QStringLiteral("Down"), this);
  m_down->setObjectName(QStringLiteral("rbDown"));
  // Down is checked from the start, and forward() reads Down's state, so a panel that has never
  // been opened reports forward as true.
  m_down->setChecked(true);
  m_autoChange = new QCheckBox(QStringLiteral("Auto Change Image"), this);
  m_autoChange->setObjectName(QStringLiteral("cbAutoChange"));
  // Auto Change can't be clicked: its check state is set only by the seconds edit, through the
  // textChanged connection below.
  m_autoChange->setEnabled(false);
  direction->addWidget(m_up);
  direction->addWidget(m_down);
  direction->addWidget(m_autoChange);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("btOK"));
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("btClose"));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(every);
  layout->addLayout(direction);
  layout->addLayout(buttons);

  // Each edit works the box out again from the number. For example, "0" or an empty edit (toInt
  // gives 0) unchecks it, and "5" checks it.
  connect(m_seconds, &QLineEdit::textChanged, this,
          [this] { m_autoChange->setChecked(seconds() != 0); });
  // OK emits the values as they stand at the click, then hides. Close only hides and emits
  // nothing, so the receiver keeps whatever it had.
  connect(ok, &QPushButton::clicked, this, [this] {
    emit accepted(seconds(), forward());
    hide();
  });
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
  hide();
}

void SlideshowPanel::open(int seconds, bool forward) {
  // setText also fires textChanged, so the Auto Change box follows the seconds passed in before
  // the panel shows.
  m_seconds->setText(QString::number(seconds));
  (forward ? m_down : m_up)->setChecked(true);
  // The panel is sized first so that width() and height() are final when it is centred. For
  // example, an 800x600 owner and a 300x100 panel put it at (250, 250).
  adjustSize();
  if (QWidget* owner = parentWidget()) {
    move((owner->width() - width()) / 2, (owner->height() - height()) / 2);
  }
  show();
  raise();
  // Focus with all the text selected lets the first key typed replace the old number.
  m_seconds->setFocus();
  m_seconds->selectAll();
}

// toInt gives 0 for empty or unparsable text, and accepted() reports 0 as no automatic change.
int SlideshowPanel::seconds() const { return m_seconds->text().toInt(); }

bool SlideshowPanel::forward() const { return m_down->isChecked(); }

}  // namespace ui
