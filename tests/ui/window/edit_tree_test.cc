// edit_tree_test.cc
//
// The tree editing dialog and the batch commands as a user drives them from
// the main window: number ten items, move three under a new parent, move an
// item with "Move Selection to ...", replace a word in every text item and
// strip the marks of a page; the database passes the integrity walk after.

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "core/database/item_operations.h"
#include "ui/shell/main_window.h"
#include "ui/support/main_window_steps.h"
#include "ui/window/database_window.h"
#include "ui/window/database_window_menus.h"
#include "ui/window/edit_tree_dialog.h"

using testing_ui::findNode;

namespace {

QPushButton* button(QDialog* d, const char* name) {
  return d->findChild<QPushButton*>(QLatin1String(name));
}
QLineEdit* field(QDialog* d, const char* name) {
  return d->findChild<QLineEdit*>(QLatin1String(name));
}

std::string contentOf(ui::DatabaseWindow* form, const char* title) {
  core::database::TreeNode* node = findNode(form, title);
  if (!node) return {};
  std::string out;
  auto record = form->session().store().ReadItemRecord(node->offset);
  if (record) form->session().store().ReadContent(*record, &out, true);
  return out;
}

}  // namespace

class EditTreeTest : public testing_ui::MainWindowTestCase {
  Q_OBJECT

 private slots:
  void numberMoveAndReplaceLikeAUser() {
    const QString path = QDir::homePath() + QStringLiteral("/edit.qvnb");
    QFile::remove(path);
    ui::DatabaseWindow* form = testing_ui::openDatabase(main_.get(), path);
    QVERIFY(form);
    core::database::TreeEditor* editor = form->editor();
    form->changeTree([&] {
      for (int i = 1; i <= 10; ++i) {
        editor->CreateItemWithContent(nullptr, "Item " + std::to_string(i), ".txt",
                                      "a note on item " + std::to_string(i));
      }
      editor->CreateItemWithContent(nullptr, "Page", ".htm", "<html><b>Hi</b></html>");
    });

    // Number the ten items, then put three of them under a new parent.
    driver_->expectDialog(QStringLiteral("EditTreeDialog"), [form](QDialog* d) {
      auto* dialog = static_cast<ui::EditTreeDialog*>(d);
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Edit Tree"));
      dialog->clickCheck(findNode(form, "Item 1"), false);
      dialog->clickCheck(findNode(form, "Item 10"), true);  // the range, Shift held
      QCOMPARE(dialog->checks().Checked().size(), size_t{10});
      dialog->pages()->setCurrentIndex(3);
      button(d, "btNum")->click();
      QCOMPARE(dialog->tree()->topLevelItem(1)->text(0), QStringLiteral("001 Item 1"));
      dialog->checkAllBox()->setChecked(true);
      dialog->checkAllBox()->setChecked(false);
      for (const char* title : {"003 Item 3", "005 Item 5", "007 Item 7"}) {
        dialog->clickCheck(findNode(form, title), false);
      }
      dialog->pages()->setCurrentIndex(0);
      field(d, "paEdit")->setText(QStringLiteral("Odd ones"));
      button(d, "btPa")->click();
      // The dialog's tree follows the database tree at once.
      QCOMPARE(dialog->tree()->topLevelItemCount(), 10);
      QCOMPARE(dialog->itemFor(findNode(form, "Odd ones"))->childCount(), 3);
    });
    main_->action(QStringLiteral("EditTreeView"))->trigger();
    QTRY_VERIFY(driver_->idle());
    core::database::TreeNode* group = findNode(form, "Odd ones");
    QVERIFY(group);
    QCOMPARE(group->children.size(), size_t{3});
    QCOMPARE(QString::fromStdString(group->children[1]->title), QStringLiteral("005 Item 5"));
    QVERIFY(findNode(form, "010 Item 10"));

    // "Move Selection to ...": above the group.
    form->selectNode(findNode(form, "Page"));
    driver_->expectDialog(
        QStringLiteral("EditTreeDialog"),
        [form](QDialog* d) {
          auto* dialog = static_cast<ui::EditTreeDialog*>(d);
          QVERIFY(dialog->moveMode());
          QCOMPARE(dialog->windowTitle(), QStringLiteral("Move selection to ..."));
          dialog->moveTo(findNode(form, "Odd ones"), true);
        },
        false);
    form->menus()->action(QStringLiteral("MoveSelectionTo"))->trigger();
    QTRY_VERIFY(driver_->idle());
    QCOMPARE(findNode(form, "Page")->NextSibling(), findNode(form, "Odd ones"));

    // Batch Replace over every text item.
    driver_->expectDialog(QStringLiteral("BatchReplaceDialog"), [](QDialog* d) {
      d->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->setPlainText(QStringLiteral("NOTE"));
      d->findChild<QPlainTextEdit*>(QStringLiteral("Memo2"))->setPlainText(QStringLiteral("memo"));
    });
    form->menus()->action(QStringLiteral("BatchReplace"))->trigger();
    QTRY_VERIFY(driver_->idle());
    QVERIFY(contentOf(form, "005 Item 5").find("a memo on item 5") != std::string::npos);
    QCOMPARE(feedback_->count(QStringLiteral("done.wav")), 1);

    // Batch Delete Html Marks asks first.
    driver_->expectMessage(QMessageBox::Yes);
    form->menus()->action(QStringLiteral("BatchDeleteHtmlMarks"))->trigger();
    QTRY_VERIFY(driver_->idle());
    QCOMPARE(QString::fromStdString(contentOf(form, "Page")).trimmed(), QStringLiteral("Hi"));

    // A read-only window refuses the batch commands without a dialog.
    form->setReadOnly(true);
    form->menus()->action(QStringLiteral("BatchReplace"))->trigger();
    QCOMPARE(feedback_->count(QStringLiteral("beep")), 1);
    form->setReadOnly(false);

    testing_ui::closeAndCheck(main_.get(), form);
  }
};

QTEST_MAIN(EditTreeTest)
#include "edit_tree_test.moc"
