// main.cpp
//
// quillvane: the desktop program. Wires the single-instance guard, the data
// folders and the main window together and runs the event loop.
//
// Usage: quillvane [--instance NAME] [DATABASE]

#include <QApplication>

#include "ui/shell/main_window.h"
#include "ui/shell/single_instance.h"
#include "ui/shell/startup.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillvane"));
  QApplication::setApplicationDisplayName(QStringLiteral("Quillvane"));

  const QStringList arguments = QApplication::arguments();
  ui::SingleInstance instance(ui::SingleInstance::nameFor(arguments));
  if (!instance.claim()) return 0;

  QString startFile;
  for (int i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QStringLiteral("--instance")) {
      ++i;
      continue;
    }
    startFile = arguments[i];
    break;
  }

  ui::MainWindow window(ui::prepareDataFolders(), startFile);
  QObject::connect(&instance, &ui::SingleInstance::activationRequested, &window,
                   &ui::MainWindow::bringToFront);
  window.showMaximized();
  return QApplication::exec();
}
