// main_window_test.cc
//
// The main window and start-up: the first start (default settings, the
// file association, the sample opened once by the deferred open), the
// deferred commands and the auto-save tick, the checks of opening a path,
// the recent-files list, the exit sequence, the clipboard monitor and the
// "Create Database" dialog's name rules.

#include "ui/shell/main_window.h"

#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include "core/database/item_operations.h"
#include "core/platform/exclusive_file.h"
#include "core/platform/registry.h"
#include "core/util/data_folders.h"
#include "core/util/recent_files.h"
#include "core/util/settings.h"
#include "core/util/settings_keys.h"
#include "ui/shell/auto_save.h"
#include "ui/shell/clipboard_monitor.h"
#include "ui/shell/deferred_commands.h"
#include "ui/shell/new_database_dialog.h"
#include "ui/shell/startup.h"
#include "ui/window/database_window.h"
#include "ui/support/ui_test_support.h"
#include "ui/support/window_test_case.h"

using ui::MainWindow;

class MainWindowTest : public testing_ui::WindowTestCase {
  Q_OBJECT

 protected:
  void setUpTestCase() override {
    // The installed data folder holds the sample database the build made.
    QDir().mkpath(home_.file(QStringLiteral("installed")));
    QVERIFY(QFile::copy(qEnvironmentVariable("QV_BINARY_DIR") + QStringLiteral("/data/sample.qvnb"),
                        home_.file(QStringLiteral("installed/sample.qvnb"))));
    qputenv("QV_DATA_DIR", home_.file(QStringLiteral("installed")).toUtf8());
  }

  void setUp() override {
    // No last file: a start would open the previous test's database a
    // moment later, in the middle of this test.
    core::util::SetLastFile("");
  }

  void tearDown() override {
    if (main_) main_->close();
    main_.reset();
  }

 private slots:
  // Runs first: the home is new.
  void firstStartWritesDefaultsAndOpensTheSampleOnce() {
    const ui::StartupState first = ui::prepareDataFolders();
    QVERIFY(first.firstStart);
    QVERIFY(first.openSample);
    core::platform::Registry registry;
    QCOMPARE(registry.ReadString(core::util::kNormalKey, "AllowExt"),
             std::string(core::util::kDefaultAllowExt));
    QCOMPARE(registry.ReadInteger(core::util::kInterfaceKey, "edFontSize"), 9);
    const QString shared = QString::fromStdString(core::util::AppDataPath());
    for (const char* name : {"sample.qvnb", "imgs.lst", "imgs.txt"}) {
      QVERIFY2(QFile::exists(shared + QString::fromLatin1(name)), name);
    }
    QVERIFY(QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") +
                          QStringLiteral("/applications/quillvane-qvnb.desktop")));

    start(first);
    // The sample opens a moment after the window shows, once.
    QCOMPARE(main_->deferredCommands()->pending(),
             QStringList{QStringLiteral("open ") + shared + QStringLiteral("sample.qvnb")});
    QCOMPARE(main_->tabs()->count(), 0);
    QTRY_COMPARE(main_->tabs()->count(), 1);
    QCOMPARE(main_->tabs()->tabText(0), QStringLiteral("sample"));
    QVERIFY(main_->deferredCommands()->pending().isEmpty());
    QVERIFY(main_->autoSave()->isActive());
    // The seeded sample is a database of its own: it shows the sample's tree.
    QVERIFY(main_->activeDatabaseWindow()->session().tree().size() > 2);

