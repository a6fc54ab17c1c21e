// editor_ruler.cc
//
// Drawing and dragging the ruler's markers. The first-line marker is the
// downward triangle at the top, the left marker the upward triangle at the
// bottom left, the right marker the upward triangle at the bottom right.

#include "ui/editors/editor_ruler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Points to pixels at 96 pixels to the inch.
constexpr double kPixelsPerPoint = 1.3333333333333333;

QPolygon Triangle(int centre, int half, int y, bool down) {
  const int tip = down ? y + half : y - half;
  return QPolygon({QPoint(centre - half, y), QPoint(centre + half, y), QPoint(centre, tip)});
}

}  // namespace

int IndentToPixels(double points) { return static_cast<int>(std::lround(points * kPixelsPerPoint)); }

int PixelsToIndent(int pixels) { return static_cast<int>(std::lround(pixels / kPixelsPerPoint)); }

EditorRuler::EditorRuler(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("EditorRuler"));
  setMouseTracking(false);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize EditorRuler::sizeHint() const { return QSize(200, 22); }

void EditorRuler::setMarkers(int firstLine, int left, int right) {
  if (m_dragging != Marker::kNone) return;  // the user's drag wins
  m_firstLine = firstLine;
  m_left = left;
  m_right = right;
  update();
}

void EditorRuler::setTextSpan(int origin, int end) {
  m_origin = origin;
  m_end = end;
  update();
}

int EditorRuler::markerPosition(Marker marker) const {
  switch (marker) {
    case Marker::kFirstLine: return m_firstLine;
    case Marker::kLeft: return m_left;
    case Marker::kRight: return m_right;
    default: return 0;
  }
}

void EditorRuler::dragMarker(Marker marker, int x) {
  // The marker's left edge stays within the ruler: never left of 0, never
  // beyond the width less the marker's width.
  const int leftEdge = std::clamp(x - m_halfWidth, 0, std::max(0, width() - kMarkerWidth));
  const int centre = leftEdge + m_halfWidth;
  switch (marker) {
    case Marker::kFirstLine: m_firstLine = centre; break;
    case Marker::kLeft: m_left = centre; break;
    case Marker::kRight: m_right = centre; break;
    default: return;
  }
  update();
}

void EditorRuler::releaseMarker(Marker marker) {
  if (marker == Marker::kNone) return;
  emit markerReleased(marker);
}

EditorRuler::Marker EditorRuler::markerAt(const QPoint& point) const {
  const int half = m_halfWidth + 1;
  const int middle = height() / 2;
  if (point.y() < middle && std::abs(point.x() - m_firstLine) <= half) return Marker::kFirstLine;
  if (point.y() >= middle) {
    if (std::abs(point.x() - m_left) <= half) return Marker::kLeft;
    if (std::abs(point.x() - m_right) <= half) return Marker::kRight;
  }
  return Marker::kNone;
}

void EditorRuler::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_dragging = markerAt(event->position().toPoint());
  QWidget::mousePressEvent(event);
}

void EditorRuler::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragging != Marker::kNone) dragMarker(m_dragging, event->position().toPoint().x());
  QWidget::mouseMoveEvent(event);
}

void EditorRuler::mouseReleaseEvent(QMouseEvent* event) {
  const Marker released = m_dragging;
  m_dragging = Marker::kNone;
  releaseMarker(released);
  QWidget::mouseReleaseEvent(event);
}

void EditorRuler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = rect();
  painter.fillRect(area, palette().color(QPalette::Button));
  const QRect text(QPoint(m_origin, 3), QPoint(std::max(m_origin, m_end), area.height() - 4));
  painter.fillRect(text, Qt::white);
  painter.setPen(palette().color(QPalette::Mid));
  // A tick every quarter inch (18 points), a longer one every inch.
  for (int k = 0;; ++k) {
    const int x = m_origin + IndentToPixels(k * 18.0);
    if (x > m_end) break;
    const int length = k % 4 == 0 ? 6 : 3;
    const int middle = area.height() / 2;
    painter.drawLine(x, middle - length / 2, x, middle + length / 2);
  }
  painter.setPen(palette().color(QPalette::WindowText));
  painter.setBrush(palette().color(QPalette::Window));
  painter.drawPolygon(Triangle(m_firstLine, m_halfWidth, 0, true));
  painter.drawPolygon(Triangle(m_left, m_halfWidth, area.height() - 1, false));
  painter.drawPolygon(Triangle(m_right, m_halfWidth, area.height() - 1, false));
}

}  // namespace ui
