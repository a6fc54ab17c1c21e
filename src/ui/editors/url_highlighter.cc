// url_highlighter.cc
//
// Finding and drawing addresses in the editor's text (see
// url_highlighter.h).

#include "ui/editors/url_highlighter.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCharFormat>

namespace ui {

namespace {

// An address runs from its scheme (or "www.") to the next blank, quote or
// angle bracket; punctuation that ends a sentence is not part of it.
const QRegularExpression& AddressPattern() {
  static const QRegularExpression pattern(
      QStringLiteral("\\b(?:(?:https?|ftp|file)://|mailto:|www\\.)[^\\s<>\"]*[^\\s<>\".,;:!?)\\]'}]"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

}  // namespace

UrlHighlighter::UrlHighlighter(QObject* parent, const QColor& linkColor)
    : QSyntaxHighlighter(parent), m_linkColor(linkColor) {}

QString UrlHighlighter::urlAt(const QTextBlock& block, int offset) {
  auto matches = AddressPattern().globalMatch(block.text());
  while (matches.hasNext()) {
    const QRegularExpressionMatch m = matches.next();
    if (offset < m.capturedStart() || offset >= m.capturedEnd()) continue;
    const QString address = m.captured();
    if (address.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) {
      return QStringLiteral("http://") + address;
    }
    return address;
  }
  return {};
}

void UrlHighlighter::highlightBlock(const QString& text) {
  QTextCharFormat look;
  look.setFontUnderline(true);
  look.setForeground(m_linkColor);
  auto matches = AddressPattern().globalMatch(text);
  while (matches.hasNext()) {
    const QRegularExpressionMatch m = matches.next();
    setFormat(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength()), look);
  }
}

}  // namespace ui
