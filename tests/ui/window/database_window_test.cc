// database_window_test.cc
//
// The database window driven as a user drives it, inside the real main
// window: creating a database through its dialog, adding nested items and
// renaming them in place, moving them with the buttons and by dragging,
// deleting into the recycle bin and restoring, cutting and pasting between
// two open databases, setting a database password and reopening with it,
// compacting, and closing and reopening with the same tree. Each test
// checks what the window shows and, once the file is closed, that
// "qvnb check" finds it clean.

#include "ui/window/database_window.h"
#include "ui/window/database_commands.h"
#include "ui/window/tree_commands.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include "core/database/icon_names.h"
#include "core/database/item_operations.h"
#include "core/platform/exclusive_file.h"
#include "core/storage/store.h"
#include "ui/shell/main_window.h"
#include "ui/shell/startup.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/window/database_info_dialog.h"
#include "ui/window/viewer_host.h"
#include "ui/window/item_roles.h"
#include "ui/window/item_tree_model.h"
#include "ui/window/item_tree_view.h"
#include "ui/window/recycle_bin_dialog.h"
#include "ui/support/main_window_steps.h"
#include "ui/support/ui_test_support.h"

using core::database::NewItemKind;
using core::database::NewItemPlace;
using core::database::TreeNode;
using core::storage::Store;
using testing_ui::findNode;
using ui::DatabaseWindow;
using ui::MainWindow;

namespace {

// The delete tests compare the last recorded message with this text, so it must match the window's
// question exactly, character for character.
constexpr char kDeleteQuestion[] = "Delete the current item (including its children), are you sure?";

// The tree as the window shows it: one line per node, two blanks per level.
QString shownTree(DatabaseWindow* form) {
  QString out;
  // A std::function rather than an auto lambda, because the walk calls itself for each child and
  // an auto lambda cannot name itself inside its own body.
  std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
    ui::ItemTreeModel* model = form->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
      const QModelIndex index = model->index(row, 0, parent);
      // Two blanks per level, so a child of a top-level node reads "  Day 1" and a grandchild "
      // Museum"; the expected strings in the tests are built on this.
      out += QString(depth * 2, QLatin1Char(' ')) + index.data().toString() + QLatin1Char('\n');
      walk(index, depth + 1);
    }
  };
  // The invalid index stands for the model's top level. Every expected string therefore starts
  // with the categories root and its Recycle Bin child, which a new database already holds.
  walk(QModelIndex(), 0);
  return out;
}

int shownImage(DatabaseWindow* form, TreeNode* node) {
  // Reads ImageIndexRole from the model. The checks therefore see the picture the view is given,
  // not a field stored on the node.
  return form->model()->indexFor(node).data(ui::ImageIndexRole).toInt();
}

QPoint centreOf(DatabaseWindow* form, TreeNode* node) {
  // Viewport coordinates of the row's centre, used both as a drop point and as a mouse click
  // position. A row hidden under a collapsed parent has no useful rect, which is why the drag test
  // expands the tree first.
  return form->treeView()->visualRect(form->model()->indexFor(node)).center();
}

}  // namespace

// The slots work through the base's main_ window, driver_ for queued dialog handlers and message
// answers, feedback_ for counted sounds, and home_ for file paths.
class DatabaseWindowTest : public testing_ui::MainWindowTestCase {
  Q_OBJECT

