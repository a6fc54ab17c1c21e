// floating_window.h
//
// The floating window: a small, half-transparent handle that stays on top
// of other windows while the main window is hidden or covered. Pressing it
// brings the main window forward and drags the handle; a double click
// shows the main window even from the tray; a right click opens the Tools
// menu. Its position is kept in "FloatLeft" and "FloatTop".
//
// On Wayland a window can neither place itself nor learn where it is: the
// handle then opens where the compositor puts it and its position is not
// stored (dragging still works, through the compositor's own move).

#ifndef QV_UI_SHELL_FLOATING_WINDOW_H_
#define QV_UI_SHELL_FLOATING_WINDOW_H_

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QMenu;

namespace ui {

class FloatingWindow final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(FloatingWindow)

 public:
  // mainWindow is brought forward by a press; tools is the menu of a right
  // click (both may outlive or die before this window). The window deletes
  // itself when closed.
  FloatingWindow(QWidget* mainWindow, QMenu* tools);
  ~FloatingWindow() override;

  // Whether this platform lets a window choose its own position.
  static bool canPlaceItself();
  // Writes the position to the settings (nothing where it cannot be known).
  void storePosition() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void bringMainForward(bool evenWhenHidden);

  QPointer<QWidget> m_main;
  QPointer<QMenu> m_tools;
  // Set while the window is moved by hand (where the system move is not
  // available): the press point inside the window.
  bool m_dragging = false;
  QPoint m_pressOffset;
  bool m_stored = false;
};

}  // namespace ui

#endif  // QV_UI_SHELL_FLOATING_WINDOW_H_