    QVERIFY(!ui::prepareDataFolders().firstStart);
  }

  void withoutAStartFileNothingIsOpened() {
    core::util::SetLastFile("");
    start(ui::prepareDataFolders());
    QVERIFY(main_->deferredCommands()->pending().isEmpty());
    QVERIFY(main_->autoSave()->isActive());
    main_->deferredCommands()->runDue();
    QCOMPARE(main_->autoSave()->minutes(), 0);
    QCOMPARE(main_->tabs()->count(), 0);
  }

  void minuteTickSavesTheActiveDatabaseEveryAutoSaveTime() {
    start(ui::prepareDataFolders());
    QVERIFY(main_->openDatabasePath(home_.file(QStringLiteral("Auto.qvnb"))));
    ui::DatabaseWindow* form = main_->activeDatabaseWindow();
    form->changeTree(
        [&] { form->editor()->CreateItemWithContent(nullptr, "note", ".txt", "text"); });
    QVERIFY(form->treeChanged());
    core::util::SetAutoSaveTime(2);
    main_->autoSave()->tick();
    QVERIFY(form->treeChanged());  // one minute: not yet
    main_->autoSave()->tick();
    QCOMPARE(main_->autoSave()->minutes(), 2);
    QVERIFY(!form->treeChanged());
    core::util::SetAutoSaveTime(0);
  }

  void deferredCloseClosesTheActiveWindowAndShowsTheFirstTab() {
    start(ui::prepareDataFolders());
    QVERIFY(main_->openDatabasePath(home_.file(QStringLiteral("One.qvnb"))));
    QVERIFY(main_->openDatabasePath(home_.file(QStringLiteral("Two.qvnb"))));
    QCOMPARE(main_->activeDatabaseWindow()->fileTitle(), QStringLiteral("Two"));
    main_->action(QStringLiteral("Close"))->trigger();
    // Closed a moment later, once the command has returned.
    QCOMPARE(main_->deferredCommands()->pending(), QStringList{QStringLiteral("close")});
    QCOMPARE(main_->tabs()->count(), 2);
    QTRY_COMPARE(main_->tabs()->count(), 1);
    QCOMPARE(main_->activeDatabaseWindow()->fileTitle(), QStringLiteral("One"));
    QVERIFY(main_->tabs()->isVisible());
    main_->action(QStringLiteral("Close"))->trigger();
    QTRY_COMPARE(main_->tabs()->count(), 0);
    QVERIFY(!main_->tabs()->isVisible());
    QVERIFY(!main_->activeDatabaseWindow());
    main_->action(QStringLiteral("Close"))->trigger();  // nothing to close
    QCOMPARE(feedback_->count(QStringLiteral("beep")), 1);
  }

  void deferredCommandsWaitWhileAQuestionIsOpenThenRunOnceInOrder() {
    start(ui::prepareDataFolders());
    QVERIFY(main_->openDatabasePath(home_.file(QStringLiteral("Asked.qvnb"))));
    QStringList ran;
    main_->action(QStringLiteral("Close"))->trigger();
    main_->defer(QStringLiteral("note"), [&] { ran << QStringLiteral("note"); });
    int tabsWhileAsked = -1;
    QStringList pendingWhileAsked;
    driver_->expect([&](QWidget* box) {
      // A turn of the queue and a minute tick arrive while the question is
      // open: both wait.
      main_->deferredCommands()->runDue();
      main_->autoSave()->tick();
      tabsWhileAsked = main_->tabs()->count();
      pendingWhileAsked = main_->deferredCommands()->pending();
      static_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
    });
    ui::askYesNo(QStringLiteral("Still there?"));
    QCOMPARE(tabsWhileAsked, 1);
    QCOMPARE(pendingWhileAsked, QStringList({"close", "note"}));
    QCOMPARE(main_->autoSave()->minutes(), 0);
    QTRY_COMPARE(ran, QStringList{QStringLiteral("note")});
    QCOMPARE(main_->tabs()->count(), 0);
    QTest::qWait(100);
    QCOMPARE(ran, QStringList{QStringLiteral("note")});
    QVERIFY(main_->deferredCommands()->pending().isEmpty());
  }

  void openingRefusesASecondFileOfTheSameNameAndAHeldFile() {
    start(ui::prepareDataFolders());
    QDir().mkpath(home_.file(QStringLiteral("a")));
    QDir().mkpath(home_.file(QStringLiteral("b")));
    QVERIFY(main_->openDatabasePath(home_.file(QStringLiteral("a/Notes.qvnb"))));
    driver_->expectMessage();
    QVERIFY(!main_->openDatabasePath(home_.file(QStringLiteral("b/notes.qvnb"))));
    QCOMPARE(driver_->messages.last(),
             QStringLiteral("You cannot open a file with the same name as another open file."));

    // Another program holds a database.
    QVERIFY(main_->openDatabasePath(home_.file(QStringLiteral("Held.qvnb"))));
    main_->closeAll();
    core::platform::ExclusiveFile holder;
    QVERIFY(holder.Open(home_.file(QStringLiteral("Held.qvnb")).toStdString(),
                        core::platform::ExclusiveFile::Mode::kOpenExisting));
    driver_->expectMessage();
    QVERIFY(!main_->openDatabasePath(home_.file(QStringLiteral("Held.qvnb"))));
    QCOMPARE(driver_->messages.last(), QStringLiteral("File has been opened."));
    QCOMPARE(main_->tabs()->count(), 0);
  }

  void recentFilesListNewestFirstAndDropMissingFiles() {
    core::util::ClearRecentFiles();
    core::util::SetLastFile("");
    start(ui::prepareDataFolders());
    for (const char* name : {"R1.qvnb", "R2.qvnb", "R3.qvnb"}) {
      QVERIFY(main_->openDatabasePath(home_.file(QString::fromLatin1(name))));
    }
    main_->closeAll();
    const QList<QAction*> items = main_->recentMenu()->actions();
    auto shown = [&] {
      QStringList titles;
      for (QAction* a : items) {
        if (a->objectName().contains(QRegularExpression(QStringLiteral("^Recent\\d$"))) &&
            a->isVisible()) {
          titles << QFileInfo(a->text()).fileName();
        }
      }
      return titles;
    };
    QCOMPARE(shown(), QStringList({"R3.qvnb", "R2.qvnb", "R1.qvnb"}));

    // A missing file is dropped when chosen; the others keep their order.
    QVERIFY(QFile::remove(home_.file(QStringLiteral("R2.qvnb"))));
    main_->findChild<QAction*>(QStringLiteral("Recent1"))->trigger();
    QCOMPARE(shown(), QStringList({"R3.qvnb", "R1.qvnb"}));
    QCOMPARE(main_->tabs()->count(), 0);
    main_->findChild<QAction*>(QStringLiteral("Recent1"))->trigger();
    QCOMPARE(main_->tabs()->tabText(0), QStringLiteral("R1"));
    QCOMPARE(shown(), QStringList({"R1.qvnb", "R3.qvnb"}));
  }

  void exitClearsTheLastFileOnlyWithoutOpenDatabases() {
    start(ui::prepareDataFolders());
    QVERIFY(main_->openDatabasePath(home_.file(QStringLiteral("Last.qvnb"))));
    QCOMPARE(QString::fromStdString(core::util::LastFile()),
             home_.file(QStringLiteral("Last.qvnb")));
    main_->close();
    QCOMPARE(QString::fromStdString(core::util::LastFile()),
             home_.file(QStringLiteral("Last.qvnb")));
    QCOMPARE(main_->tabs()->count(), 0);
    // The next start opens it again; exiting with nothing open forgets it.
    start(ui::prepareDataFolders());
    QTRY_COMPARE(main_->tabs()->count(), 1);
    main_->closeAll();
    main_->close();
    QVERIFY(core::util::LastFile().empty());
  }

  void clipboardMonitorNeedsADatabaseAndOffersThePasteMenu() {
    start(ui::prepareDataFolders());
    QAction* monitor = main_->action(QStringLiteral("ClipboardMonitor"));
    monitor->trigger();
    QVERIFY(!main_->clipboardMonitor()->isOn());
    QVERIFY(!monitor->isChecked());
    QCOMPARE(feedback_->count(QStringLiteral("beep")), 1);

    QVERIFY(main_->openDatabasePath(home_.file(QStringLiteral("Clip.qvnb"))));
    monitor->trigger();
    QVERIFY(main_->clipboardMonitor()->isOn());
    QVERIFY(monitor->isChecked());
    QApplication::clipboard()->setText(QStringLiteral("a line of text"));
    QMenu* paste = main_->clipboardMonitor()->pasteMenu();
    QTRY_VERIFY(paste->isVisible());
    paste->hide();
    monitor->trigger();
    QVERIFY(!main_->clipboardMonitor()->isOn());
  }

  void createDatabaseDialogChecksTheName() {
    ui::NewDatabaseDialog form;
    auto* name = form.findChild<QLineEdit*>(QStringLiteral("EditFileName"));
    auto* create = form.findChild<QPushButton*>(QStringLiteral("btCreate"));
    QVERIFY(!form.findChild<QPushButton*>(QStringLiteral("btBrowse"))->isEnabled());
    name->setText(QStringLiteral("x"));
    driver_->expectMessage();
    create->click();
    QTRY_VERIFY(driver_->idle());
    QCOMPARE(driver_->messages.last(),
             QStringLiteral("The new file name must be at least two characters long."));
    QVERIFY(form.path().isEmpty());

    // With a folder of one's own, the length rule is on the folder.
    form.setSpecifiedPath(true);
    form.setFolder(home_.root());
    create->click();
    QCOMPARE(form.path(), home_.file(QStringLiteral("x.qvnb")));

    // An existing file: the overwrite question.
    QFile existing(home_.file(QStringLiteral("Kept.QVNB")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    ui::NewDatabaseDialog again;
    again.setSpecifiedPath(true);
    again.setFolder(home_.root());
    again.setFileName(QStringLiteral("Kept.QVNB"));
    driver_->expectMessage(QMessageBox::No);
    again.findChild<QPushButton*>(QStringLiteral("btCreate"))->click();
    QTRY_VERIFY(driver_->idle());
    QCOMPARE(driver_->messages.last(),
             QStringLiteral("File already exists. Would you like to overwrite it?"));
    QVERIFY(again.path().isEmpty());
    QVERIFY(QFile::exists(home_.file(QStringLiteral("Kept.QVNB"))));
  }

 private:
  void start(const ui::StartupState& state) {
    if (main_) main_->close();
    main_ = std::make_unique<MainWindow>(state, QString());
    main_->show();
    QApplication::setActiveWindow(main_.get());
  }

  std::unique_ptr<MainWindow> main_;
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
