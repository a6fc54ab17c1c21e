// window_lists_test.cc
//
// The database window's lists driven as a user drives them, inside the
// real main window: attaching two files, renaming one in place and saving
// it out; bookmarking an item and jumping back to it from the bookmark
// page; relating items through the item picker; creating a category in the
// categories dialog, dropping an item on it and reaching the item from the
// categories page. Each test checks, once the file is closed, that
// "qvnb check" finds it clean.

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/util/files.h"
#include "ui/shell/main_window.h"
#include "ui/shell/startup.h"
#include "ui/window/attachment_list.h"
#include "ui/window/bookmark_page.h"
#include "ui/window/category_page.h"
#include "ui/window/item_picker_dialog.h"
#include "ui/window/item_tree_model.h"
#include "ui/window/item_tree_view.h"
#include "ui/window/left_bottom_pane.h"
#include "ui/window/related_page.h"
#include "ui/window/database_window.h"
#include "ui/window/tree_commands.h"
#include "ui/support/main_window_steps.h"
#include "ui/support/ui_test_support.h"
#include "ui/window/window_lists.h"

using core::database::TreeNode;
using testing_ui::findNode;
using ui::LeftBottomPane;
using ui::DatabaseWindow;
using ui::MainWindow;

namespace {

// Clicks row of a list tree as the mouse does.
void clickRow(QTreeWidget* tree, int row) {
  QTreeWidgetItem* item = tree->topLevelItem(row);
  QVERIFY(item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// True when row of the list is drawn with text: some pixels of its first
// cell differ clearly from the list's background. REQUIRES: the row is not
// selected (its highlight would count as text).
bool rowShowsText(QTreeWidget* tree, int row) {
  const QRect cell = tree->visualItemRect(tree->topLevelItem(row));
  const QImage shot = tree->viewport()->grab(cell).toImage();
  const QColor base = tree->palette().color(QPalette::Base);
  int differing = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < std::min(shot.width(), 120); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (std::abs(c.lightness() - base.lightness()) > 80) ++differing;
    }
  }
  return differing > 10;
}

// The five columns of the attachment list's first row.
QStringList firstRowTexts(ui::AttachmentListView* view) {
  QStringList texts;
  QTreeWidgetItem* row = view->listView()->topLevelItem(0);
  for (int column = 0; row && column < 5; ++column) texts << row->text(column);
  return texts;
}

QStringList rowTitles(QTreeWidget* tree) {
  QStringList out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(0);
  return out;
}

}  // namespace

class WindowListsTest : public testing_ui::MainWindowTestCase {
  Q_OBJECT

 private slots:
  void attachRenameAndSaveOut() {
    DatabaseWindow* form = open(QStringLiteral("attach.qvnb"));
    TreeNode* holder = addItem(form, nullptr, "Holder");
    TreeNode* other = addItem(form, nullptr, "Other");
    ui::AttachmentListView* view = lists_->attachmentView();
    form->selectNode(holder);
    QVERIFY(view->isHidden());

    const QString first = home_.file(QStringLiteral("first.txt"));
    const QString second = home_.file(QStringLiteral("second.bin"));
    const std::string secondBytes = std::string(3000, 'x') + "tail";
    QVERIFY(core::util::StringToFile("first file", first.toStdString()));
    QVERIFY(core::util::StringToFile(secondBytes, second.toStdString()));
    view->addFiles({first, second});
    QVERIFY(!view->isHidden());
    QCOMPARE(rowTitles(view->listView()), (QStringList{"first", "second"}));
    QCOMPARE(view->listView()->topLevelItem(1)->text(1), QStringLiteral(".bin"));

    // Rename the second in place.
    QApplication::setActiveWindow(main_.get());
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    view->listView()->setCurrentItem(view->listView()->topLevelItem(1));
    view->renameAttachment();
    QLineEdit* editor = nullptr;
    QTRY_VERIFY((editor = view->listView()->viewport()->findChild<QLineEdit*>()) != nullptr);
    editor->setText(QStringLiteral("renamed"));
    // Moving to another row ends the editing and keeps the typed name.
    view->listView()->setCurrentItem(view->listView()->topLevelItem(0));
    QCOMPARE(view->list().rows()[1].name, std::string("renamed"));
    QVERIFY(view->list().changed());

    // Save it out as proposed (display name + type, in the remembered
    // folder) and compare the bytes.
    QVERIFY(core::util::RememberFolder(first.toStdString()));
    view->listView()->setCurrentItem(view->listView()->topLevelItem(1));
    QString out;
    driver_->expectDialog(QStringLiteral("SaveDialog"), [&](QDialog* d) {
      out = static_cast<QFileDialog*>(d)->selectedFiles().value(0);
    });
    view->saveAttachmentAs();
    QTRY_VERIFY(driver_->idle());
    QVERIFY2(out.endsWith(QStringLiteral("/renamed.bin")), qPrintable(out));
    QVERIFY(core::util::FileToString(out.toStdString()) == secondBytes);
    QCOMPARE(feedback_->count(QStringLiteral("done.wav")), 1);

    // Leaving the item writes the renamed list; coming back shows it.
    form->selectNode(other);
    QVERIFY(view->isHidden());
    form->selectNode(holder);
    view->toggle();
    QCOMPARE(rowTitles(view->listView()), (QStringList{"first", "renamed"}));
    closeAndCheck(form);
  }

