// rich_text_editor_text_commands.cc
//
// The rich text editor's commands on the text as a whole: deleting blank
// lines, taking HTML marks out, letter case, the word count, and writing
// the text to a text or RTF file without its link tags.

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "core/base/messages.h"
#include "core/formats/internal_links.h"
#include "core/formats/rtf_plain_text.h"
#include "core/formats/rtf_writer.h"
#include "core/platform/atomic_file.h"
#include "core/util/data_folders.h"
#include "core/util/html_to_text.h"
#include "core/util/text_statistics.h"
#include "ui/controls/rtf_qt_bridge.h"
#include "ui/editors/editor_host.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/editors/rich_text_editor_internal.h"

namespace ui {

namespace cf = core::formats;

namespace {

// Shows the hourglass while it lives.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

QTextFrame* FrameOf(const QTextBlock& block) {
  QTextCursor cursor(block);
  return cursor.currentFrame();
}

// The visible text with CR LF line ends, as the text commands read it;
// pictures and invisible objects are left out.
QString EditorText(const QTextDocument& document) {
  QString text = document.toPlainText();
  text.remove(QChar::ObjectReplacementCharacter);
  text.replace(QChar::Nbsp, QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}

QString AsciiCase(const QString& text, bool upper) {
  QString out = text;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (upper && u >= 'a' && u <= 'z') c = QChar(static_cast<char16_t>(u - 'a' + 'A'));
    if (!upper && u >= 'A' && u <= 'Z') c = QChar(static_cast<char16_t>(u - 'A' + 'a'));
  }
  return out;
}

}  // namespace

// Each line that is empty once blanks are trimmed goes; the walk stays at
// the same index after a deletion. Table cells keep their lines.
void RichTextEditor::deleteBlankLines() {
  if (m_editor->isReadOnly()) {
    m_prompter.Beep();
    return;
  }
  QTextDocument* document = m_editor->document();
  BusyCursor busy;
  m_editor->setUpdatesEnabled(false);
  QTextCursor cursor(document);
  cursor.beginEditBlock();
  QTextBlock block = document->begin();
  while (block.isValid()) {
    const QTextBlock next = block.next();
    if (!block.text().trimmed().isEmpty() || QTextCursor(block).currentTable()) {
      block = next;
      continue;
    }
    const QTextBlock previous = block.previous();
    if (previous.isValid() && FrameOf(previous) == FrameOf(block)) {
      // Joined to the line before, which keeps its paragraph format; the
      // walk goes on with the line after it.
      cursor.setPosition(previous.position() + previous.length() - 1);
      cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
      block = cursor.block().next();
    } else if (next.isValid() && FrameOf(next) == FrameOf(block)) {
      // The first line of its frame: the line after it moves up.
      cursor.setPosition(block.position());
      cursor.setPosition(next.position(), QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
      block = cursor.block();
    } else {
      // The only line of its frame: it can only be emptied.
      cursor.setPosition(block.position());
      cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
      if (cursor.hasSelection()) cursor.removeSelectedText();
      block = next;
    }
  }
  cursor.endEditBlock();
  m_editor->setUpdatesEnabled(true);
  playDone();
}

void RichTextEditor::deleteHtmlMarks() {
  if (m_editor->isReadOnly()) {
    m_prompter.Beep();
    return;
  }
  const std::string text = core::util::HtmlToText(ted::U(EditorText(*m_editor->document())));
  QString plain = ted::Q(text);
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QTextCursor cursor(m_editor->document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.removeSelectedText();
  cursor.setBlockFormat(QTextBlockFormat());
  cursor.setCharFormat(QTextCharFormat());
  cursor.insertText(plain, QTextCharFormat());
  cursor.endEditBlock();
  playDone();
}

QString RichTextEditor::wordCountText() const {
  const std::string report = core::util::TextStatistics(ted::U(EditorText(*m_editor->document())));
  return ted::Q(report) + QString::number(m_editor->document()->blockCount());
}

void RichTextEditor::replaceSelectionText(const std::function<QString(const QString&)>& convert) {
  const QTextCursor selection = m_editor->textCursor();
  if (!selection.hasSelection() || m_editor->isReadOnly() || touchesProtected(selection)) {
    m_prompter.Beep();
    return;
  }
  QTextDocument* document = m_editor->document();
  // Piece by piece, so that every piece keeps its format (and links their
  // targets).
  ted::ForEachTextPiece(document, selection.selectionStart(), selection.selectionEnd(),
                        [&convert](QTextCursor& piece, const QTextFragment& fragment) {
                          const QString text = fragment.text().mid(
                              piece.selectionStart() - fragment.position(),
                              piece.selectionEnd() - piece.selectionStart());
                          const QString converted = convert(text);
                          if (converted != text) piece.insertText(converted, fragment.charFormat());
                        });
  QTextCursor restored(document);
  restored.setPosition(selection.anchor());
  restored.setPosition(selection.position(), QTextCursor::KeepAnchor);
  m_editor->setTextCursor(restored);
}

void RichTextEditor::makeUpperCase() {
  replaceSelectionText([](const QString& t) { return AsciiCase(t, true); });
}

void RichTextEditor::makeLowerCase() {
  replaceSelectionText([](const QString& t) { return AsciiCase(t, false); });
}

// The text goes to the file without the link tags (their display texts
// stay), so that no other program shows them.
bool RichTextEditor::saveAsText(const QString& path) {
  return saveDocumentAs(path, [](const cf::RtfDocument& model) { return cf::PlainText(model); });
}

bool RichTextEditor::saveAsRtf(const QString& path) { return saveDocumentAs(path, cf::WriteRtf); }

bool RichTextEditor::saveDocumentAs(const QString& path,
                                    std::string (*convert)(const cf::RtfDocument&)) {
  if (!path.contains(QLatin1Char('/'))) {
    m_prompter.Beep();
    return false;
  }
  cf::RtfDocument model = modelFromDocument(*m_editor->document());
  cf::RemoveLinkTags(&model);
  if (core::Status s = core::platform::ReplaceFileAtomically(ted::U(path), convert(model));
      !s.ok()) {
    m_prompter.ReportFailure(core::kOperationFailure, s);
    return false;
  }
  core::util::RememberFolder(ted::U(path));
  playDone();
  return true;
}

}  // namespace ui