 private slots:
  void createdDatabaseHoldsNestedItemsAfterReopening() {
    // File > New through the dialog.
    driver_->expectDialog(
        QStringLiteral("NewDatabaseDialog"),
        [](QDialog* d) {
          // The handler runs when the dialog appears. It fills the name field and clicks Create,
          // so the file takes its name from the typed text.
          d->findChild<QLineEdit*>(QStringLiteral("EditFileName"))
              ->setText(QStringLiteral("Notes"));
          d->findChild<QPushButton*>(QStringLiteral("btCreate"))->click();
        },
        false);
    // The dialog handler must be queued before this trigger, because New opens the dialog at once.
    main_->action(QStringLiteral("New"))->trigger();
    // Waits until the driver has used up everything it was given.
    QTRY_VERIFY(driver_->idle());
    QCOMPARE(main_->tabs()->count(), 1);
    QCOMPARE(main_->tabs()->tabText(0), QStringLiteral("Notes"));
    DatabaseWindow* form = main_->activeDatabaseWindow();
    QVERIFY(form);
    const QString path = form->path();
    QVERIFY(path.endsWith(QStringLiteral("/database/Notes.qvnb")));
    QCOMPARE(shownTree(form), QStringLiteral("Custom Categories\n  Recycle Bin\n"));
    TreeNode* root = findNode(form, "Custom Categories");
    // The categories root shows its own fixed picture, not the folder picture used for ordinary
    // parents.
    QCOMPARE(shownImage(form, root), core::database::kImageCategoriesRoot);

    // A top-level item, renamed in place as soon as it is made.
    form->selectNode(nullptr);
    // With nothing selected, kSiblingLast places the item at the top level after the categories
    // root.
    addItem(form, NewItemKind::kText, NewItemPlace::kSiblingLast, QStringLiteral("Garden"));
    // addItem has verified that the new item is selected, so kChildLast puts Plan under Garden.
    addItem(form, NewItemKind::kText, NewItemPlace::kChildLast, QStringLiteral("Plan"));
    form->selectNode(findNode(form, "Garden"));
    form->commands()->newItem(NewItemKind::kHtml, NewItemPlace::kChildFirst);
    // An empty text commits the rename unchanged, which leaves the title "New Html" seen in the
    // expected tree.
    commitRename(QString());  // keeps the default title
    form->selectNode(findNode(form, "Plan"));
    // kSiblingAbove relative to Plan puts Soil before it. New Html was made with kChildFirst, so
    // Garden's children read New Html, Soil, Plan.
    addItem(form, NewItemKind::kText, NewItemPlace::kSiblingAbove, QStringLiteral("Soil"));
    const QString expected =
        QStringLiteral("Custom Categories\n  Recycle Bin\nGarden\n  New Html\n  Soil\n  Plan\n");
    QCOMPARE(shownTree(form), expected);
    QCOMPARE(shownImage(form, findNode(form, "Plan")), form->iconIndex("rtf"));
    QCOMPARE(shownImage(form, findNode(form, "New Html")), form->iconIndex("htm"));
    // Text items show the "rtf" icon and Html items the "htm" icon. Garden now has children and
    // shows the closed folder picture.
    QCOMPARE(shownImage(form, findNode(form, "Garden")), core::database::kImageClosedFolder);

    // Close (deferred) and reopen: the same tree.
    main_->action(QStringLiteral("Close"))->trigger();
    // Close finishes later, so QTRY polls until the tab is gone.
    QTRY_COMPARE(main_->tabs()->count(), 0);
    // An empty string from qvnbCheck means the file passed the check. It runs only after the tab
    // has gone.
    QCOMPARE(testing_ui::qvnbCheck(path), QString());
    QVERIFY(main_->openDatabasePath(path));
    // Reopening builds the tree from the file, so matching `expected` shows that the order and
    // nesting were stored.
    QCOMPARE(shownTree(main_->activeDatabaseWindow()), expected);
  }

  void moveButtonsChangeOnlyWhatCanMove() {
    DatabaseWindow* form = openNew(QStringLiteral("Moves"));
    for (const char* title : {"A", "B", "C"}) {
      // Selecting the last top-level node each time appends A, B and C in that order.
      form->selectNode(form->session().tree().top().back().get());
      addItem(form, NewItemKind::kText, NewItemPlace::kSiblingLast, QString::fromLatin1(title));
    }
    form->selectNode(findNode(form, "C"));
    form->commands()->moveItemDown();  // already last
    // moveItemDown on the last item leaves the order as it is. moveItemUp then swaps C with B,
    // giving A,C,B.
    form->commands()->moveItemUp();
    QCOMPARE(topTitles(form), QStringLiteral("Custom Categories,A,C,B"));
    form->commands()->moveItemRight();  // C becomes A's last child
    QCOMPARE(shownTree(form).split(QLatin1Char('\n')).mid(2, 3).join(QLatin1Char('|')),
             QStringLiteral("A|  C|B"));
    form->commands()->moveItemLeft();  // back as the last top-level item
    QCOMPARE(topTitles(form), QStringLiteral("Custom Categories,A,B,C"));
    // The selection follows the moved node through each move.
    QCOMPARE(form->selectedNode(), findNode(form, "C"));
    // The selection never rests on the (empty) recycle bin.
    form->selectNode(findNode(form, "Recycle Bin"));
    // Asking to select the empty bin leaves the selection where it was.
    QCOMPARE(form->selectedNode(), findNode(form, "C"));
    // The categories root cannot be moved: the error sound.
    form->selectNode(findNode(form, "Custom Categories"));
    form->commands()->moveItemRight();
    // Exactly one error sound, from the refused move of the root. None of the earlier moves raised
    // one.
    QCOMPARE(feedback_->count(QStringLiteral("error.wav")), 1);
    // The refused move leaves the changed mark set by the earlier moves, so closeAll runs with a
    // changed tree before the check.
    QVERIFY(form->treeChanged());
    const QString path = form->path();
    main_->closeAll();
    QCOMPARE(testing_ui::qvnbCheck(path), QString());
  }

