// search_window_test.cc
//
// Searching from the main window as a user does: the dialog takes a text,
// the search runs, the results window lists the hits in tree order, and a
// click on a hit selects its item. Without a selected item the command
// beeps.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "core/search/search_history.h"
#include "core/util/data_folders.h"
#include "ui/shell/main_window.h"
#include "ui/support/main_window_steps.h"
#include "ui/window/database_window.h"
#include "ui/window/search_dialog.h"
#include "ui/window/search_results_window.h"

using testing_ui::findNode;

namespace {

// Returns the first visible search results window among the top-level widgets, or null; hidden
// results windows are skipped, so the QTRY_VERIFY below polls until one is shown.
ui::SearchResultsWindow* resultsWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* results = qobject_cast<ui::SearchResultsWindow*>(w); results && results->isVisible()) {
      return results;
    }
  }
  return nullptr;
}

}  // namespace

class SearchWindowTest : public testing_ui::MainWindowTestCase {
  Q_OBJECT

 private slots:
  void searchListsHitsAndSelectsTheClickedOne() {
    const QString path = QDir::homePath() + QStringLiteral("/search.qvnb");
    // QFile::copy does not overwrite an existing file, so a copy left over from an earlier run is
    // removed first.
    QFile::remove(path);
    QVERIFY(QFile::copy(qEnvironmentVariable("QV_BINARY_DIR") + QStringLiteral("/data/sample.qvnb"),
                        path));
    // Gives the owner read and write access to the copy, whatever the sample's permissions were.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ui::DatabaseWindow* form = testing_ui::openDatabase(main_.get(), path);
    QVERIFY(form);

    // No selected item: a beep, no dialog.
    form->selectNode(nullptr);
    // With no item selected the command only beeps, and the feedback recorder counts that beep.
    main_->action(QStringLiteral("SearchDatabase"))->trigger();
    QCOMPARE(feedback_->count(QStringLiteral("beep")), 1);

    form->selectNode(findNode(form, "Welcome to Quillvane"));
    driver_->expectDialog(
        QStringLiteral("SearchDialog"),
        [](QDialog* d) {
          auto* dialog = static_cast<ui::SearchDialog*>(d);
          QVERIFY(dialog->option(QStringLiteral("Item Content"))->isChecked());
          // The upper-case text still finds the "Garden" titles, so a match does not depend on
          // letter case.
          dialog->textBox()->setEditText(QStringLiteral("GARDEN"));
          dialog->searchButton()->click();
        },
        false);
    main_->action(QStringLiteral("SearchDatabase"))->trigger();
    QTRY_VERIFY(driver_->idle());
    ui::SearchResultsWindow* results = nullptr;
    // The assignment sits inside the polled check, so results holds the window once it appears.
    QTRY_VERIFY((results = resultsWindow()));
    QCOMPARE(results->windowTitle(), QStringLiteral("Search Results"));
    QStringList titles;
    for (int i = 0; i < results->list()->count(); ++i) titles << results->list()->item(i)->text();
    QCOMPARE(titles, (QStringList{QStringLiteral("Garden plan"), QStringLiteral("Garden planner page")}));

    QListWidget* list = results->list();
    // Clicks the centre of the second hit, as the mouse does, and its item becomes the selected
    // one.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    QTRY_COMPARE(form->selectedNode(), findNode(form, "Garden planner page"));

    // The searched text is written to the history file, and the newest entry comes first.
    const auto history = core::search::ReadSearchHistory(core::util::AppDataPath() +
                                                         core::search::kSearchHistoryFile);
    QVERIFY(!history.empty());
    QCOMPARE(history.front(), std::string("GARDEN"));
    results->close();
  }
};

QTEST_MAIN(SearchWindowTest)
#include "search_window_test.moc"
