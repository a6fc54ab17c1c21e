// main.cpp
//
// quillvane: the desktop program. Wires the single-instance guard, the data
// folders and the main window together and runs the event loop. A start
// while the program runs hands its file to the running program, which
// opens it (or shows its tab) and comes to the front. The end of the
// session (logout, a termination signal) saves everything first.
//
// "--capture URL" opens the page capture for URL in the active database
// (of the running program when there is one), so a browser bookmarklet, a
// desktop shortcut or a keyboard launcher can start a capture.
//
// Usage: quillvane [--instance NAME] [--capture URL] [DATABASE]

#include <QAction>
#include <QApplication>
#include <QFileInfo>

#include <X11/keysym.h>

#include "ui/capture/page_capture.h"
#include "ui/shell/global_hot_key.h"
#include "ui/shell/main_window.h"
#include "ui/shell/session_end.h"
#include "ui/shell/single_instance.h"
#include "ui/shell/startup.h"

int main(int argc, char* argv[]) {
  // The browser engine shares its drawing contexts with the windows.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillvane"));
  QApplication::setApplicationDisplayName(QStringLiteral("Quillvane"));
  QApplication::setDesktopFileName(QStringLiteral("quillvane"));

  const QStringList arguments = QApplication::arguments();
  QString startFile;
  QString captureAddress;
  for (int i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QStringLiteral("--instance")) {
      ++i;
      continue;
    }
    if (arguments[i] == QStringLiteral("--capture")) {
      if (i + 1 < arguments.size()) captureAddress = arguments[++i];
      continue;
    }
    if (startFile.isEmpty()) startFile = arguments[i];
  }

  ui::SingleInstance instance(ui::SingleInstance::nameFor(arguments));
  QStringList handedOver;
  if (!startFile.isEmpty()) handedOver << QFileInfo(startFile).absoluteFilePath();
  if (!instance.claim(handedOver, captureAddress)) return 0;

  ui::MainWindow window(ui::prepareDataFolders(), startFile);
  QObject::connect(&instance, &ui::SingleInstance::openRequested, &window,
                   [&window](const QString& path) {
                     // Only an existing file: a missing one would become a new
                     // database. Deferred: it waits while a question is open.
                     if (!QFileInfo(path).isFile()) return;
                     window.defer(QStringLiteral("open %1").arg(path),
                                  [&window, path] { window.openOrShow(path); });
                   });
  // After a database opened by the same start, and never while a question
  // is open.
  auto capture = [&window](const QString& address) {
    window.defer(QStringLiteral("capture %1").arg(address), [&window, address] {
      window.bringToFront();
      if (!ui::StartPageCapture(window.activeDatabaseWindow(), address)) QApplication::beep();
    });
  };
  QObject::connect(&instance, &ui::SingleInstance::captureRequested, &window, capture);
  QObject::connect(&instance, &ui::SingleInstance::activationRequested, &window,
                   &ui::MainWindow::bringToFront);
  // Alt+W anywhere on the desktop runs "Save Current Page".
  ui::GlobalHotKey hotKey(XK_w);
  QObject::connect(&hotKey, &ui::GlobalHotKey::activated, &window, [&window] {
    if (auto* save = window.findChild<QAction*>(QStringLiteral("SaveCurrentPage"))) save->trigger();
  });
  ui::SaveOnSessionEnd(&window);
  window.showMaximized();
  if (!captureAddress.isEmpty()) capture(captureAddress);
  return QApplication::exec();
}
