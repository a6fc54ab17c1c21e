// main_window_steps.h
//
// The steps the Qt tests of the desktop program take in the real main
// window: showing it, opening a database by path, typing a title into the
// in-place editor, finding a node by title, and closing a database and
// checking its file with the integrity walk; and the base test class that
// gives each test a fresh main window.

#ifndef QV_TESTS_UI_SUPPORT_MAIN_WINDOW_STEPS_H_
#define QV_TESTS_UI_SUPPORT_MAIN_WINDOW_STEPS_H_

#include <memory>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include "core/database/item_tree.h"
#include "core/util/settings.h"
#include "ui/shell/main_window.h"
#include "ui/shell/startup.h"
#include "ui/window/item_tree_view.h"
#include "ui/support/ui_test_support.h"
#include "ui/support/window_test_case.h"
#include "ui/window/database_window.h"

namespace testing_ui {

// The main window as a user finds it at start: shown and active, with no
// database open. The caller waits for it with QTest::qWaitForWindowActive.
inline std::unique_ptr<ui::MainWindow> showMainWindow() {
  // No last file: the window would open the previous test's database a
  // few seconds after start, in the middle of this test.
  core::util::SetLastFile("");
  auto main = std::make_unique<ui::MainWindow>(ui::StartupState{}, QString());
  main->show();
  QApplication::setActiveWindow(main.get());
  return main;
}

// The first node in tree order with this title; null when none.
inline core::database::TreeNode* findNode(ui::DatabaseWindow* form, const std::string& title) {
  core::database::TreeNode* found = nullptr;
  form->session().tree().ForEach([&](core::database::TreeNode* node) {
    if (node->title != title) return true;
    found = node;
    return false;
  });
  return found;
}

// Opens (or creates) the database at path; its window, or null.
inline ui::DatabaseWindow* openDatabase(ui::MainWindow* main, const QString& path) {
  if (!main->openDatabasePath(path)) return nullptr;
  return main->activeDatabaseWindow();
}

// The in-place editor of the title being renamed in the active window:
// takes text (empty keeps the proposed title) and Enter.
inline void commitRename(ui::MainWindow* main, const QString& text) {
  ui::ItemTreeView* view = main->activeDatabaseWindow()->treeView();
  QVERIFY(view->isEditing());
  auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
  QVERIFY(editor);
  if (!text.isEmpty()) editor->setText(text);
  QTest::keyClick(editor, Qt::Key_Return);
  // The editor commits on its next turn of the event loop.
  QTRY_VERIFY(!view->isEditing());
}

// Closes the active database window through the "Close" command and runs
// the integrity walk on its file.
inline void closeAndCheck(ui::MainWindow* main, ui::DatabaseWindow* form) {
  const QString path = form->path();
  const int before = main->tabs()->count();
  main->action(QStringLiteral("Close"))->trigger();
  QTRY_COMPARE(main->tabs()->count(), before - 1);
  QCOMPARE(qvnbCheck(path), QString());
}

// Each test starts in a fresh main window (main_) with no database open,
// shown and active, and closes it at its end; the data folders are
// prepared once.
class MainWindowTestCase : public WindowTestCase {
 protected:
  void setUpTestCase() override { ui::prepareDataFolders(); }
  void setUp() override {
    main_ = showMainWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
  }
  void tearDown() override {
    main_->close();
    main_.reset();
  }

  std::unique_ptr<ui::MainWindow> main_;
};

}  // namespace testing_ui

#endif  // QV_TESTS_UI_SUPPORT_MAIN_WINDOW_STEPS_H_