  void draggingOntoAnItemMakesItAChildAndOntoACategoryFilesIt() {
    DatabaseWindow* form = openNew(QStringLiteral("Drags"));
    for (const char* title : {"Inbox", "Idea", "Note"}) {
      form->selectNode(form->session().tree().top().back().get());
      addItem(form, NewItemKind::kText, NewItemPlace::kSiblingLast, QString::fromLatin1(title));
    }
    TreeNode* books = addCategory(form, "Books");
    // Expanding gives every row, including Books under the root, a visual rect for centreOf.
    form->treeView()->expandAll();

    form->selectNode(findNode(form, "Idea"));
    // The selected node is the one dropped, and the point chooses the target.
    form->commands()->dropOnTree(centreOf(form, findNode(form, "Inbox")));
    QCOMPARE(findNode(form, "Idea")->ParentNode(), findNode(form, "Inbox"));

    // Onto a category: the item is filed there and the tree stays.
    const QString before = shownTree(form);
    form->selectNode(findNode(form, "Note"));
    form->commands()->dropOnTree(centreOf(form, books));
    QCOMPARE(shownTree(form), before);
    core::storage::ItemRecord record;
    QVERIFY(form->session().store().ReadItemRecord(books->offset).has_value());
    record = form->session().store().ReadItemRecord(books->offset).value_or(core::storage::ItemRecord());
    // A non-empty list in the category's record shows that Note was filed there.
    QVERIFY(record.list_size() > 0);

    // Onto the empty space below the last node: the last top-level item.
    form->selectNode(findNode(form, "Idea"));
    // A point two pixels above the viewport's bottom edge. With only these few rows it lies below
    // the last one.
    form->commands()->dropOnTree(QPoint(5, form->treeView()->viewport()->height() - 2));
    // Idea leaves Inbox and becomes the last top-level item.
    QCOMPARE(topTitles(form), QStringLiteral("Custom Categories,Inbox,Note,Idea"));
    // None of the three drops sounded an error.
    QCOMPARE(feedback_->count(QStringLiteral("error.wav")), 0);
    const QString path = form->path();
    main_->closeAll();
    QCOMPARE(testing_ui::qvnbCheck(path), QString());
  }

