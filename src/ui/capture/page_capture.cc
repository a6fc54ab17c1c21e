// page_capture.cc

#include "ui/capture/page_capture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include "core/capture/capture_address.h"
#include "ui/capture/page_capture_window.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_window.h"

namespace ui {
namespace {

// Holds the one open capture window. The QPointer becomes null once that window is deleted, and
// the window deletes itself when closed, so a closed window no longer blocks a new start.
QPointer<PageCaptureWindow>& openWindow() {
  static QPointer<PageCaptureWindow> window;
  return window;
}

}  // namespace

PageCaptureWindow* OpenPageCapture() { return openWindow(); }

PageCaptureWindow* StartPageCapture(DatabaseWindow* form, const QString& given) {
  // The form checks come first and return without a beep. The open-window check beeps and raises
  // before the read-only test, so a read-only form still beeps while another capture is open.
  if (!form || !form->editor()) return nullptr;
  if (openWindow()) {
    beep();
    openWindow()->raise();
    openWindow()->activateWindow();
    return nullptr;
  }
  if (form->readOnly()) return nullptr;
  QClipboard* clipboard = QGuiApplication::clipboard();
  // The primary selection is read only where the clipboard supports one; elsewhere an empty string
  // is passed on.
  const QString selection =
      clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : QString();
  const std::string address = core::capture::ChooseCaptureAddress(
      given.toStdString(), clipboard->text().toStdString(), selection.toStdString());
  auto* window = new PageCaptureWindow(form);
  // The window is recorded before its load starts, so a start made during loading finds it and is
  // refused.
  openWindow() = window;
  window->show();
  window->raise();
  window->activateWindow();
  window->loadAddress(QString::fromStdString(address));
  return window;
}

}  // namespace ui
