// rich_text_editor_font_boxes.cc
//
// The font name and size boxes of the rich text editor's toolbar: they show
// the font at the caret (the font report) and apply a name or size chosen
// or typed in them to the target. The boxes keep the keyboard focus only
// while the user types in them; a choice or Enter gives it back to the text.

#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolBar>

#include "core/formats/rtf_font_names.h"
#include "core/util/data_folders.h"
#include "core/util/files.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/editors/rich_text_editor_internal.h"

namespace ui {

void RichTextEditor::buildFontBoxes() {
  m_fontNameBox = new QFontComboBox(m_toolbar);
  m_fontNameBox->setObjectName(QStringLiteral("cbFontName"));
  m_fontNameBox->setToolTip(tr("Font"));
  m_fontNameBox->setInsertPolicy(QComboBox::NoInsert);
  m_fontNameBox->setFocusPolicy(Qt::ClickFocus);
  m_fontNameBox->setMaximumWidth(160);
  m_toolbar->addWidget(m_fontNameBox);

  m_fontSizeBox = new QComboBox(m_toolbar);
  m_fontSizeBox->setObjectName(QStringLiteral("cbFontSize"));
  m_fontSizeBox->setToolTip(tr("Font size"));
  m_fontSizeBox->setEditable(true);
  m_fontSizeBox->setInsertPolicy(QComboBox::NoInsert);
  m_fontSizeBox->setFocusPolicy(Qt::ClickFocus);
  for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) {
    m_fontSizeBox->addItem(QString::number(size));
  }
  m_fontSizeBox->setMinimumContentsLength(3);
  m_toolbar->addWidget(m_fontSizeBox);

  std::string table;
  if (core::util::ReadFileToString(core::util::AppDataPath() + "ftname.txt", &table)) {
    m_fontNameTable = ted::Q(table);
  }

  // A name counts only when it is in the list; the box's completion makes
  // a typed name one of the list's on Enter.
  connect(m_fontNameBox, &QComboBox::textActivated, this, [this](const QString& name) {
    if (m_updating) return;
    m_pendingUndoName.clear();
    if (m_fontNameBox->findText(name, Qt::MatchFixedString) >= 0) setFontName(name);
    m_editor->setFocus();
  });
  auto applySize = [this] {
    if (m_updating) return;
    m_pendingUndoName.clear();
    setFontSize(m_fontSizeBox->currentText().trimmed());
    m_editor->setFocus();
  };
  connect(m_fontSizeBox, &QComboBox::textActivated, this, applySize);
  connect(m_fontSizeBox->lineEdit(), &QLineEdit::returnPressed, this, applySize);
  connect(this, &RichTextEditor::fontReport, this, &RichTextEditor::showFontInBoxes);
}

void RichTextEditor::showFontInBoxes(const QString& name, const QString& size) {
  if (!m_fontNameBox || !m_fontSizeBox) return;
  // The user is typing into a box: the caret's font does not overwrite it.
  if (m_fontNameBox->hasFocus() || m_fontSizeBox->hasFocus()) return;
  const bool nameBlocked = m_fontNameBox->blockSignals(true);
  int index = m_fontNameBox->findText(name, Qt::MatchFixedString);
  if (index < 0 && !m_fontNameTable.isEmpty()) {
    // A font known under another name: its display name from the table.
    const QString display = ted::Q(core::formats::FontDisplayName(ted::U(m_fontNameTable), ted::U(name)));
    if (!display.isEmpty()) index = m_fontNameBox->findText(display, Qt::MatchFixedString);
  }
  if (index >= 0) {
    m_fontNameBox->setCurrentIndex(index);
  } else {
    m_fontNameBox->setEditText(name);
  }
  m_fontNameBox->blockSignals(nameBlocked);
  const bool sizeBlocked = m_fontSizeBox->blockSignals(true);
  m_fontSizeBox->setEditText(size);
  m_fontSizeBox->blockSignals(sizeBlocked);
}

}  // namespace ui
