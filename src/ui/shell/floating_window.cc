// floating_window.cc

#include "ui/shell/floating_window.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

#include "core/util/interface_settings.h"

namespace ui {

namespace {
// The picture's side in pixels. The window is 4 pixels larger each way (31 + 4 = 35) to leave room
// for the panel's frame and the layout's margins.
constexpr int kPictureSide = 31;
constexpr double kOpacity = 120.0 / 255.0;
}  // namespace

FloatingWindow::FloatingWindow(QWidget* mainWindow, QMenu* tools)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_main(mainWindow),
      m_tools(tools) {
  setObjectName(QStringLiteral("FloatingWindow"));
  // Closing deletes the window. closeEvent() stores the position first, and m_stored keeps the
  // destructor from storing it again.
  setAttribute(Qt::WA_DeleteOnClose);
  // Showing the handle does not take the keyboard focus from the window the user is in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  // The handle alone never keeps the program running.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(QApplication::applicationDisplayName());
  setWindowOpacity(kOpacity);
  setToolTip(QStringLiteral("Right click for the Tools menu; double click shows the main window"));

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("FloatingPicture"));
  const QIcon icon(QStringLiteral(":/app/quillvane.png"));
  picture->setPixmap(icon.pixmap(kPictureSide, kPictureSide));
  picture->setFixedSize(kPictureSide, kPictureSide);
  // The picture and the panel let mouse events through, so presses reach this window's own
  // handlers.
  picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The small panel the picture sits on.
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(1, 1, 1, 1);
  inner->addWidget(picture);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel);
  setFixedSize(kPictureSide + 4, kPictureSide + 4);

  // Where the platform allows it, the handle opens where it was last stored.
  if (canPlaceItself()) {
    move(static_cast<int>(core::util::FloatLeft()), static_cast<int>(core::util::FloatTop()));
  }
  // Closed with the program: the position is kept then too.
  connect(qApp, &QCoreApplication::aboutToQuit, this, &QWidget::close);
  // When the main window is destroyed, the handle closes with it.
  if (mainWindow) connect(mainWindow, &QObject::destroyed, this, &QWidget::close);
}

FloatingWindow::~FloatingWindow() {
  // Only a window deleted without being closed stores its position here.
  if (!m_stored) storePosition();
}

bool FloatingWindow::canPlaceItself() {
  // Compared by prefix, so any platform name that starts with "wayland" counts.
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void FloatingWindow::storePosition() const {
  if (!canPlaceItself()) return;
  core::util::SetFloatLeft(x());
  core::util::SetFloatTop(y());
}

void FloatingWindow::bringMainForward(bool evenWhenHidden) {
  if (!m_main) return;
  // A hidden main window is shown only on a double click; a single press leaves it hidden.
  if (!m_main->isVisible()) {
    if (!evenWhenHidden) return;
    m_main->show();
  }
  if (m_main->isMinimized()) m_main->showNormal();
  m_main->raise();
  m_main->activateWindow();
}

void FloatingWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // The Tools menu opens at the pointer. When the menu is gone the QPointer is null and a right
    // click does nothing.
    if (m_tools) m_tools->popup(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  bringMainForward(false);
  // The window system's own move where it has one (the only way on
  // Wayland); else the window follows the mouse itself.
  QWindow* handle = windowHandle();
  // When the system move starts, no manual drag follows, so the release stores nothing; the
  // position is then stored when the window closes.
  if (handle && handle->startSystemMove()) return;
  m_dragging = true;
  // The offset keeps the press point under the pointer. A press at (10, 12) in the window and the
  // pointer at (500, 300) on screen put the window at (490, 288).
  m_pressOffset = event->position().toPoint();
}

void FloatingWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) return QWidget::mouseMoveEvent(event);
  move(event->globalPosition().toPoint() - m_pressOffset);
}

void FloatingWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (m_dragging && event->button() == Qt::LeftButton) {
    m_dragging = false;
    // The position is stored once the manual drag ends.
    storePosition();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void FloatingWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click brings the main window forward even when it is hidden or only in the tray.
  if (event->button() == Qt::LeftButton) bringMainForward(true);
}

void FloatingWindow::closeEvent(QCloseEvent* event) {
  storePosition();
  m_stored = true;
  QWidget::closeEvent(event);
}

}  // namespace ui
