// settings_dialog_test.cc
//
// The options dialog writes what each page's save button covers: the
// General page leaves an untouched interval alone and stores a cleared one
// as 0, the backup folder is made when none is set, and the Outline Tree
// page applies its colours to every open database window.

#include "ui/shell/settings_dialog.h"

#include <QLineEdit>
#include <QTest>

#include "core/util/data_folders.h"
#include "core/util/interface_settings.h"
#include "core/util/settings.h"
#include "ui/shell/main_window.h"
#include "ui/shell/startup.h"
#include "ui/window/item_tree_view.h"
#include "ui/window/database_window.h"
#include "ui/support/ui_test_support.h"

using ui::SettingsDialog;

// Cases share the stored settings through core::util, so the general and database-folder cases put
// back what they change before ending. The files and folders used come from home_, given by
// PrivateHome.
class SettingsDialogTest : public QObject, public testing_ui::PrivateHome {
  Q_OBJECT

 private slots:
  // Runs once, before the first case.
  void initTestCase() { ui::prepareDataFolders(); }

  void generalPageKeepsAnUntouchedIntervalAndStoresACleared() {
    testing_ui::Feedback feedback;
    // The interval and the empty backup path are set before the dialog is built, because building
    // it is what fills in a missing backup path.
    core::util::SetAutoSaveTime(7);
    core::util::SetBackupPath("");
    SettingsDialog form(nullptr);
    // Opening made the default backup folder.
    const QString backup =
        QString::fromStdString(core::util::MyDataPath()) + QStringLiteral("backup/");
    QCOMPARE(QString::fromStdString(core::util::BackupPath()), backup);
    QVERIFY(QFileInfo(backup).isDir());

    // Changes to the page reach the stored settings only at saveGeneral; setGeneralOptions alone
    // changes nothing stored.
    ui::GeneralOptions options = form.generalOptions();
    QVERIFY(options.askSaveItem);
    options.autoBackup = true;
    options.askSaveItem = false;  // the leaving question turned off here too
    form.setGeneralOptions(options);
    form.saveGeneral();
    QVERIFY(core::util::AutoBackup());
    QVERIFY(!core::util::AskSaveItem());
    // Restored so later cases find the leaving question on again.
    core::util::SetAskSaveItem(true);
    // The interval field was never edited, so saving keeps the 7 set before opening.
    QCOMPARE(core::util::AutoSaveTime(), 7);
    // Each successful save gives one "done.wav", which makes the count a check that the save went
    // through once.
    QCOMPARE(feedback.count(QStringLiteral("done.wav")), 1);

    auto* interval = form.findChild<QLineEdit*>(QStringLiteral("edAutoSaveTime"));
    interval->setFocus();
    interval->selectAll();
    // Backspace over the selection empties the field. The "x" typed next is refused, so the field
    // stays empty, and saving then writes 0 both into the field and into the setting.
    QTest::keyClick(interval, Qt::Key_Backspace);
    QTest::keyClicks(interval, QStringLiteral("x"));  // only digits get in
    form.saveGeneral();
    QCOMPARE(interval->text(), QStringLiteral("0"));
    QCOMPARE(core::util::AutoSaveTime(), 0);
    // Put back for the cases that follow.
    core::util::SetAutoBackup(false);
  }

  void databaseFolderMustExist() {
    testing_ui::Feedback feedback;
    const std::string before = core::util::AppDataPathSetting();
    SettingsDialog form(nullptr);
    // This path under home_ was never created, so the choice is refused with one beep and the
    // stored setting stays as it was.
    form.chooseDatabaseFolder(home_.file(QStringLiteral("missing")));
    QCOMPARE(feedback.count(QStringLiteral("beep")), 1);
    QCOMPARE(core::util::AppDataPathSetting(), before);
    // The home root does exist, so it is stored as given.
    form.chooseDatabaseFolder(home_.root());
    QCOMPARE(QString::fromStdString(core::util::AppDataPathSetting()), home_.root());
    core::util::SetAppDataPathSetting(before);
  }

  void editorPageStoresTheDefaultTextFormat() {
    testing_ui::Feedback feedback;
    SettingsDialog form(nullptr);
    ui::EditorOptions options = form.editorOptions();
    // The page starts from the stored allowed extensions.
    QCOMPARE(options.allowExt, QString::fromStdString(core::util::AllowExt()));
    options.font = QFont(QStringLiteral("DejaVu Serif"), 12);
    options.fontColor = QColor(0xC0, 0x10, 0x20);
    options.wordWrap = false;
    form.setEditorOptions(options);
    form.saveEditor();
    // The colour is compared after conversion to the stored form, with the same three components.
    QCOMPARE(core::util::EdFontColor(), core::util::RgbColor(0xC0, 0x10, 0x20));
    QCOMPARE(core::util::EdFontSize(), 12);
    QCOMPARE(core::util::EdFontName(), std::string("DejaVu Serif"));
    QVERIFY(!core::util::WordWrap());
    QCOMPARE(feedback.count(QStringLiteral("done.wav")), 1);
  }

  void outlinePageAppliesToOpenWindows() {
    // Any dialog nobody asked for lands in driver.unexpected, which is checked empty at the end.
    testing_ui::ModalDriver driver;
    ui::MainWindow main(ui::StartupState{}, QString());
    QVERIFY(main.openDatabasePath(home_.file(QStringLiteral("Look.qvnb"))));
    // saveOutline stores the colours and passes them through this callback, and main then repaints
    // each open database window's tree.
    SettingsDialog form([&](const QColor& background, const QString& font, const QColor& text) {
      main.applyOutlineAppearance(background, font, text);
    });
    ui::OutlineOptions options = form.outlineOptions();
    options.background = QColor(0x10, 0x20, 0x30);
    options.fontColor = QColor(0xF0, 0xE0, 0xD0);
    form.setOutlineOptions(options);
    form.saveOutline();
    QCOMPARE(core::util::TvColor(), core::util::RgbColor(0x10, 0x20, 0x30));
    QCOMPARE(core::util::TvFontColor(), core::util::RgbColor(0xF0, 0xE0, 0xD0));
    // The tree view palette shows the stored background as Base and the font colour as Text.
    const QPalette palette = main.activeDatabaseWindow()->treeView()->palette();
    QCOMPARE(palette.color(QPalette::Base), QColor(0x10, 0x20, 0x30));
    QCOMPARE(palette.color(QPalette::Text), QColor(0xF0, 0xE0, 0xD0));
    main.closeAll();
    QVERIFY(driver.unexpected.isEmpty());
  }

 private:
};

QTEST_MAIN(SettingsDialogTest)
#include "settings_dialog_test.moc"
