// main_window_test.cc
//
// The main window and start-up: the first start (default settings, the
// file association, the sample opened once by the deferred open), the
// deferred commands and the auto-save tick, the checks of opening a path,
// the recent-files list, the exit sequence, the clipboard monitor and the
// "Create Database" dialog's name rules, the keys and menus (no key used
// twice, a mnemonic on every menu and entry, the user guide naming only keys
// that exist), the window title and the save and exit feedback.

#include "ui/shell/main_window.h"

#include <csignal>

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include "core/database/item_operations.h"
#include "core/search/database_search.h"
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
#include "ui/shell/session_end.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/shell/startup.h"
#include "ui/window/database_window.h"
#include "ui/window/viewer_host.h"
#include "support/scripted_prompter.h"
#include "ui/support/main_window_steps.h"
#include "ui/support/ui_test_support.h"
#include "ui/support/window_test_case.h"

using ui::MainWindow;

namespace {

// The letter after a single "&" of a caption; null when it has none.
QChar mnemonic(const QString& caption) {
  for (int i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) continue;
    if (caption[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return caption[i + 1].toLower();
  }
  return {};
}

// The faults of one menu's entries: an entry without a mnemonic, or a
// mnemonic used twice.
QStringList mnemonicFaults(QMenu* menu) {
  QStringList faults;
  QHash<QChar, QString> used;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || action->text().isEmpty()) continue;
    const QChar key = mnemonic(action->text());
    if (key.isNull()) {
      faults << menu->title() + QStringLiteral(": no mnemonic in ") + action->text();
    } else if (used.contains(key)) {
      faults << menu->title() + QStringLiteral(": ") + action->text() + QStringLiteral(" and ") +
                    used.value(key) + QStringLiteral(" share Alt+") + key;
    } else {
      used.insert(key, action->text());
    }
    if (action->menu()) faults << mnemonicFaults(action->menu());
  }
  return faults;
}

