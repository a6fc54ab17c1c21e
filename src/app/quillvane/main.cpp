// main.cpp
//
// quillvane: the desktop program. Wires the single-instance guard, the data
// folders and the main window together and runs the event loop. A start
// while the program runs hands its file to the running program, which
// opens it (or shows its tab) and comes to the front. The end of the
// session (logout, a termination signal) saves everything first.
//
// Usage: quillvane [--instance NAME] [DATABASE]

#include <QApplication>
#include <QFileInfo>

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
  for (int i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QStringLiteral("--instance")) {
      ++i;
      continue;
    }
    startFile = arguments[i];
    break;
  }

  ui::SingleInstance instance(ui::SingleInstance::nameFor(arguments));
  QStringList handedOver;
  if (!startFile.isEmpty()) handedOver << QFileInfo(startFile).absoluteFilePath();
  if (!instance.claim(handedOver)) return 0;

  ui::MainWindow window(ui::prepareDataFolders(), startFile);
  QObject::connect(&instance, &ui::SingleInstance::openRequested, &window,
                   [&window](const QString& path) {
                     // Only an existing file: a missing one would become a new
                     // database. Deferred: it waits while a question is open.
                     if (!QFileInfo(path).isFile()) return;
                     window.defer(QStringLiteral("open %1").arg(path),
                                  [&window, path] { window.openOrShow(path); });
                   });
  QObject::connect(&instance, &ui::SingleInstance::activationRequested, &window,
                   &ui::MainWindow::bringToFront);
  ui::SaveOnSessionEnd(&window);
  window.showMaximized();
  return QApplication::exec();
}
