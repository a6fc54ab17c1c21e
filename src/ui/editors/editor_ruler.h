// editor_ruler.h
//
// The rich text editor's ruler: three markers (first-line indent, left
// indent, right indent) placed from the caret's paragraph and dragged by the
// user to change it. The ruler knows pixels only; the editor converts
// between points and pixels (IndentToPixels, PixelsToIndent) and places the
// markers relative to the text's formatting rectangle.
//
// Thread safety: GUI thread.

#ifndef QV_UI_EDITORS_EDITOR_RULER_H_
#define QV_UI_EDITORS_EDITOR_RULER_H_

#include <QWidget>

namespace ui {

// An indent in points as ruler pixels (96 pixels to the inch), rounded.
int IndentToPixels(double points);
// Ruler pixels as an indent in points, rounded.
int PixelsToIndent(int pixels);

class EditorRuler final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(EditorRuler)

 public:
  enum class Marker { kNone, kFirstLine, kLeft, kRight };

  explicit EditorRuler(QWidget* parent = nullptr);

  // Marker centres in ruler coordinates, and the span the text occupies
  // (drawn white; the ticks count from its left end).
  void setMarkers(int firstLine, int left, int right);
  void setTextSpan(int origin, int end);
  int markerPosition(Marker marker) const;
  int origin() const { return m_origin; }
  int textEnd() const { return m_end; }

  // Moves a marker as a drag would (kept within the ruler) and reports its
  // release; what the mouse handlers call.
  void dragMarker(Marker marker, int x);
  void releaseMarker(Marker marker);

  static constexpr int kMarkerWidth = 9;

  QSize sizeHint() const override;

 signals:
  void markerReleased(ui::EditorRuler::Marker marker);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Marker markerAt(const QPoint& point) const;

  int m_firstLine = 0;
  int m_left = 0;
  int m_right = 0;
  int m_origin = 0;
  int m_end = 0;
  // Drag state: the marker being dragged and half its width.
  Marker m_dragging = Marker::kNone;
  int m_halfWidth = kMarkerWidth / 2;
};

}  // namespace ui

#endif  // QV_UI_EDITORS_EDITOR_RULER_H_
