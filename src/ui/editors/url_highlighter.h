// url_highlighter.h
//
// URL detection for the rich text editor: web, mail and file addresses in
// the text (http://, https://, ftp://, file://, mailto:, www.) are shown
// underlined in the link colour. The look is drawn over the text only (a
// syntax highlighter's format), never put into the text's own formats, so
// it is not stored with the text and goes away when detection is off.
//
// Thread safety: GUI thread.

#ifndef QV_UI_EDITORS_URL_HIGHLIGHTER_H_
#define QV_UI_EDITORS_URL_HIGHLIGHTER_H_

#include <QColor>
#include <QSyntaxHighlighter>

class QTextBlock;

namespace ui {

class UrlHighlighter final : public QSyntaxHighlighter {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(UrlHighlighter)

 public:
  UrlHighlighter(QObject* parent, const QColor& linkColor);

  // The address at position `offset` of block's text, as a desktop opens it
  // ("www.example.org" => "http://www.example.org"); empty when there is
  // none there.
  static QString urlAt(const QTextBlock& block, int offset);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QColor m_linkColor;
};

}  // namespace ui

#endif  // QV_UI_EDITORS_URL_HIGHLIGHTER_H_
