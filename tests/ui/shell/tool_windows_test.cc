// tool_windows_test.cc
//
// The tool windows as a user drives them from the main window: a favourite
// database added and opened, the floating window shown, dragged, closed and
// shown again where it was, yesterday's tree restored from the history
// manager, and an item given a picture of its own from a PNG file.

#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "core/database/history.h"
#include "core/database/item_operations.h"
#include "core/util/data_folders.h"
#include "core/util/favorites.h"
#include "core/util/interface_settings.h"
#include "ui/shell/favorites_dialog.h"
#include "ui/shell/floating_window.h"
#include "ui/shell/main_window.h"
#include "ui/shell/tool_window_commands.h"
#include "ui/support/main_window_steps.h"
#include "ui/window/database_window.h"
#include "ui/window/history_manager_window.h"
#include "ui/window/icon_dialog.h"

using testing_ui::findNode;

namespace {

// Finds a button of the dialog by object name; null when the dialog has none.
QPushButton* button(QWidget* d, const char* name) {
  return d->findChild<QPushButton*>(QLatin1String(name));
}

// Scans the top-level widgets and returns the first visible floating window. A hidden one counts
// as absent, so null means none is shown.
ui::FloatingWindow* floatingWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* f = qobject_cast<ui::FloatingWindow*>(w); f && f->isVisible()) return f;
  }
  return nullptr;
}

}  // namespace

// Each case runs in a fresh main_ with no database open. Dialogs are answered through driver_: the
// handler queued with expectDialog runs inside the dialog the triggered action opens, and
// driver_->idle() is awaited until that has happened.
class ToolWindowsTest : public testing_ui::MainWindowTestCase {
  Q_OBJECT

 private slots:
  void favouriteIsAddedKeptAndOpened() {
    // Opened and closed first so the file exists; the ".gone" path is never created, so addPaths
    // keeps only the one path.
    const QString path = QDir::homePath() + QStringLiteral("/fav.qvnb");
    ui::DatabaseWindow* form = testing_ui::openDatabase(main_.get(), path);
    QVERIFY(form);
    testing_ui::closeAndCheck(main_.get(), form);

    driver_->expectDialog(QStringLiteral("FavoritesDialog"), [path](QDialog* d) {
      // What "Add" does with the files chosen; a missing file is left out.
      static_cast<ui::FavoritesDialog*>(d)->addPaths({path, path + QStringLiteral(".gone")});
      auto* list = d->findChild<QListWidget*>(QStringLiteral("FavoritesList"));
      QCOMPARE(list->count(), 1);
      QCOMPARE(list->currentItem()->text(), path);
      button(d, "btOpen")->click();
    });
    main_->action(QStringLiteral("OpenFavorite"))->trigger();
    QTRY_VERIFY(driver_->idle());
    QVERIFY(main_->activeDatabaseWindow());
    QCOMPARE(main_->activeDatabaseWindow()->path(), path);
    // Kept for the next opening.
    QCOMPARE(core::util::Favorites(), std::vector<std::string>{path.toStdString()});
    testing_ui::closeAndCheck(main_.get(), main_->activeDatabaseWindow());
    // Cleared so later cases start with no favourites.
    core::util::SetFavorites({});
  }