  // The columns show what is stored, for an attachment added now and after
  // reopening; the button's look follows every item shown.
  void attachmentListShowsItsColumnsAndTheButtonFollows() {
    DatabaseWindow* form = open(QStringLiteral("columns.qvnb"));
    TreeNode* holder = addItem(form, nullptr, "Holder");
    TreeNode* other = addItem(form, nullptr, "Other");
    ui::AttachmentListView* view = lists_->attachmentView();
    auto* button = form->findChild<QToolButton*>(QStringLiteral("btAttachment"));
    QVERIFY(button);
    form->selectNode(holder);
    const QString file = home_.file(QStringLiteral("notes.txt"));
    QVERIFY(core::util::StringToFile(std::string(500, 'n'), file.toStdString()));
    view->addFiles({file});
    const QStringList added = firstRowTexts(view);
    QCOMPARE(added.mid(0, 2), (QStringList{"notes", ".txt"}));
    const auto& stored = view->list().rows()[0];
    QCOMPARE(added[2], QString::number(stored.size));
    QVERIFY(stored.size > 0 && stored.size < 500);  // the encoded size
    QVERIFY(!added[3].isEmpty() && !added[4].isEmpty());
    // Drawn, not only held: the name's row has text in the view's colours.
    QApplication::setActiveWindow(main_.get());
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    QTRY_VERIFY(view->listView()->isVisible());
    view->listView()->clearSelection();
    QVERIFY(rowShowsText(view->listView(), 0));
    QVERIFY(button->styleSheet().contains(QStringLiteral("#ff0000")));

    form->selectNode(other);
    QVERIFY(!button->styleSheet().contains(QStringLiteral("#ff0000")));
    form->selectNode(holder);
    QVERIFY(button->styleSheet().contains(QStringLiteral("#ff0000")));
    const QString path = form->path();
    closeAndCheck(form);
    form = reopen(path);
    form->selectNode(findNode(form, "Holder"));
    lists_->attachmentView()->toggle();
    QCOMPARE(firstRowTexts(lists_->attachmentView()), added);
    closeAndCheck(form);
  }

  // Read-only reaches the lists at once, without a selection change.
  void readOnlyBlocksTheListWrites() {
    DatabaseWindow* form = open(QStringLiteral("frozen.qvnb"));
    TreeNode* alpha = addItem(form, nullptr, "Alpha");
    TreeNode* beta = addItem(form, nullptr, "Beta");
    LeftBottomPane* pane = lists_->leftBottomPane();
    pane->showPage(LeftBottomPane::kRelatedPage);
    form->selectNode(alpha);
    pane->relatedPage()->list().AddItems({beta});
    pane->relatedPage()->refreshEntries();
    ui::AttachmentListView* view = lists_->attachmentView();
    const QString file = home_.file(QStringLiteral("a.txt"));
    QVERIFY(core::util::StringToFile("a", file.toStdString()));
    view->addFiles({file});
    QCOMPARE(view->listView()->topLevelItemCount(), 1);
    const int64_t before = form->session().store().FileSize();

    form->setReadOnly(true);
    view->addFiles({file});
    QCOMPARE(view->listView()->topLevelItemCount(), 1);
    view->menu()->popup(QPoint(0, 0));
    QVERIFY(!view->action(QStringLiteral("Add Attachment ..."))->isEnabled());
    QVERIFY(!view->action(QStringLiteral("Delete All ..."))->isEnabled());
    view->menu()->hide();
    auto* clear = pane->relatedPage()->findChild<QPushButton*>(QStringLiteral("btClearAllRelated"));
    QVERIFY(!clear->isEnabled());
    pane->relatedPage()->clearEntries();  // no question, nothing cleared
    QCOMPARE(rowTitles(pane->relatedPage()->tree()), QStringList{"Beta"});
    pane->showPage(LeftBottomPane::kBookmarkPage);
    auto* add = pane->bookmarkPage()->findChild<QPushButton*>(QStringLiteral("btAddBK"));
    QVERIFY(!add->isEnabled());
    pane->bookmarkPage()->addBookmark();
    QCOMPARE(pane->bookmarkPage()->tree()->topLevelItemCount(), 0);
    QCOMPARE(form->session().store().FileSize(), before);

    form->setReadOnly(false);
    QVERIFY(add->isEnabled() && clear->isEnabled());
    closeAndCheck(form);
  }

