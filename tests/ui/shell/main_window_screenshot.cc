// main_window_screenshot.cc
//
// Draws the main window with two databases open (the sample database and a
// small one made here) and saves it as a PNG: the picture in docs/. Not a
// test; run it on a virtual screen:
//
//   xvfb-run -a build/tests/ui/shell/main_window_screenshot docs/main-window.png
//
// It works in a private temporary home, so the user's settings are not
// touched.

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include "core/database/item_operations.h"
#include "ui/shell/main_window.h"
#include "ui/shell/startup.h"
#include "ui/window/item_tree_model.h"
#include "ui/window/item_tree_view.h"
#include "ui/window/database_window.h"

int main(int argc, char* argv[]) {
  QTemporaryDir home;
  const QByteArray root = home.path().toUtf8() + '/';
  QDir().mkpath(home.path() + QStringLiteral("/tmp"));
  ::chmod(root + "tmp", 0700);
  qputenv("HOME", root);
  qputenv("XDG_CONFIG_HOME", root + "config");
  qputenv("XDG_DATA_HOME", root + "data");
  qputenv("QV_REGISTRY_FILE", root + "config/registry");
  qputenv("QV_TEMP_DIR", root + "tmp");
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);

  ui::prepareDataFolders();
  ui::MainWindow window(ui::StartupState{}, QString());
  window.resize(1100, 680);
  window.show();

  // A second database with a few items of its own.
  window.openDatabasePath(root + "Research notes.qvnb");
  ui::DatabaseWindow* research = window.activeDatabaseWindow();
  auto* editor = research->editor();
  core::database::TreeNode* topic = nullptr;
  research->changeTree([&] {
    editor->CreateItemWithContent(nullptr, "Bird migration", ".rtf", "", &topic);
    for (const char* title : {"Routes over the Alps", "Ringing records 2023", "Questions"}) {
      editor->CreateItemWithContent(topic, title, ".txt", "notes", nullptr);
    }
    editor->CreateItemWithContent(nullptr, "Reading", ".htm", "<p>list</p>", nullptr);
  });
  research->treeView()->expandAll();

  // The sample database, shown with its branches open.
  window.openDatabasePath(ui::samplePath());
  ui::DatabaseWindow* sample = window.activeDatabaseWindow();
  sample->treeView()->expandAll();
  for (const auto& node : sample->session().tree().top()) {
    if (node->title == "Projects") sample->selectNode(node->children.front().get());
  }

  QTimer::singleShot(300, &app, [&] {
    window.grab().save(out, "PNG");
    window.closeAll();
    app.quit();
  });
  return app.exec();
}
