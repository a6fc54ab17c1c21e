// The document viewer in the real main window, with LibreOffice: a new
// Word item opens from the shipped empty document, an edit saved by
// LibreOffice shows as new pages and, once the item is left with Yes, is
// the item's content with its words found by the search; a damaged or
// empty document gives a message, not a hang; a viewer closed in the
// middle of a conversion leaves nothing behind. Skipped without
// LibreOffice.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <memory>
#include <string>

#include "core/database/item_operations.h"
#include "core/office/libreoffice.h"
#include "core/platform/atomic_file.h"
#include "core/platform/temp_folder.h"
#include "core/search/database_search.h"
#include "core/storage/store.h"
#include "core/util/files.h"
#include "core/util/data_folders.h"
#include "ui/office/document_viewer.h"
#include "ui/support/ui_test_support.h"
#include "ui/support/window_test_case.h"
#include "ui/window/database_window.h"
#include "ui/window/item_tree_view.h"
#include "ui/window/tree_commands.h"
#include "ui/window/viewer_host.h"

using core::database::NewItemKind;
using core::database::NewItemPlace;
using core::database::TreeNode;
using ui::DatabaseWindow;
using ui::DocumentViewer;

namespace {

// A cold LibreOffice start on a busy machine takes long.
constexpr int kConversionWaitMs = 180000;

std::string fixture(const char* name) {
  std::string bytes;
  core::platform::ReadWholeFile(qEnvironmentVariable("QV_TEST_DATA").toStdString() + "/office/" +
                                    name,
                                &bytes);
  return bytes;
}

// The first node in tree order with this title; null when none.
TreeNode* findNode(DatabaseWindow* form, const std::string& title) {
  TreeNode* found = nullptr;
  form->session().tree().ForEach([&](TreeNode* node) {
    if (node->title != title) return true;
    found = node;
    return false;
  });
  return found;
}

// Conversion work folders left in the private temporary folder.
int workFoldersLeft() {
  return QDir(QString::fromStdString(core::platform::TempFolderPath()))
      .entryList({QStringLiteral("convert-*")}, QDir::Dirs)
      .size();
}

}  // namespace

// The database windows are shown on their own (no main window), with the
// document viewer registered and the shipped empty documents in the shared
// data folder, as the program's start-up leaves them.
class DocumentViewerTest : public testing_ui::WindowTestCase {
  Q_OBJECT

 protected:
  void setUpTestCase() override {
    ui::RegisterDocumentViewer();
    const QString shared = QString::fromStdString(core::util::AppDataPath()) + "office/";
    QDir().mkpath(shared);
    QFile::copy(qEnvironmentVariable("QV_BINARY_DIR") + "/data/office/empty.docx",
                shared + "empty.docx");
  }
  void setUp() override {
    if (!core::office::LibreOfficeInstalled()) QSKIP("LibreOffice (soffice) is not installed");
  }
  void tearDown() override { form_.reset(); }