// Receives the URLs the program asks the desktop to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

}  // namespace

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
    // No text field is shown: only the new-item entries take the text.
    QVERIFY(!paste->actions().at(ui::ClipboardMonitor::kAtCaret)->isEnabled());
    QVERIFY(paste->actions().at(ui::ClipboardMonitor::kAsSiblingItem)->isEnabled());
    paste->hide();
    // Blanks offer nothing, and make no item.
    QApplication::clipboard()->setText(QStringLiteral("  \n\t "));
    QTest::qWait(50);
    QVERIFY(!paste->isVisible());
    ui::DatabaseWindow* form = main_->activeDatabaseWindow();
    const size_t items = form->session().tree().size();
    main_->clipboardMonitor()->paste(ui::ClipboardMonitor::kAsSiblingItem);
    QCOMPARE(form->session().tree().size(), items);
    // Text becomes an item titled with its first line, without an editor.
    QApplication::clipboard()->setText(QStringLiteral("\n  First line\nsecond"));
    QTRY_VERIFY(paste->isVisible());
    paste->hide();
    main_->clipboardMonitor()->paste(ui::ClipboardMonitor::kAsSiblingItem);
    QCOMPARE(form->session().tree().size(), items + 1);
    QVERIFY(testing_ui::findNode(form, "First line"));
    monitor->trigger();
    QVERIFY(!main_->clipboardMonitor()->isOn());
  }

  // Paste at the caret, before and after the text serve the text item's
  // editor, and the note when it has the focus.
  void clipboardPastesIntoTheTextFieldShown() {
    start(ui::prepareDataFolders());
    QVERIFY(textItemShown(QStringLiteral("Pasted.qvnb")));
    QTextEdit* edit = main_->activeEditor()->editor();
    edit->setPlainText(QStringLiteral("middle"));
    main_->action(QStringLiteral("ClipboardMonitor"))->trigger();
    QApplication::clipboard()->setText(QStringLiteral("top"));
    QMenu* paste = main_->clipboardMonitor()->pasteMenu();
    QTRY_VERIFY(paste->isVisible());
    QVERIFY(paste->actions().at(ui::ClipboardMonitor::kBeforeText)->isEnabled());
    paste->actions().at(ui::ClipboardMonitor::kBeforeText)->trigger();
    paste->hide();
    QCOMPARE(edit->toPlainText(), QStringLiteral("top\nmiddle"));
    main_->activeDatabaseWindow()->setReadOnly(true);
    QApplication::clipboard()->setText(QStringLiteral("refused"));
    QTRY_VERIFY(paste->isVisible());
    for (int i = ui::ClipboardMonitor::kAtCaret; i <= ui::ClipboardMonitor::kAsChildItem; ++i) {
      QVERIFY(!paste->actions().at(i)->isEnabled());
    }
    paste->hide();
    main_->activeDatabaseWindow()->setReadOnly(false);
    main_->action(QStringLiteral("ClipboardMonitor"))->trigger();
    main_->action(QStringLiteral("Save"))->trigger();
    QVERIFY(!main_->isWindowModified());
  }

  // Every key of the window belongs to one action (two actions on one key
  // do nothing in Qt), the desktop's habits hold, and every menu opens with
  // Alt and a letter of its own.
  void keysAreUniqueAndEveryMenuHasMnemonics() {
    start(ui::prepareDataFolders());
    ui::DatabaseWindow* form = textItemShown(QStringLiteral("Keys.qvnb"));
    QVERIFY(form);
    for (QMenu* menu : main_->menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
      emit menu->aboutToShow();  // the database window's menus fill theirs
    }
    QHash<QString, QString> owner;
    QStringList clashes;
    for (QAction* action : main_->findChildren<QAction*>()) {
      for (const QKeySequence& key : action->shortcuts()) {
        const QString text = key.toString(QKeySequence::PortableText);
        const QString name = action->objectName().isEmpty() ? action->text() : action->objectName();
        if (owner.contains(text) && owner.value(text) != name) {
          clashes << text + QStringLiteral(": ") + owner.value(text) + QStringLiteral(", ") + name;
        }
        owner.insert(text, name);
      }
    }
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));
    const struct {
      const char* key;
      const char* command;
    } habits[] = {{"Ctrl+Q", "Exit"},        {"Ctrl+W", "Close"},         {"F1", "Help"},
                  {"Ctrl+F", "Find"},        {"Ctrl+S", "Save"},          {"Ctrl+PgDown", "NextTab"},
                  {"Ctrl+PgUp", "PreviousTab"}, {"Ctrl+Shift+F", "SearchDatabase"}};
    for (const auto& habit : habits) {
      QCOMPARE(owner.value(QString::fromLatin1(habit.key)), QString::fromLatin1(habit.command));
    }
    QVERIFY(!main_->action(QStringLiteral("AddressBook"))->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+B"))));

    QStringList faults;
    QHash<QChar, QString> menuKeys;
    for (QAction* entry : main_->menuBar()->actions()) {
      const QChar key = mnemonic(entry->text());
      if (key.isNull() || menuKeys.contains(key)) faults << QStringLiteral("menu bar: ") + entry->text();
      menuKeys.insert(key, entry->text());
      if (entry->menu()) faults << mnemonicFaults(entry->menu());
    }
    faults << mnemonicFaults(main_->tabMenu()) << mnemonicFaults(main_->clipboardMonitor()->pasteMenu());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));

    // Ctrl+PgDown moves to the next tab, wrapping around.
    QVERIFY(main_->openDatabasePath(home_.file(QStringLiteral("Second.qvnb"))));
    QCOMPARE(main_->tabs()->currentIndex(), 1);
    main_->action(QStringLiteral("NextTab"))->trigger();
    QCOMPARE(main_->activeDatabaseWindow(), form);
    main_->action(QStringLiteral("PreviousTab"))->trigger();
    QCOMPARE(main_->activeDatabaseWindow()->fileTitle(), QStringLiteral("Second"));
  }

  // The guide's shortcut table names keys the program has, and every key
  // of a working command is in the guide, so neither can drift from the
  // other; F1 opens the installed guide in the desktop's browser.
  void userGuideKeysMatchTheCommandsAndF1OpensIt() {
    start(ui::prepareDataFolders());
    QFile guide(qEnvironmentVariable("QV_SOURCE_DIR") + QStringLiteral("/data/help/index.html"));
    QVERIFY(guide.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(guide.readAll());
    const int from = html.indexOf(QStringLiteral("<table class=\"shortcuts\">"));
    QVERIFY(from >= 0);
    const QString table = html.mid(from, html.indexOf(QStringLiteral("</table>"), from) - from);
    QSet<QString> named;
    const QRegularExpression kbd(QStringLiteral("<kbd>([^<]+)</kbd>"));
    for (auto it = kbd.globalMatch(table); it.hasNext();) named << it.next().captured(1);
    QSet<QString> commandKeys;
    for (QAction* action : main_->findChildren<QAction*>()) {
      if (action->property("unavailable").toBool() || action->shortcut().isEmpty()) continue;
      commandKeys << action->shortcut().toString(QKeySequence::PortableText);
    }
    for (const QString& key : named) QVERIFY2(commandKeys.contains(key), qPrintable(key));
    for (const QString& key : commandKeys) QVERIFY2(named.contains(key), qPrintable(key));

    // Installed beside the program's data.
    const QString installed = home_.file(QStringLiteral("installed/help"));
    QVERIFY(QDir().mkpath(installed));
    QFile::remove(installed + QStringLiteral("/index.html"));
    QVERIFY(guide.copy(installed + QStringLiteral("/index.html")));
    UrlCatcher browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    main_->action(QStringLiteral("Help"))->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(browser.opened,
             QList<QUrl>{QUrl::fromLocalFile(installed + QStringLiteral("/index.html"))});
  }

  void titleShowsTheDatabaseAndItsUnsavedChanges() {
    start(ui::prepareDataFolders());
    QCOMPARE(main_->windowTitle(), QStringLiteral("Quillvane"));
    ui::DatabaseWindow* form = textItemShown(QStringLiteral("Titled.qvnb"));
    QVERIFY(form);
    main_->action(QStringLiteral("Save"))->trigger();
    QCOMPARE(main_->windowTitle(), QStringLiteral("Titled[*] \u2014 Quillvane"));
    QVERIFY(!main_->isWindowModified());
    QCOMPARE(main_->statusBar()->currentMessage(), QStringLiteral("Saved 'Titled'"));

    main_->activeEditor()->editor()->insertPlainText(QStringLiteral("typed"));
    QTRY_VERIFY(main_->isWindowModified());
    main_->action(QStringLiteral("Save"))->trigger();
    QVERIFY(!main_->isWindowModified());
    form->changeTree(
        [&] { form->editor()->CreateItemWithContent(nullptr, "another", ".txt", "text"); });
    QTRY_VERIFY(main_->isWindowModified());

    main_->closeAll();
    QCOMPARE(main_->windowTitle(), QStringLiteral("Quillvane"));
    QVERIFY(!main_->isWindowModified());
    // Closing saved it: opened again, it has nothing unsaved.
    QVERIFY(main_->openDatabasePath(home_.file(QStringLiteral("Titled.qvnb"))));
    QCOMPARE(main_->windowTitle(), QStringLiteral("Titled[*] \u2014 Quillvane"));
    QVERIFY(!main_->isWindowModified());
  }

  void exitWithUnsavedTextAsksAndCanBeCancelled() {
    start(ui::prepareDataFolders());
    QVERIFY(textItemShown(QStringLiteral("Unsaved.qvnb")));
    main_->activeEditor()->editor()->insertPlainText(QStringLiteral("not yet saved"));
    driver_->expectMessage(QMessageBox::Cancel);
    QVERIFY(!main_->close());
    QCOMPARE(driver_->messages.last(),
             QStringLiteral("Save changes to 'Unsaved' before exiting?"));
    QCOMPARE(main_->tabs()->count(), 1);
    QVERIFY(main_->activeEditor()->isModified());

    driver_->expectMessage(QMessageBox::Yes);
    QVERIFY(main_->close());
    QCOMPARE(main_->tabs()->count(), 0);
    QVERIFY(driver_->idle());
  }

  // The end of the session (a termination signal) saves the text being
  // edited and closes every database without a question.
  void terminationSignalSavesEverythingWithoutAsking() {
    start(ui::prepareDataFolders());
    QVERIFY(textItemShown(QStringLiteral("Ending.qvnb")));
    const QString path = main_->activeDatabaseWindow()->path();
    main_->activeEditor()->editor()->insertPlainText(QStringLiteral("kept at logout"));
    ui::SaveOnSessionEnd(main_.get());
    ::raise(SIGTERM);
    QTRY_COMPARE(main_->tabs()->count(), 0);
    QVERIFY(driver_->idle());
    QCOMPARE(testing_ui::qvnbCheck(path), QString());

    core::database::SessionOptions options;
    options.index_dir = core::util::IndexFolder();
    options.password_key = core::util::PasswordKey();
    options.read_only = true;
    testing_support::ScriptedPrompter answers;
    core::database::DatabaseSession session;
    QCOMPARE(session.Open(path.toStdString(), options, answers),
             core::database::OpenStatus::kOpened);
    core::search::SearchOptions search;
    search.text = "kept at logout";
    const auto found = core::search::SearchDatabase(
        session.store(), core::search::WholeTreeScope(session.tree()), search);
    QCOMPARE(found.hits.size(), size_t{1});
    session.Close();
  }

  // A file handed over by a later start opens in a tab, or shows its tab
  // when it is open already.
  void aHandedOverFileOpensOrShowsItsTab() {
    start(ui::prepareDataFolders());
    QVERIFY(main_->openDatabasePath(home_.file(QStringLiteral("Handed.qvnb"))));
    QVERIFY(main_->openDatabasePath(home_.file(QStringLiteral("Beside.qvnb"))));
    QVERIFY(main_->openOrShow(home_.file(QStringLiteral("Handed.qvnb"))));
    QCOMPARE(main_->tabs()->count(), 2);
    QCOMPARE(main_->activeDatabaseWindow()->fileTitle(), QStringLiteral("Handed"));
    main_->closeAll();
    QVERIFY(main_->openOrShow(home_.file(QStringLiteral("Beside.qvnb"))));
    QCOMPARE(main_->tabs()->count(), 1);
  }

  // The shared data folder stays the one the program started with; a new
  // "Database Path:" is used from the next start.
  void aNewDatabasePathWaitsForTheNextStart() {
    ui::prepareDataFolders();
    const std::string started = core::util::AppDataPath();
    const QString other = home_.file(QStringLiteral("elsewhere/"));
    QVERIFY(QDir().mkpath(other));
    QVERIFY(core::util::SetAppDataPath(other.toStdString()));
    QCOMPARE(core::util::AppDataPath(), started);
    ui::prepareDataFolders();  // the next start
    QCOMPARE(QString::fromStdString(core::util::AppDataPath()), other);
    QVERIFY(core::util::SetAppDataPath(started));
    ui::prepareDataFolders();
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

  // Opens (or creates) the database at name in the home with a text item
  // selected, so its editor is shown; the window, or null.
  ui::DatabaseWindow* textItemShown(const QString& name) {
    if (!main_->openDatabasePath(home_.file(name))) return nullptr;
    ui::DatabaseWindow* form = main_->activeDatabaseWindow();
    core::database::TreeNode* node = nullptr;
    form->changeTree(
        [&] { form->editor()->CreateItemWithContent(nullptr, "page", ".rtf", "", &node); });
    if (!node) return nullptr;
    form->selectNode(node);
    if (!QTest::qWaitFor([&] { return main_->activeEditor() != nullptr; })) return nullptr;
    return form;
  }

  std::unique_ptr<MainWindow> main_;
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
