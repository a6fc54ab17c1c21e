// reader_text_edit.cc
//
// Link clicks and insets of the reader's text views (see
// reader_text_edit.h).

#include "ui/reader/reader_text_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>

#include "ui/controls/rtf_qt_bridge.h"

namespace ui::reader {

// Tracking on both the widget and its viewport makes move events arrive with no button held, which
// mouseMoveEvent needs to switch the cursor over links.
ReaderTextEdit::ReaderTextEdit(QWidget* parent) : QTextEdit(parent) {
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
}

void ReaderTextEdit::setInsets(int horizontal, int vertical) {
  setViewportMargins(horizontal, vertical, horizontal, vertical);
}

// anchorAt finds whether any link is under the point. The hit test then works in document
// coordinates, so the scroll offsets are added: scrolled 200 down, a click at y=50 is tested at
// y=250.
QString ReaderTextEdit::linkAt(const QPoint& pos) const {
  const QString href = anchorAt(pos);
  if (href.isEmpty()) return {};
  const QPointF at(pos.x() + horizontalScrollBar()->value(), pos.y() + verticalScrollBar()->value());
  const int hit = document()->documentLayout()->hitTest(at, Qt::ExactHit);
  // With no exact character hit, the plain href is returned.
  if (hit < 0) return href;
  QTextCursor cursor(document());
  // Selecting the one character after the hit position gives that character's format, which tells
  // whether it belongs to an internal link.
  cursor.setPosition(hit);
  cursor.setPosition(hit + 1, QTextCursor::KeepAnchor);
  const QTextCharFormat format = cursor.charFormat();
  return isInternalLink(format) ? internalLinkTag(format) : href;
}

void ReaderTextEdit::mousePressEvent(QMouseEvent* event) {
  // Only a left press records a link; any other button clears it, so a later release can't report
  // a click.
  m_pressedLink = event->button() == Qt::LeftButton ? linkAt(event->position().toPoint()) : QString();
  QTextEdit::mousePressEvent(event);
}

void ReaderTextEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The base handler runs first, so the selection check below sees the selection the drag
  // produced.
  QTextEdit::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || m_pressedLink.isEmpty()) return;
  const QString link = linkAt(event->position().toPoint());
  // A click counts only when the release lands on the same link as the press and no text was
  // selected. A drag across link text selects it and follows nothing.
  const bool same = link == m_pressedLink && !textCursor().hasSelection();
  m_pressedLink.clear();
  if (same) emit urlClicked(link);
}

void ReaderTextEdit::mouseMoveEvent(QMouseEvent* event) {
  QTextEdit::mouseMoveEvent(event);
  viewport()->setCursor(linkAt(event->position().toPoint()).isEmpty() ? Qt::IBeamCursor
                                                                      : Qt::PointingHandCursor);
}

}  // namespace ui::reader
