// rich_text_editor_mouse.cc
//
// The rich text editor's URL detection (addresses shown as links, opened by
// Ctrl+click) and whole-word selection while dragging.

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "core/platform/shell.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/editors/rich_text_editor_internal.h"
#include "ui/editors/url_highlighter.h"

namespace ui {

// Nothing happens when the state already matches. Turning detection on attaches a new highlighter,
// in the palette's link colour, to the editor's document; turning it off deletes the highlighter
// and clears the pointer that the other URL methods test.
void RichTextEditor::setUrlDetection(bool on) {
  if (on == urlDetection()) return;
  if (on) {
    m_urlHighlighter = new UrlHighlighter(this, m_editor->palette().color(QPalette::Link));
    m_urlHighlighter->setDocument(m_editor->document());
  } else {
    delete m_urlHighlighter;
    m_urlHighlighter = nullptr;
  }
}

// Turns a document position into its block and an offset within that block. The result is empty
// when detection is off or the position has no block.
QString RichTextEditor::detectedUrlAt(int pos) const {
  if (!m_urlHighlighter) return {};
  const QTextBlock block = m_editor->document()->findBlock(pos);
  if (!block.isValid()) return {};
  return UrlHighlighter::urlAt(block, pos - block.position());
}

// Only a Ctrl+left click is handled. The result is true only when a URL was under the mouse and
// was opened, so any other click goes on to the editor.
bool RichTextEditor::handleUrlClick(QMouseEvent* event) {
  if (!m_urlHighlighter || event->button() != Qt::LeftButton ||
      !(event->modifiers() & Qt::ControlModifier)) {
    return false;
  }
  const QString url = detectedUrlAt(m_editor->cursorForPosition(event->position().toPoint()).position());
  if (url.isEmpty()) return false;
  core::platform::CurrentShell().Open(ted::U(url));
  return true;
}

bool RichTextEditor::handleWordSelectDrag(QEvent* event) {
  if (!m_wordSelect) return false;
  // The cast is used only in the mouse cases of the switch below.
  auto* mouse = static_cast<QMouseEvent*>(event);
  auto position = [&] { return m_editor->cursorForPosition(mouse->position().toPoint()).position(); };
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const int at = position();
      // A press inside the selection may start dragging the text away.
      const QTextCursor current = m_editor->textCursor();
      const bool inSelection =
          current.hasSelection() && at >= current.selectionStart() && at < current.selectionEnd();
      const bool plain = mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier;
      // -1 means no word drag. A press with modifiers, another button, or inside the selection
      // leaves dragging to the editor, and the press itself still passes through.
      m_dragAnchor = plain && !inSelection ? at : -1;
      return false;
    }
    case QEvent::MouseButtonRelease:
      m_dragAnchor = -1;
      return false;
    case QEvent::MouseMove: {
      if (m_dragAnchor < 0 || !(mouse->buttons() & Qt::LeftButton)) return false;
      const int at = position();
      QTextCursor anchorWord(m_editor->document());
      anchorWord.setPosition(m_dragAnchor);
      anchorWord.select(QTextCursor::WordUnderCursor);
      // Within the word the drag started in, characters are selected.
      if (!anchorWord.hasSelection() ||
          (at >= anchorWord.selectionStart() && at <= anchorWord.selectionEnd())) {
        return false;
      }
      QTextCursor endWord(m_editor->document());
      endWord.setPosition(at);
      endWord.select(QTextCursor::WordUnderCursor);
      // Example in "hello world": a press at 2, dragged to 8, gives anchor word 0–5 and end word
      // 6–11, so 0–11 is selected. Dragged back from 8 to 2, the selection runs from 11 to 0.
      const bool forward = at > m_dragAnchor;
      int end = at;
      if (endWord.hasSelection()) end = forward ? endWord.selectionEnd() : endWord.selectionStart();
      QTextCursor selection(m_editor->document());
      selection.setPosition(forward ? anchorWord.selectionStart() : anchorWord.selectionEnd());
      selection.setPosition(end, QTextCursor::KeepAnchor);
      m_editor->setTextCursor(selection);
      // The move is consumed so that the editor's own character selection does not replace the
      // word selection.
      return true;
    }
    default:
      return false;
  }
}

}  // namespace ui
