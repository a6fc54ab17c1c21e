// slideshow_panel.h
//
// The picture viewer's slide-show speed panel: "Every [n] seconds show a
// picture", the direction (Up: previous pictures, Down: next ones) and
// "Auto Change Image", checked while the number is not 0. OK hands the
// values to the viewer; Close only hides the panel.

#ifndef QV_UI_PICTURE_SLIDESHOW_PANEL_H_
#define QV_UI_PICTURE_SLIDESHOW_PANEL_H_

#include <QFrame>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace ui {

class SlideshowPanel final : public QFrame {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(SlideshowPanel)

 public:
  explicit SlideshowPanel(QWidget* parent);

  // Shows the panel centred in its parent with these values.
  void open(int seconds, bool forward);
  int seconds() const;
  bool forward() const;

 signals:
  // OK: the number of seconds between pictures (0: no automatic change)
  // and the direction.
  void accepted(int seconds, bool forward);

 private:
  QLineEdit* m_seconds;
  QRadioButton* m_up;
  QRadioButton* m_down;
  QCheckBox* m_autoChange;
};

}  // namespace ui

#endif  // QV_UI_PICTURE_SLIDESHOW_PANEL_H_