 private slots:
  void wordItemEditedInLibreOfficeIsStoredAndFound() {
    // Another document, as LibreOffice would save it after the user wrote.
    std::string edited;
    QVERIFY(core::office::ConvertDocumentBytes("Zephyrine marigolds bloom late.\n", ".txt", "docx",
                                               &edited)
                .ok());

    DatabaseWindow* form = openNew(QStringLiteral("Words"));
    addStored(form, "Other", ".txt", "plain");
    form->selectNode(form->session().tree().top().back().get());
    form->commands()->newItem(NewItemKind::kWord, NewItemPlace::kSiblingLast);
    ui::ItemTreeView* view = form->treeView();
    QVERIFY(view->isEditing());
    auto* title = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
    QVERIFY(title);
    title->setText(QStringLiteral("Letter"));
    QTest::keyClick(title, Qt::Key_Return);
    QTRY_VERIFY(!view->isEditing());
    TreeNode* letter = findNode(form, "Letter");
    QVERIFY(letter);
    QCOMPARE(form->selectedNode(), letter);
    auto* viewer = dynamic_cast<DocumentViewer*>(form->viewers()->currentItemViewer());
    QVERIFY(viewer);
    // The new item starts from the empty document: one page.
    QTRY_COMPARE_WITH_TIMEOUT(viewer->state(), DocumentViewer::State::kShown, kConversionWaitMs);
    QCOMPARE(viewer->pageCount(), 1);
    const QString working = viewer->workingPath();
    // Named when the item was made, before it got its title.
    QVERIFY2(working.endsWith(QStringLiteral("/_Words_New Doc_%1.docx").arg(letter->item_id)),
             qPrintable(working));

    // LibreOffice saves the edit: the viewer shows it.
    QVERIFY(core::util::StringToFile(edited, working.toStdString()));
    QTRY_COMPARE_WITH_TIMEOUT(viewer->state(), DocumentViewer::State::kConverting, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(viewer->state(), DocumentViewer::State::kShown, kConversionWaitMs);

    // Back in the tree: the question, Yes stores the document and its text.
    driver_->expectMessage(QMessageBox::Yes);
    form->selectNode(findNode(form, "Other"));
    QCOMPARE(driver_->messages.value(0), QStringLiteral("Save changes to 'Letter'. Are you sure?"));
    core::storage::Store& store = form->session().store();
    const auto record = store.ReadItemRecord(letter->offset);
    QVERIFY(record);
    std::string content;
    QVERIFY(store.ReadContent(*record, &content, true));
    QVERIFY(content == edited);
    std::string text;
    QVERIFY(record->aux_offset() > 0);
    QVERIFY(store.ReadBlock(record->aux_offset(), record->extracted_text_size(), true, &text));
    QVERIFY2(text.find("Zephyrine marigolds") != std::string::npos, text.c_str());

    core::search::SearchOptions options;
    options.text = "zephyrine";
    options.fields.office = true;  // "Office Item Content", beside the dialog's defaults
    const core::search::SearchResult found = core::search::SearchDatabase(
        store, core::search::WholeTreeScope(form->session().tree()), options);
    QCOMPARE(int(found.hits.size()), 1);
    QCOMPARE(found.hits[0].title, std::string("Letter"));

    // Unchanged since it was stored: leaving asks nothing.
    form->selectNode(letter);
    viewer = dynamic_cast<DocumentViewer*>(form->viewers()->currentItemViewer());
    QVERIFY(viewer);
    QTRY_COMPARE_WITH_TIMEOUT(viewer->state(), DocumentViewer::State::kShown, kConversionWaitMs);
    // Quick title: the document's first line, cut to the title length.
    QVERIFY(form->editor()->QuickTitle(letter) == core::database::EditResult::kDone);
    QCOMPARE(letter->title, std::string("Zephyrine marigolds bloom late."));
    form->selectNode(findNode(form, "Other"));
    closeAndCheck();
  }

  void damagedAndEmptyDocumentsSayWhyAndClosingMidConversionLeavesNothing() {
    DatabaseWindow* form = openNew(QStringLiteral("Bad"));
    const std::string docx = fixture("report.docx");
    TreeNode* damaged = addStored(form, "Damaged", ".docx", docx.substr(0, docx.size() / 3));
    TreeNode* empty = addStored(form, "Empty", ".odt", "");
    TreeNode* good = addStored(form, "Good", ".docx", docx);

    form->selectNode(empty);
    auto* viewer = dynamic_cast<DocumentViewer*>(form->viewers()->currentItemViewer());
    QVERIFY(viewer);
    QTRY_COMPARE_WITH_TIMEOUT(viewer->state(), DocumentViewer::State::kFailed, 10000);
    QVERIFY2(viewer->statusText().contains(QStringLiteral("empty")), qPrintable(viewer->statusText()));

    form->selectNode(damaged);
    viewer = dynamic_cast<DocumentViewer*>(form->viewers()->currentItemViewer());
    QVERIFY(viewer);
    QCOMPARE(viewer->state(), DocumentViewer::State::kConverting);
    QTRY_COMPARE_WITH_TIMEOUT(viewer->state(), DocumentViewer::State::kFailed, kConversionWaitMs);
    QVERIFY2(viewer->statusText().startsWith(QStringLiteral("Open failed")),
             qPrintable(viewer->statusText()));

    // Left while LibreOffice still converts: it is stopped, its folder goes.
    form->selectNode(good);
    viewer = dynamic_cast<DocumentViewer*>(form->viewers()->currentItemViewer());
    QVERIFY(viewer);
    QCOMPARE(viewer->state(), DocumentViewer::State::kConverting);
    QTest::qWait(300);
    QTRY_COMPARE(workFoldersLeft(), 1);
    form->selectNode(damaged);
    form->selectNode(empty);
    QTRY_COMPARE_WITH_TIMEOUT(workFoldersLeft(), 0, 10000);
    closeAndCheck();
  }

 private:
  DatabaseWindow* openNew(const QString& name) {
    form_ = std::make_unique<DatabaseWindow>(nullptr, home_.file(name + QStringLiteral(".qvnb")));
    form_->resize(1000, 700);
    form_->show();
    if (!form_->openDatabase()) return nullptr;
    return form_.get();
  }

  // Closes the window's database and runs the integrity walk on its file.
  void closeAndCheck() {
    const QString path = form_->path();
    form_->closeDatabase();
    form_.reset();
    QCOMPARE(testing_ui::qvnbCheck(path), QString());
  }

  // A top-level item with stored content (none when content is empty).
  TreeNode* addStored(DatabaseWindow* form, const std::string& title, const std::string& extension,
                      const std::string& content) {
    TreeNode* made = nullptr;
    form->changeTree([&] {
      form->editor()->CreateItemWithContent(nullptr, title, extension, content, &made);
    });
    return made;
  }

  std::unique_ptr<DatabaseWindow> form_;
};

QTEST_MAIN(DocumentViewerTest)
#include "document_viewer_test.moc"