  // The top bar's pane buttons, and a category's entries shown when the
  // category is selected.
  void paneButtonsShowTheirPages() {
    DatabaseWindow* form = open(QStringLiteral("panes.qvnb"));
    addItem(form, nullptr, "Alpha");
    LeftBottomPane* pane = lists_->leftBottomPane();
    auto* lb = form->findChild<QToolButton*>(QStringLiteral("btLB"));
    QVERIFY(lb && pane->isHidden());
    lb->click();
    QVERIFY(!pane->isHidden() && lb->isChecked());
    lb->click();
    QVERIFY(pane->isHidden() && !lb->isChecked());
    const struct {
      const char* button;
      int page;
    } buttons[] = {{"btRelate", LeftBottomPane::kRelatedPage},
                   {"btBKM", LeftBottomPane::kBookmarkPage},
                   {"btCategory", LeftBottomPane::kCategoryPage}};
    for (const auto& b : buttons) {
      form->findChild<QToolButton*>(QString::fromLatin1(b.button))->click();
      QVERIFY(!pane->isHidden());
      QCOMPARE(pane->pages()->currentIndex(), b.page);
      QVERIFY(lb->isChecked());
    }
    form->selectNode(findNode(form, "Alpha"));
    QCOMPARE(pane->categoryPage()->edit()->text(), QStringLiteral("Alpha"));

    lb->click();
    lists_->newCustomCategory();
    testing_ui::commitRename(main_.get(), QStringLiteral("Reading"));
    form->selectNode(findNode(form, "Alpha"));
    pane->hide();
    form->selectNode(findNode(form, "Reading"));
    QVERIFY(!pane->isHidden());
    QCOMPARE(pane->pages()->currentIndex(), static_cast<int>(LeftBottomPane::kCategoryPage));
    QCOMPARE(pane->categoryPage()->box()->currentText(), QStringLiteral("Reading"));
    closeAndCheck(form);
  }

  void bookmarkAndJumpBack() {
    DatabaseWindow* form = open(QStringLiteral("bookmarks.qvnb"));
    TreeNode* garden = addItem(form, nullptr, "Garden");
    TreeNode* soil = addItem(form, garden, "Soil");
    TreeNode* other = addItem(form, nullptr, "Other");
    LeftBottomPane* pane = lists_->leftBottomPane();
    pane->showPage(LeftBottomPane::kBookmarkPage);
    ui::BookmarkPage* page = pane->bookmarkPage();

    form->selectNode(soil);
    QCOMPARE(page->edit()->text(), QStringLiteral("Soil"));
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btAddBK")), Qt::LeftButton);
    QCOMPARE(rowTitles(page->tree()), QStringList{"Soil"});

    form->selectNode(other);
    clickRow(page->tree(), 0);
    QCOMPARE(form->selectedNode(), soil);

    // Written at close, loaded again at the next open.
    const QString path = form->path();
    closeAndCheck(form);
    form = reopen(path);
    lists_->leftBottomPane()->showPage(LeftBottomPane::kBookmarkPage);
    page = lists_->leftBottomPane()->bookmarkPage();
    QCOMPARE(rowTitles(page->tree()), QStringList{"Soil"});
    form->selectNode(findNode(form, "Other"));
    clickRow(page->tree(), 0);
    QCOMPARE(form->selectedNode(), findNode(form, "Soil"));
    closeAndCheck(form);
  }