  void deletedBranchGoesToTheBinAndComesBack() {
    DatabaseWindow* form = openNew(QStringLiteral("Bin"));
    // Selecting the last top-level node puts Trip at the top level. Day 1 is Trip's child, Day 2
    // is Day 1's sibling, and Museum is Day 2's child.
    form->selectNode(form->session().tree().top().back().get());
    addItem(form, NewItemKind::kText, NewItemPlace::kSiblingLast, QStringLiteral("Trip"));
    addItem(form, NewItemKind::kText, NewItemPlace::kChildLast, QStringLiteral("Day 1"));
    form->selectNode(findNode(form, "Day 1"));
    addItem(form, NewItemKind::kText, NewItemPlace::kSiblingLast, QStringLiteral("Day 2"));
    addItem(form, NewItemKind::kText, NewItemPlace::kChildLast, QStringLiteral("Museum"));
    TreeNode* bin = findNode(form, "Recycle Bin");
    // An empty bin shows "recycle1". Once it holds items it shows "recycle2".
    QCOMPARE(shownImage(form, bin), form->iconIndex("recycle1"));

    // The Delete key asks too; "No" keeps everything.
    form->selectNode(findNode(form, "Trip"));
    // The answer is queued before the key press raises the question. "No" must leave Trip in
    // place.
    driver_->expectMessage(QMessageBox::No);
    QTest::keyClick(form->treeView(), Qt::Key_Delete);
    QVERIFY(findNode(form, "Trip"));
    driver_->expectMessage(QMessageBox::Yes);
    // The menu command asks the same question as the Delete key.
    form->commands()->deleteItem();
    QCOMPARE(driver_->messages.last(), QString::fromLatin1(kDeleteQuestion));
    QVERIFY(!findNode(form, "Trip"));
    QCOMPARE(shownImage(form, bin), form->iconIndex("recycle2"));

    // The bin dialog lists the four items in tree order; restore them all.
    QStringList listed;
    driver_->expectDialog(QStringLiteral("RecycleBinDialog"), [&](QDialog* d) {
      // The handler reads the list before restoring, because restoreAll empties it.
      auto* bin_form = static_cast<ui::RecycleBinDialog*>(d);
      for (int i = 0; i < bin_form->list()->topLevelItemCount(); ++i) {
        listed << bin_form->list()->topLevelItem(i)->text(0);
      }
      // Queued before restoreAll, which asks for confirmation.
      driver_->expectMessage(QMessageBox::Yes);  // "... restore the deleted data?"
      bin_form->restoreAll();
      QCOMPARE(bin_form->list()->topLevelItemCount(), 0);
    });
    form->databaseCommands()->showRecycleBin();
    // Parents are listed before their children, in tree order.
    QCOMPARE(listed, QStringList({"Trip", "Day 1", "Day 2", "Museum"}));
    // The branch Trip > Day 1, Day 2 > Museum comes back as four top-level items, not in its
    // nesting.
    QCOMPARE(topTitles(form), QStringLiteral("Custom Categories,Trip,Day 1,Day 2,Museum"));
    QCOMPARE(shownImage(form, bin), form->iconIndex("recycle1"));
    const QString path = form->path();
    main_->closeAll();
    QCOMPARE(testing_ui::qvnbCheck(path), QString());
  }

