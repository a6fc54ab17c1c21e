// picture_canvas.cc

#include "ui/picture/picture_canvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

PictureCanvas::PictureCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PictureCanvas"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureCanvas::setPicture(const QImage* image, const QRect& rect) {
  m_image = image;
  m_rect = rect;
  update();
}

void PictureCanvas::setNotice(const QString& text) {
  m_notice = text;
  update();
}

void PictureCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::Dark));
  if (m_image && !m_image->isNull() && m_rect.isValid()) {
    // Scaled on the fly: the decoded image is about the size shown, so this
    // costs little; smooth only when it really shrinks or grows.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_image->size() != m_rect.size());
    painter.drawImage(m_rect, *m_image);
  }
  if (!m_notice.isEmpty()) {
    painter.setPen(palette().color(QPalette::BrightText));
    painter.drawText(rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, m_notice);
  }
}

void PictureCanvas::mousePressEvent(QMouseEvent* event) {
  emit pressed();
  if (event->button() != Qt::LeftButton || !m_rect.contains(event->position().toPoint())) return;
  m_dragging = true;
  m_dragOrigin = event->position().toPoint();
}

void PictureCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) return;
  const QPoint at = event->position().toPoint();
  m_rect.translate(at - m_dragOrigin);
  m_dragOrigin = at;
  update();
}

void PictureCanvas::mouseReleaseEvent(QMouseEvent*) { m_dragging = false; }

}  // namespace ui