  void floatingWindowRemembersWhereItWasDragged() {
    // Shown at start ("FloatForm" is on unless turned off).
    QVERIFY(floatingWindow());
    QVERIFY(main_->action(QStringLiteral("FloatingWindow"))->isEnabled());
    // The same action hides the shown window and clears the stored FloatForm flag.
    main_->action(QStringLiteral("FloatingWindow"))->trigger();
    QTRY_VERIFY(!floatingWindow());
    QVERIFY(!core::util::FloatForm());

    // The position is stored while the window is hidden, so the next showing places it at (300,
    // 200).
    core::util::SetFloatLeft(300);
    core::util::SetFloatTop(200);
    main_->action(QStringLiteral("FloatingWindow"))->trigger();
    ui::FloatingWindow* f = floatingWindow();
    QVERIFY(f);
    QVERIFY(core::util::FloatForm());
    QVERIFY(f->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(f->pos(), QPoint(300, 200));

    // Pressing at (5, 5) and releasing at (25, 15) drags by (20, 10). The window goes from (300,
    // 200) to (320, 210), and the new place is stored.
    QTest::mousePress(f, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(f, QPoint(25, 15));
    QTest::mouseRelease(f, Qt::LeftButton, {}, QPoint(25, 15));
    QTRY_COMPARE(f->pos(), QPoint(320, 210));
    QCOMPARE(core::util::FloatLeft(), 320);
    QCOMPARE(core::util::FloatTop(), 210);

    // A right click gives the Tools menu.
    QTest::mousePress(f, Qt::RightButton, {}, QPoint(5, 5));
    auto* tools = main_->findChild<QMenu*>(QStringLiteral("mnTools"));
    QTRY_VERIFY(tools->isVisible());
    tools->close();
    f->close();
    QTRY_VERIFY(!floatingWindow());
  }

  void yesterdaysTreeIsRestoredFromTheHistory() {
    const QString path = QDir::homePath() + QStringLiteral("/history.qvnb");
    // Removed so the database starts empty and its history holds only the snapshot from the
    // closing below.
    QFile::remove(path);
    ui::DatabaseWindow* form = testing_ui::openDatabase(main_.get(), path);
    QVERIFY(form);
    form->changeTree([&] {
      form->editor()->CreateItemWithContent(nullptr, "Kept", ".txt", "kept");
      form->editor()->CreateItemWithContent(nullptr, "Gone", ".txt", "the text of yesterday");
    });
    testing_ui::closeAndCheck(main_.get(), form);  // closing takes the snapshot

    form = testing_ui::openDatabase(main_.get(), path);
    QVERIFY(form);
    form->changeTree([&] {
      // kConfirmed deletes without asking.
      form->editor()->Delete(findNode(form, "Gone"), core::database::Confirmation::kConfirmed);
    });
    QVERIFY(!findNode(form, "Gone"));

    driver_->expectDialog(QStringLiteral("HistoryManagerWindow"), [this](QDialog* d) {
      auto* w = static_cast<ui::HistoryManagerWindow*>(d);
      QVERIFY(w->manager().is_open());  // the active database's history
      // One entry, the snapshot taken at the first closing.
      QCOMPARE(w->historyList()->topLevelItemCount(), 1);
      w->historyList()->setCurrentItem(w->historyList()->topLevelItem(0));
      // "Gone" is marked as no longer in the current tree.
      QTreeWidgetItem* gone = nullptr;
      for (QTreeWidgetItemIterator it(w->snapshotTree()); *it; ++it) {
        if ((*it)->text(0) == QLatin1String("Gone")) gone = *it;
      }
      QVERIFY(gone);
      // nodeOf gives the snapshot node behind a list item; kAbsentIcon marks a node that the
      // current tree lacks.
      QCOMPARE(ui::HistoryManagerWindow::nodeOf(gone)->icon_index, core::database::kAbsentIcon);
      w->snapshotTree()->setCurrentItem(gone);
      QVERIFY(w->infoText().startsWith(QLatin1String("Name: Gone    Type: .txt")));
      // Yesterday's whole tree dragged onto the current one, then applied.
      w->dropSnapshot(0);
      // Answers with Yes the question that apply asks.
      driver_->expectMessage(QMessageBox::Yes);
      QVERIFY(w->apply());
      w->accept();
    });
    main_->action(QStringLiteral("HistoryManager"))->trigger();
    QTRY_VERIFY(driver_->idle());
    core::database::TreeNode* restored = findNode(form, "Gone");
    QVERIFY(restored);
    std::string text;
    // The restored node's offset leads to its record, and reading its content shows that the text
    // came back along with the title.
    auto record = form->session().store().ReadItemRecord(restored->offset);
    QVERIFY(record);
    form->session().store().ReadContent(*record, &text, true);
    QCOMPARE(QString::fromStdString(text), QStringLiteral("the text of yesterday"));
    testing_ui::closeAndCheck(main_.get(), form);
  }

  void itemGetsAPictureFromAPngFile() {
    const QString path = QDir::homePath() + QStringLiteral("/icons.qvnb");
    // Removed so the database starts empty.
    QFile::remove(path);
    ui::DatabaseWindow* form = testing_ui::openDatabase(main_.get(), path);
    QVERIFY(form);
    form->changeTree([&] { form->editor()->CreateItemWithContent(nullptr, "Starred", ".txt", "x"); });
    form->selectNode(findNode(form, "Starred"));
    QImage star(16, 16, QImage::Format_ARGB32);
    star.fill(Qt::yellow);
    const QString png = QDir::homePath() + QStringLiteral("/sunflower.png");
    QVERIFY(star.save(png));
    QImage big(32, 32, QImage::Format_ARGB32);
    big.fill(Qt::red);
    const QString bigPng = QDir::homePath() + QStringLiteral("/big.png");
    QVERIFY(big.save(bigPng));
    // The picture added next takes this index and is listed as "<index>-sunflower".
    const int before = main_->iconLibrary().itemCount();

    QString namesPath;
    driver_->expectDialog(QStringLiteral("IconDialog"), [&, this](QDialog* d) {
      auto* dialog = static_cast<ui::IconDialog*>(d);
      namesPath = dialog->namesPath();
      // A picture of another size is refused, the PNG taken.
      driver_->expectMessage();
      QCOMPARE(dialog->addPictures({bigPng, png}), 1);
      QCOMPARE(dialog->list()->count(), before + 1);
      QCOMPARE(dialog->list()->currentItem()->text(), QStringLiteral("%1-sunflower").arg(before));
      QVERIFY(button(d, "btSave")->isEnabled());
      // The current item is "Starred", selected before the dialog opened.
      dialog->applyIcon(core::window::IconTarget::kCurrentItem);
      button(d, "btClose")->click();
    });
    main_->action(QStringLiteral("CustomizeIcon"))->trigger();
    QTRY_VERIFY(driver_->idle());
    QCOMPARE(driver_->messages, QStringList{QStringLiteral("Invalid 16X16 bitmap")});

    core::database::TreeNode* node = findNode(form, "Starred");
    QCOMPARE(form->recordOf(*node)->icon_index(), before);
    // Closing the dialog kept the change: library and names file.
    QVERIFY(!main_->iconLibrary().changed());
    ui::IconLibrary reread;
    reread.load();
    QCOMPARE(reread.itemImage(before).pixelColor(3, 3), QColor(Qt::yellow));
    QFile names(namesPath);
    QVERIFY(names.open(QIODevice::ReadOnly));
    // The names file gets the new entry's name at its end.
    QVERIFY(names.readAll().endsWith(",sunflower,"));
    testing_ui::closeAndCheck(main_.get(), form);
  }
};

QTEST_MAIN(ToolWindowsTest)
#include "tool_windows_test.moc"