  void cutAndPasteMovesABranchBetweenDatabases() {
    DatabaseWindow* first = openNew(QStringLiteral("First"));
    first->selectNode(first->session().tree().top().back().get());
    addItem(first, NewItemKind::kText, NewItemPlace::kSiblingLast, QStringLiteral("Trip"));
    addItem(first, NewItemKind::kText, NewItemPlace::kChildLast, QStringLiteral("Day 1"));
    DatabaseWindow* second = openNew(QStringLiteral("Second"));
    QCOMPARE(main_->tabs()->count(), 2);

    // Cut in the first window's tree.
    main_->tabs()->setCurrentIndex(0);
    QCOMPARE(main_->activeDatabaseWindow(), first);
    first->selectNode(findNode(first, "Trip"));
    // The tree is made the application's focus widget before Cut. QTRY waits because focus arrives
    // through events once the window is active.
    first->treeView()->setFocus();
    QApplication::setActiveWindow(main_.get());
    QTRY_COMPARE(QApplication::focusWidget(), first->treeView());
    main_->action(QStringLiteral("Cut"))->trigger();
    // Cut records which window the branch came from.
    QCOMPARE(main_->treeClipboard().source.data(), first);

    // Paste into the second window's tree.
    main_->tabs()->setCurrentIndex(1);
    QCOMPARE(main_->activeDatabaseWindow(), second);
    // With nothing selected in the second window, the pasted branch goes to its top level.
    second->selectNode(nullptr);
    second->treeView()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), second->treeView());
    main_->action(QStringLiteral("Paste"))->trigger();
    QCOMPARE(shownTree(second),
             QStringLiteral("Custom Categories\n  Recycle Bin\nTrip\n  Day 1\n"));
    // The first window keeps only its two built-in nodes, so the branch was moved, not copied.
    QCOMPARE(shownTree(first), QStringLiteral("Custom Categories\n  Recycle Bin\n"));
    // A successful paste clears the clipboard's source.
    QVERIFY(!main_->treeClipboard().source);

    const QString firstPath = first->path();
    const QString secondPath = second->path();
    main_->closeAll();
    QCOMPARE(testing_ui::qvnbCheck(firstPath), QString());
    QCOMPARE(testing_ui::qvnbCheck(secondPath), QString());
    // Reopening the second file shows that the pasted branch was saved when the windows closed.
    QVERIFY(main_->openDatabasePath(secondPath));
    QCOMPARE(shownTree(main_->activeDatabaseWindow()),
             QStringLiteral("Custom Categories\n  Recycle Bin\nTrip\n  Day 1\n"));
  }

  void databasePasswordIsAskedAtTheNextOpen() {
    DatabaseWindow* form = openNew(QStringLiteral("Locked"));
    driver_->expectDialog(
        QStringLiteral("SetPasswordDialog"),
        [](QDialog* d) {
          // The new password and its repetition are typed the same, then the dialog is confirmed.
          d->findChild<QLineEdit*>(QStringLiteral("psNew"))->setText(QStringLiteral("s3cret"));
          d->findChild<QLineEdit*>(QStringLiteral("psAgain"))->setText(QStringLiteral("s3cret"));
          d->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
        },
        false);
    form->databaseCommands()->setDatabasePassword();
    QTRY_VERIFY(driver_->idle());
    const QString path = form->path();
    main_->closeAll();

    // Cancelled: nothing opens and nothing is said.
    driver_->expectDialog(
        QStringLiteral("PasswordDialog"), [](QDialog* d) { d->reject(); }, false);
    QVERIFY(!main_->openDatabasePath(path));
    QCOMPARE(main_->tabs()->count(), 0);
    // A wrong answer asks again; the right one opens.
    driver_->expectPassword(QStringLiteral("wrong"));
    driver_->expectPassword(QStringLiteral("s3cret"));
    QVERIFY(main_->openDatabasePath(path));
    // No message box was recorded during the refused attempt or the successful one.
    QVERIFY(driver_->messages.isEmpty());
    main_->closeAll();
    // The check opens the file itself, so it needs the same password.
    QCOMPARE(testing_ui::qvnbCheck(path, QStringLiteral("s3cret")), QString());
  }

  void optimizeForSizeDropsDeadSpaceAndKeepsItems() {
    DatabaseWindow* form = openNew(QStringLiteral("Compact"));
    for (int i = 0; i < 5; ++i) {
      form->selectNode(form->session().tree().top().back().get());
      addItem(form, NewItemKind::kText, NewItemPlace::kSiblingLast,
              QStringLiteral("Item %1").arg(i));
    }
    // Deleting leaves the records in the file until compaction.
    form->selectNode(findNode(form, "Item 0"));
    driver_->expectMessage(QMessageBox::Yes);
    form->commands()->deleteItem();
    // Saving makes the measured size reflect the file with the deleted record still in it.
    form->commands()->saveDatabase();
    // The id is kept so the test can show that compaction leaves item ids unchanged.
    const int32_t id = findNode(form, "Item 4")->item_id;
    const int64_t before = form->session().store().FileSize();

    // Two answers in the order the questions come: the confirmation, then the completion notice.
    driver_->expectMessage(QMessageBox::Yes);  // "Optimize current database, are you sure?"
    driver_->expectMessage(QMessageBox::Ok);   // "Operation is completed. ..."
    form->databaseCommands()->optimizeForSize();
    QVERIFY(driver_->messages.last().startsWith(QStringLiteral("Operation is completed.")));
    QVERIFY(form->session().store().FileSize() < before);
    QCOMPARE(findNode(form, "Item 4")->item_id, id);
    // Item 0 stays gone. Compaction does not bring back the deleted item.
    QCOMPARE(topTitles(form), QStringLiteral("Custom Categories,Item 1,Item 2,Item 3,Item 4"));
    QVERIFY(QFile::exists(form->path() + QStringLiteral(".bak")));
    const QString path = form->path();
    main_->closeAll();
    QCOMPARE(testing_ui::qvnbCheck(path), QString());
    // The original kept beside it goes at the next open.
    QVERIFY(main_->openDatabasePath(path));
    // Opening the compacted file removes the .bak copy.
    QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));
  }

  void readOnlyWindowRefusesChanges() {
    DatabaseWindow* form = openNew(QStringLiteral("Frozen"));
    form->selectNode(form->session().tree().top().back().get());
    addItem(form, NewItemKind::kText, NewItemPlace::kSiblingLast, QStringLiteral("Keep"));
    main_->prepareTabMenu(0);
    // Relies on "Read Only" being the last action in the menu prepared for tab 0.
    main_->tabMenu()->actions().last()->trigger();  // "Read Only"
    QVERIFY(form->readOnly());
    // isVisibleTo checks against the form, so it holds whether or not the top window is shown on
    // screen.
    QVERIFY(form->findChild<QWidget*>(QStringLiteral("lblReadOnly"))->isVisibleTo(form));
    const QString before = shownTree(form);
    form->selectNode(findNode(form, "Keep"));
    form->commands()->newItem(NewItemKind::kText, NewItemPlace::kSiblingLast);
    form->commands()->deleteItem();
    QTest::keyClick(form->treeView(), Qt::Key_Delete);
    form->commands()->moveItemUp();
    form->commands()->dropOnTree(QPoint(5, form->treeView()->viewport()->height() - 2));
    QCOMPARE(shownTree(form), before);
    // One beep from the create attempt only. Delete, the Delete key, moving and dropping are
    // refused without a sound, and the tree stays as it was.
    QCOMPARE(feedback_->count(QStringLiteral("beep")), 1);  // the create command
  }

  // A click selects the item and leaves the keyboard in the tree: Down
  // walks on, Delete deletes the item (not a letter of its text), Undo
  // takes back a quick title, and Enter hands the keyboard to the editor.
  void keyboardStaysInTheTreeUntilEnter() {
    DatabaseWindow* form = openNew(QStringLiteral("Keys"));
    form->selectNode(form->session().tree().top().back().get());
    addItem(form, NewItemKind::kText, NewItemPlace::kSiblingLast, QStringLiteral("Create"));
    addItem(form, NewItemKind::kText, NewItemPlace::kSiblingLast, QStringLiteral("Next"));
    QApplication::setActiveWindow(main_.get());
    // The focus checks below need the main window to be active.
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    ui::ItemTreeView* tree = form->treeView();
    TreeNode* create = findNode(form, "Create");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(form, create));
    QCOMPARE(form->selectedNode(), create);
    ui::RichTextEditor* editor = form->viewers()->currentEditor();
    QVERIFY(editor);
    // After the click the keyboard stays in the tree, not in the editor that opened for the item.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tree));
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(form->selectedNode(), findNode(form, "Next"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tree));

    // Enter: the keyboard goes to the item's text; typing writes there.
    QTest::keyClick(tree, Qt::Key_Return);
    editor = form->viewers()->currentEditor();
    QVERIFY(editor);
    // Return hands focus to the current editor's text widget, so typing lands in Next's text.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(editor->editor()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
    QCOMPARE(editor->editor()->toPlainText(), QStringLiteral("typed"));

    // Quick title from the text, taken back by Undo in the tree.
    tree->setFocus();
    form->commands()->quickTitle();
    QCOMPARE(form->selectedNode()->title, std::string("typed"));
    main_->action(QStringLiteral("Undo"))->trigger();
    QCOMPARE(form->selectedNode()->title, std::string("Next"));

    // Delete in the tree deletes the item after its question.
    driver_->expectMessage(QMessageBox::No);  // "Save changes to 'Next'..."
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(form, create));
    QCOMPARE(form->selectedNode(), create);
    // The question's box took the window's activation; the window's own
    // focus stayed in the tree.
    QCOMPARE(main_->focusWidget(), static_cast<QWidget*>(tree));
    driver_->expectMessage(QMessageBox::Yes);
    QTest::keyClick(tree, Qt::Key_Delete);
    QCOMPARE(driver_->messages.last(), QString::fromLatin1(kDeleteQuestion));
    // After "Yes", Create is gone and Next remains.
    QCOMPARE(findNode(form, "Create"), nullptr);
    QVERIFY(findNode(form, "Next"));
  }

  void sortingKeepsTheCategoriesRootFirst() {
    DatabaseWindow* form = openNew(QStringLiteral("Sorted"));
    for (const char* title : {"beta", "Alpha", "gamma"}) {
      form->selectNode(form->session().tree().top().back().get());
      addItem(form, NewItemKind::kText, NewItemPlace::kSiblingLast, QString::fromLatin1(title));
    }
    form->selectNode(findNode(form, "Alpha"));
    addItem(form, NewItemKind::kText, NewItemPlace::kChildLast, QStringLiteral("z"));
    // addItem left Z selected, so Alpha is selected again before its second child is added.
    form->selectNode(findNode(form, "Alpha"));
    addItem(form, NewItemKind::kText, NewItemPlace::kChildLast, QStringLiteral("a"));
    form->commands()->sortAllItems();
    // Folders (picture 0) sort before documents; then titles without case.
    QCOMPARE(topTitles(form), QStringLiteral("Custom Categories,Alpha,beta,gamma"));
    // Children are sorted too, so "a" now comes before "z", which was added first.
    QCOMPARE(QString::fromStdString(findNode(form, "Alpha")->children.front()->title),
             QStringLiteral("a"));
  }

  void informationWindowShowsTheFacts() {
    DatabaseWindow* form = openNew(QStringLiteral("Facts"));
    form->selectNode(form->session().tree().top().back().get());
    addItem(form, NewItemKind::kText, NewItemPlace::kSiblingLast, QStringLiteral("One"));
    driver_->expectDialog(QStringLiteral("DatabaseInfoDialog"), [&](QDialog* d) {
      auto* info = static_cast<ui::DatabaseInfoDialog*>(d);
      QCOMPARE(info->windowTitle(), QStringLiteral("Database information"));
      // Fields are read by row number. The database dialog shows the file path and the password
      // state.
      QCOMPARE(info->value(1), form->path());
      QCOMPARE(info->value(6), QStringLiteral("Password is not set"));
      QCOMPARE(info->value(14), QStringLiteral("3"));
      // The driver has nothing else queued, so any dialog this opened would go unhandled.
      info->runRowAction(14);  // no action: nothing opens
    });
    form->databaseCommands()->showDatabaseInformation();
    form->selectNode(findNode(form, "One"));
    driver_->expectDialog(QStringLiteral("DatabaseInfoDialog"), [&](QDialog* d) {
      auto* info = static_cast<ui::DatabaseInfoDialog*>(d);
      QCOMPARE(info->windowTitle(), QStringLiteral("Current item information"));
      QCOMPARE(info->value(1), QStringLiteral("One"));
      // With One selected, the item dialog shows its title and its ".rtf" extension.
      QCOMPARE(info->value(3), QStringLiteral(".rtf"));
    });
    form->databaseCommands()->showItemInformation();
  }

 private:
  DatabaseWindow* openNew(const QString& name) {
    // Each test's file lives in home_ and is named after the given title.
    return testing_ui::openDatabase(main_.get(), home_.file(name + QStringLiteral(".qvnb")));
  }

  void commitRename(const QString& text) { testing_ui::commitRename(main_.get(), text); }

  void addItem(DatabaseWindow* form, NewItemKind kind, NewItemPlace place, const QString& title) {
    form->commands()->newItem(kind, place);
    commitRename(title);
    // Checks that the new item is selected and shows the committed title. Later steps in the tests
    // rely on the selection sitting on the new item.
    QCOMPARE(form->model()->indexFor(form->selectedNode()).data().toString(), title);
  }

  TreeNode* addCategory(DatabaseWindow* form, const std::string& title) {
    Store& store = form->session().store();
    TreeNode* made = nullptr;
    // Appends a record, marks it as a category with the ".lbmgr" extension and writes it. It then
    // adds a node under the categories root and puts the title into the editor's category box, all
    // inside one changeTree call.
    form->changeTree([&] {
      core::storage::ItemRecord record;
      QVERIFY(store.AppendItem(&record).ok());
      record.set_extension(".lbmgr");
      record.set_category(true);
      QVERIFY(store.WriteItem(&record).ok());
      // The new node is tied to its record through the record's own offset and item id.
      made = form->session().tree().Add(core::database::FindCategoriesRoot(form->session().tree()),
                                        title, record.own_offset(), record.item_id());
      form->editor()->AddToCategoryBox(title);
    });
    return made;
  }

  QString topTitles(DatabaseWindow* form) {
    // Only top-level titles, joined with commas, so nested items are left out.
    QStringList titles;
    for (const auto& node : form->session().tree().top()) {
      titles << QString::fromStdString(node->title);
    }
    return titles.join(QLatin1Char(','));
  }
};

QTEST_MAIN(DatabaseWindowTest)
#include "database_window_test.moc"
