// item_tree_model_test.cc
//
// The Qt model over the core item tree: its shape matches the tree, it
// passes Qt's own model checks while the tree changes, and the view's
// remembered nodes (expanded branches, selection) follow a node wherever
// a change moves it and are dropped when it is removed. No dialog opens
// while a change is in progress: messages wait for its end, and a question
// asked inside one is caught.

#include "ui/window/item_tree_model.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QTest>
#include <QTreeView>

#include "core/database/item_tree.h"
#include "ui/window/item_roles.h"
#include "ui/support/ui_test_support.h"

using core::database::ItemTree;
using core::database::TreeNode;
using ui::ItemTreeModel;

class ItemTreeModelTest : public QObject, public testing_ui::PrivateHome {
  Q_OBJECT

 private slots:
  void init() {
    tree_ = std::make_unique<ItemTree>();
    // a
    //   a1
    //   a2
    //     a2x
    // b
    a_ = tree_->Add(nullptr, "a", 100, 1);
    a1_ = tree_->Add(a_, "a1", 200, 2);
    a2_ = tree_->Add(a_, "a2", 300, 3);
    a2x_ = tree_->Add(a2_, "a2x", 400, 4);
    b_ = tree_->Add(nullptr, "b", 500, 5);
    model_ = std::make_unique<ItemTreeModel>(tree_.get(), nullptr);
    tester_ = std::make_unique<QAbstractItemModelTester>(
        model_.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  }

  void cleanup() {
    tester_.reset();
    model_.reset();
    tree_.reset();
  }

  void shapeAndRolesFollowTheTree() {
    QCOMPARE(model_->rowCount(), 2);
    const QModelIndex a = model_->index(0, 0);
    QCOMPARE(a.data().toString(), QStringLiteral("a"));
    QCOMPARE(model_->rowCount(a), 2);
    const QModelIndex a2x = model_->index(0, 0, model_->index(1, 0, a));
    QCOMPARE(a2x.data().toString(), QStringLiteral("a2x"));
    QCOMPARE(a2x.data(ui::ItemIdRole).toInt(), 4);
    QCOMPARE(a2x.data(ui::OffsetRole).toInt(), 400);
    QCOMPARE(model_->parent(a2x), model_->indexFor(a2_));
    QCOMPARE(model_->nodeFor(a2x), a2x_);
    QCOMPARE(model_->indexFor(b_).row(), 1);
  }

  void titlesThatAreNotUtf8AreShownThroughTheLegacyCodePage() {
    b_->title = "caf\xE9";  // Windows-1252
    QCOMPARE(model_->indexFor(b_).data().toString(), QStringLiteral("caf\u00E9"));
  }

  void rememberedNodesFollowAMove() {
    QPersistentModelIndex remembered(model_->indexFor(a2x_));
    model_->changeTree([&] {
      // a2x becomes the last top-level node.
      auto branch = tree_->Detach(a2x_);
      tree_->Attach(std::move(branch), nullptr);
    });
    QVERIFY(remembered.isValid());
    QCOMPARE(remembered.row(), 2);
    QVERIFY(!remembered.parent().isValid());
    QCOMPARE(model_->nodeFor(remembered), a2x_);
  }

  void rememberedNodesOfARemovedBranchBecomeInvalid() {
    QPersistentModelIndex child(model_->indexFor(a2x_));
    QPersistentModelIndex sibling(model_->indexFor(b_));
    model_->changeTree([&] { tree_->Detach(a_); });
    QVERIFY(!child.isValid());
    QVERIFY(sibling.isValid());
    QCOMPARE(sibling.row(), 0);
  }

  void aViewKeepsItsExpandedBranchesAcrossAChange() {
    QTreeView view;
    view.setModel(model_.get());
    view.expand(model_->indexFor(a_));
    view.expand(model_->indexFor(a2_));
    model_->changeTree([&] {
      // b moves before a; a's branch keeps its shape.
      auto branch = tree_->Detach(b_);
      tree_->Attach(std::move(branch), nullptr, 0);
    });
    QVERIFY(view.isExpanded(model_->indexFor(a_)));
    QVERIFY(view.isExpanded(model_->indexFor(a2_)));
    QVERIFY(!view.isExpanded(model_->indexFor(b_)));
  }

  void parentsAreRightInALongSiblingList() {
    // Rows found through remembered positions must stay right when the
    // siblings before a node change.
    for (int i = 0; i < 2000; ++i) tree_->Add(a2_, "n" + std::to_string(i), 1000 + i, 10 + i);
    TreeNode* last = a2_->children.back().get();
    TreeNode* deep = tree_->Add(last, "deep", 9000, 9000);
    const QModelIndex deepIndex = model_->indexFor(deep);
    QCOMPARE(model_->parent(deepIndex).row(), 2000);
    model_->changeTree([&] { tree_->Detach(a2_->children.front().get()); });
    QCOMPARE(model_->parent(model_->indexFor(deep)).row(), 1999);
    QCOMPARE(model_->nodeFor(model_->parent(model_->indexFor(deep))), last);
  }

  void messagesGivenDuringAChangeShowAfterIt() {
    testing_ui::ModalDriver driver;
    driver.expectMessage();
    driver.expectMessage();
    int shownDuringChange = -1;
    model_->changeTree([&] {
      tree_->Detach(b_);
      ui::showError(QStringLiteral("first"));
      ui::showInfo(QStringLiteral("second"));
      QTest::qWait(30);  // the driver would answer a box that had opened
      shownDuringChange = driver.messages.size();
    });
    QCOMPARE(shownDuringChange, 0);
    QCOMPARE(driver.messages, QStringList({"first", "second"}));
    QVERIFY(driver.unexpected.isEmpty());
  }

  void aQuestionAskedDuringAChangeIsCaught() {
    testing_ui::ModalDriver driver;
    driver.expectMessage(QMessageBox::No);
    model_->changeTree([&] { ui::askYesNo(QStringLiteral("Asked too late?")); });
    QCOMPARE(driver.unexpected,
             QStringList{QStringLiteral("opened while the item tree was changing: Asked too late?")});
    driver.unexpected.clear();
    // The same question before the change is fine.
    driver.expectMessage(QMessageBox::No);
    ui::askYesNo(QStringLiteral("Asked first?"));
    model_->changeTree([&] { tree_->Detach(b_); });
    QVERIFY(driver.unexpected.isEmpty());
  }

  void editingGoesThroughTheRenameHandler() {
    std::string seen;
    model_->setEditableFunction([](const TreeNode* node) { return node->item_id != 1; });
    model_->setRenameFunction([&](TreeNode* node, const std::string& title) {
      seen = title;
      node->title = title;
      return true;
    });
    QVERIFY(!(model_->flags(model_->indexFor(a_)) & Qt::ItemIsEditable));
    QVERIFY(model_->flags(model_->indexFor(b_)) & Qt::ItemIsEditable);
    QVERIFY(model_->setData(model_->indexFor(b_), QStringLiteral("B\u00E4r")));
    QCOMPARE(seen, std::string("B\xC3\xA4r"));
  }

 private:
  std::unique_ptr<ItemTree> tree_;
  std::unique_ptr<ItemTreeModel> model_;
  std::unique_ptr<QAbstractItemModelTester> tester_;
  TreeNode* a_ = nullptr;
  TreeNode* a1_ = nullptr;
  TreeNode* a2_ = nullptr;
  TreeNode* a2x_ = nullptr;
  TreeNode* b_ = nullptr;
};

QTEST_MAIN(ItemTreeModelTest)
#include "item_tree_model_test.moc"
