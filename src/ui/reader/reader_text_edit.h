// reader_text_edit.h
//
// The reader's rich text views (the text editor and the note editor): a
// text edit that reports clicks on links, shows the hand over them, and
// keeps its text inset from the edges.
//
// A click on an internal link reports the link's tag ("<ilink:" target
// ">"); a click on any other link reports its address.

#ifndef QV_UI_READER_READER_TEXT_EDIT_H_
#define QV_UI_READER_READER_TEXT_EDIT_H_

#include <QTextEdit>

namespace ui::reader {

class ReaderTextEdit final : public QTextEdit {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ReaderTextEdit)

 public:
  explicit ReaderTextEdit(QWidget* parent = nullptr);

  // The text stays this far from the edges.
  void setInsets(int horizontal, int vertical);
  // The link text under a point of the viewport; empty when there is none.
  QString linkAt(const QPoint& pos) const;

 signals:
  void urlClicked(const QString& linkText);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QString m_pressedLink;
};

}  // namespace ui::reader

#endif  // QV_UI_READER_READER_TEXT_EDIT_H_
