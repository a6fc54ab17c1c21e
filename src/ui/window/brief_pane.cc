// brief_pane.cc

#include "ui/window/brief_pane.h"

#include <QTextEdit>
#include <QVBoxLayout>

#include "core/formats/rtf_plain_text.h"
#include "core/formats/rtf_writer.h"
#include "core/util/interface_settings.h"
#include "ui/controls/rtf_qt_bridge.h"
#include "ui/window/common_dialogs.h"

namespace ui {

BriefPane::BriefPane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("briefPnl"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_editor = new QTextEdit(this);
  m_editor->setObjectName(QStringLiteral("Editor"));
  m_editor->setAcceptRichText(true);
  layout->addWidget(m_editor);
}

// The rich text goes through the core's loader into its document model first, and
// setDocumentFromModel then rebuilds the editor's QTextDocument from that model.
void BriefPane::load(const std::string& rtf) {
  setDocumentFromModel(m_editor->document(), core::formats::LoadRichText(rtf));
  // Undo cannot step back into the previous note, because the load itself leaves nothing on the
  // undo stack.
  m_editor->document()->clearUndoRedoStacks();
  // From here, isModified turns true only after the user edits the note.
  m_editor->document()->setModified(false);
}

void BriefPane::clear() {
  m_editor->clear();
  m_editor->document()->setModified(false);
}

std::string BriefPane::rtf() const {
  return core::formats::WriteRtf(modelFromDocument(*m_editor->document()));
}

// QTextDocument::isEmpty is false as soon as any character is present, so a note holding only
// spaces or line breaks counts as text.
bool BriefPane::hasText() const { return !m_editor->document()->isEmpty(); }

bool BriefPane::isModified() const { return m_editor->document()->isModified(); }

void BriefPane::setModified(bool modified) { m_editor->document()->setModified(modified); }

void BriefPane::setReadOnly(bool on) { m_editor->setReadOnly(on); }

void BriefPane::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Styling is applied on the first show only; m_styled keeps later shows from resetting the
  // palette and font.
  if (m_styled) return;
  m_styled = true;
  QPalette palette = m_editor->palette();
  palette.setColor(QPalette::Base, toQColor(core::util::EdColor()));
  palette.setColor(QPalette::Text, toQColor(core::util::EdFontColor()));
  m_editor->setPalette(palette);
  QFont font = m_editor->font();
  const std::string name = core::util::EdFontName();
  // An empty font name keeps the editor's current family, and a size of zero or less keeps its
  // current point size.
  if (!name.empty()) font.setFamily(QString::fromStdString(name));
  if (core::util::EdFontSize() > 0) font.setPointSize(static_cast<int>(core::util::EdFontSize()));
  // The font is set as the document's default, so it applies to any text that has no font of its
  // own.
  m_editor->document()->setDefaultFont(font);
  m_editor->document()->setDocumentMargin(6);
}

}  // namespace ui
