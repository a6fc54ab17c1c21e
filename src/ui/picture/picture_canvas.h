// picture_canvas.h
//
// The surface inside the picture viewer's scroll box: it paints the decoded
// image scaled into the picture's rectangle (the layout's place and size),
// or a notice when there is no picture, and lets the mouse drag the picture
// about inside the box.

#ifndef QV_UI_PICTURE_PICTURE_CANVAS_H_
#define QV_UI_PICTURE_PICTURE_CANVAS_H_

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

namespace ui {

class PictureCanvas final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PictureCanvas)

 public:
  explicit PictureCanvas(QWidget* parent);

  // image must outlive its use here (the viewer owns it).
  void setPicture(const QImage* image, const QRect& rect);
  QRect pictureRect() const { return m_rect; }
  void setNotice(const QString& text);
  QString notice() const { return m_notice; }

 signals:
  void pressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const QImage* m_image = nullptr;
  QRect m_rect;
  QString m_notice;
  bool m_dragging = false;
  QPoint m_dragOrigin;
};

}  // namespace ui

#endif  // QV_UI_PICTURE_PICTURE_CANVAS_H_