  void relateThroughThePicker() {
    DatabaseWindow* form = open(QStringLiteral("related.qvnb"));
    TreeNode* alpha = addItem(form, nullptr, "Alpha");
    TreeNode* beta = addItem(form, nullptr, "Beta");
    TreeNode* gamma = addItem(form, beta, "Gamma");
    TreeNode* delta = addItem(form, nullptr, "Delta");
    LeftBottomPane* pane = lists_->leftBottomPane();
    pane->showPage(LeftBottomPane::kRelatedPage);
    ui::RelatedPage* page = pane->relatedPage();
    form->selectNode(alpha);

    const auto& tree = form->session().tree();
    driver_->expectDialog(QStringLiteral("ItemPickerDialog"), [&](QDialog* d) {
      auto* picker = static_cast<ui::ItemPickerDialog*>(d);
      QCOMPARE(picker->windowTitle(), QStringLiteral("Add related items"));
      picker->clickCheck(tree.AbsoluteIndex(beta), false);  // Beta and its child Gamma
      picker->clickCheck(tree.AbsoluteIndex(alpha), false);  // the selected item: refused
      picker->tree()->setCurrentItem(picker->tree()->topLevelItem(0));
      picker->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    }, false);
    page->addRelatedItem();
    QTRY_VERIFY(driver_->idle());
    QCOMPARE(feedback_->count(QStringLiteral("beep")), 1);
    QCOMPARE(rowTitles(page->tree()), (QStringList{"Beta", "Gamma"}));

    form->selectNode(delta);  // leaving Alpha writes its list
    QCOMPARE(page->tree()->topLevelItemCount(), 0);
    form->selectNode(alpha);
    QCOMPARE(rowTitles(page->tree()), (QStringList{"Beta", "Gamma"}));
    clickRow(page->tree(), 1);
    QCOMPARE(form->selectedNode(), gamma);

    // Shift ranges take the last clicked node's state.
    ui::ItemPickerDialog picker(tree, nullptr, {}, delta, true);
    picker.clickCheck(tree.AbsoluteIndex(alpha), false);
    picker.clickCheck(tree.AbsoluteIndex(delta) - 1, true);
    std::vector<int> expected;
    for (int i = tree.AbsoluteIndex(alpha); i < tree.AbsoluteIndex(delta); ++i) expected.push_back(i);
    QCOMPARE(picker.checkedIndexes(), expected);
    closeAndCheck(form);
  }

  void categoryFromTheDialogTakesADropAndLeadsBack() {
    DatabaseWindow* form = open(QStringLiteral("categories.qvnb"));
    TreeNode* alpha = addItem(form, nullptr, "Alpha");
    addItem(form, nullptr, "Beta");

    driver_->expectDialog(QStringLiteral("CategoriesDialog"), [&](QDialog* d) {
      d->findChild<QLineEdit*>(QStringLiteral("edNewCategory"))->setText(QStringLiteral("Reading"));
      d->findChild<QPushButton*>(QStringLiteral("btCreate"))->click();
      d->findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
    }, false);
    form->selectNode(alpha);  // the dialog serves an ordinary item
    lists_->applyCustomCategories();
    QTRY_VERIFY(driver_->idle());
    TreeNode* reading = findNode(form, "Reading");
    QVERIFY(reading);

    // Drag Alpha onto the category node.
    form->treeView()->expandAll();
    form->selectNode(alpha);
    form->commands()->dropOnTree(
        form->treeView()->visualRect(form->model()->indexFor(reading)).center());
    QCOMPARE(alpha->ParentNode(), nullptr);  // the tree stays as it is

    // Selecting the category shows its entries on the categories page.
    LeftBottomPane* pane = lists_->leftBottomPane();
    pane->showPage(LeftBottomPane::kCategoryPage);
    ui::CategoryPage* page = pane->categoryPage();
    form->selectNode(reading);
    QCOMPARE(page->box()->currentText(), QStringLiteral("Reading"));
    QCOMPARE(rowTitles(page->tree()), QStringList{"Alpha"});
    clickRow(page->tree(), 0);
    QCOMPARE(form->selectedNode(), alpha);
    closeAndCheck(form);
  }

 private:
  DatabaseWindow* open(const QString& name) { return reopen(home_.file(name)); }

  DatabaseWindow* reopen(const QString& path) {
    DatabaseWindow* form = testing_ui::openDatabase(main_.get(), path);
    return form ? bindLists(form) : nullptr;
  }

  // The lists of the database window: the pane below the tree, the
  // attachment list below the content.
  DatabaseWindow* bindLists(DatabaseWindow* form) {
    lists_ = form->lists();
    return form;
  }

  TreeNode* addItem(DatabaseWindow* form, TreeNode* parent, const std::string& title) {
    TreeNode* made = nullptr;
    form->changeTree([&] {
      form->editor()->CreateItemWithContent(parent, title, ".txt", "text of " + title, &made);
    });
    return made;
  }

  // What the window's close does for the lists, then the close itself.
  void closeAndCheck(DatabaseWindow* form) { testing_ui::closeAndCheck(main_.get(), form); }

  ui::WindowLists* lists_ = nullptr;
};

QTEST_MAIN(WindowListsTest)
#include "window_lists_test.moc"
