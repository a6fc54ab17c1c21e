// html_editor_test.cc
//
// The HTML editor as a user drives it inside the real main window: a new
// web page item gets the empty page, text typed and made bold in edit
// mode, a table from the table dialog and two local pictures (one
// inserted, one referred to by its path) are stored by Save; the pictures
// become attachments named in the page by file name alone, and the page
// with its pictures is shown again after leaving the item and coming back.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>
#include <QWebEngineView>

#include <optional>

#include "core/database/item_operations.h"
#include "core/storage/store.h"
#include "core/util/paths.h"
#include "core/window/attachments.h"
#include "ui/shell/main_window.h"
#include "ui/support/main_window_steps.h"
#include "ui/support/ui_test_support.h"
#include "ui/web/html_editor.h"
#include "ui/window/database_window.h"
#include "ui/window/tree_commands.h"
#include "ui/window/viewer_host.h"

using core::database::NewItemKind;
using core::database::NewItemPlace;
using core::database::TreeNode;
using testing_ui::findNode;
using ui::DatabaseWindow;
using ui::HtmlEditor;

namespace {

std::string storedContent(DatabaseWindow* form, const TreeNode* node) {
  std::string content;
  core::storage::Store& store = form->session().store();
  const auto record = store.ReadItemRecord(node->offset);
  if (!record || !store.ReadContent(*record, &content, true)) return "<no content>";
  return content;
}

QStringList attachmentNames(DatabaseWindow* form, const TreeNode* node) {
  std::vector<core::window::AttachmentRow> rows;
  const auto record = form->session().store().ReadItemRecord(node->offset);
  QStringList names;
  if (!record || !core::window::ReadAttachmentRows(form->session().store(), *record, &rows)) return names;
  for (const auto& row : rows) names << QString::fromStdString(row.name + row.extension);
  names.sort();
  return names;
}

// Selects the first text node holding word (the whole word).
QString selectWord(const QString& word) {
  return QStringLiteral(
             "(function(){ var w = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);"
             " while (w.nextNode()) { var i = w.currentNode.data.indexOf('%1');"
             "  if (i >= 0) { var r = document.createRange(); r.setStart(w.currentNode, i);"
             "   r.setEnd(w.currentNode, i + %2); var s = getSelection(); s.removeAllRanges();"
             "   s.addRange(r); return true; } } return false; })()")
      .arg(word)
      .arg(word.size());
}

const char kCaretToEnd[] =
    "(function(){ var r = document.createRange(); r.selectNodeContents(document.body);"
    " r.collapse(false); var s = getSelection(); s.removeAllRanges(); s.addRange(r); return true; })()";

}  // namespace

class HtmlEditorTest : public testing_ui::MainWindowTestCase {
  Q_OBJECT

 protected:
  // On a display without a window manager the window becomes active only
  // once it is mapped and asked for the focus.
  void setUp() override {
    main_ = testing_ui::showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    main_->activateWindow();
    QApplication::setActiveWindow(main_.get());
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
  }

 private:
  DatabaseWindow* openNew(const QString& name) {
    return testing_ui::openDatabase(main_.get(), home_.file(name + QStringLiteral(".qvnb")));
  }

  void addItem(DatabaseWindow* form, NewItemKind kind, const QString& title) {
    form->selectNode(form->session().tree().top().back().get());
    form->commands()->newItem(kind, NewItemPlace::kSiblingLast);
    testing_ui::commitRename(main_.get(), title);
  }

  // The HTML editor shown, once its page is on the screen.
  HtmlEditor* shownEditor(DatabaseWindow* form) {
    auto* editor = dynamic_cast<HtmlEditor*>(form->viewers()->currentItemViewer());
    if (!editor || !QTest::qWaitFor([editor] { return editor->isDocumentReady(); }, 20000)) return nullptr;
    return editor;
  }

  QVariant run(HtmlEditor* editor, const QString& script) {
    return editor->runScriptAndWait(script).value_or(QVariant());
  }

  static QString picture(const QString& path, Qt::GlobalColor colour) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
  }

 private slots:
  void typedPageWithTableAndPicturesIsStoredAndShownAgain() {
    DatabaseWindow* form = openNew(QStringLiteral("Web"));
    QVERIFY(form);
    addItem(form, NewItemKind::kText, QStringLiteral("Other"));
    addItem(form, NewItemKind::kHtml, QStringLiteral("Page"));
    TreeNode* page = findNode(form, "Page");
    QVERIFY(page);
    HtmlEditor* editor = shownEditor(form);
    QVERIFY(editor);
    // A new web page item holds the empty XHTML page at once.
    QVERIFY(storedContent(form, page).find("-//W3C//DTD XHTML 1.1//EN") != std::string::npos);
    QVERIFY(editor->workingFile().startsWith(QDir::cleanPath(QString::fromStdString(core::util::TempFolder()))));

    // Edit mode; type and make a word bold.
    editor->action(QStringLiteral("btReadOnly"))->trigger();
    QVERIFY(editor->isEditMode());
    QVERIFY(!editor->findChild<QWidget*>(QStringLiteral("topPnl"))->isHidden());
    QWidget* input = editor->view()->focusProxy();
    QVERIFY(input);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(30, 20));
    QTest::keyClicks(input, QStringLiteral("Hello world"));
    QVERIFY(QTest::qWaitFor([&] { return run(editor, QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("Hello world")); }, 10000));
    QVERIFY(editor->isModified());
    QVERIFY(run(editor, selectWord(QStringLiteral("world"))).toBool());
    editor->action(QStringLiteral("Bold"))->trigger();
    QVERIFY(run(editor, QStringLiteral("document.body.innerHTML")).toString().contains(QStringLiteral("<b>world</b>")));

    // A table of three columns from the dialog, at the end.
    run(editor, QLatin1String(kCaretToEnd));
    driver_->expectDialog(QStringLiteral("TCellDialog"), [](QDialog* dialog) {
      dialog->findChild<QSpinBox*>(QStringLiteral("edCols"))->setValue(3);
    });
    editor->action(QStringLiteral("InsertTable"))->trigger();
    QCOMPARE(run(editor, QStringLiteral("document.querySelectorAll('#table1 td').length")).toInt(), 6);

    // Two local pictures: one inserted from the disk, one the page names by
    // its path (as a page imported with its pictures does).
    const QString inserted = picture(home_.file(QStringLiteral("pics/dot.png")), Qt::red);
    const QString named = picture(home_.file(QStringLiteral("pics/Other Pic.PNG")), Qt::blue);
    run(editor, QLatin1String(kCaretToEnd));
    editor->insertPictureFile(inserted);
    run(editor, QLatin1String(kCaretToEnd));
    run(editor, QStringLiteral("document.execCommand('insertHTML', false, '<img id=\"named\" src=\"%1\">')")
                    .arg(QUrl::fromLocalFile(named).toString(QUrl::FullyEncoded)));

    editor->action(QStringLiteral("Save"))->trigger();
    std::string stored = storedContent(form, page);
    QVERIFY2(stored.find("<b>world</b>") != std::string::npos, stored.c_str());
    QVERIFY(stored.find("id=\"table1\"") != std::string::npos);
    QVERIFY2(stored.find("src=\"dot.png\"") != std::string::npos, stored.c_str());
    QVERIFY2(stored.find("src=\"Other%20Pic.png\"") != std::string::npos, stored.c_str());
    QCOMPARE(attachmentNames(form, page), (QStringList{QStringLiteral("Other Pic.png"), QStringLiteral("dot.png")}));

    // Leaving asks (the page was changed in edit mode); back again the page
    // shows its text, table and both pictures from its attachments.
    driver_->expectMessage(QMessageBox::Yes);
    form->selectNode(findNode(form, "Other"));
    QCOMPARE(driver_->messages.last(), QStringLiteral("Save changes to 'Page'. Are you sure?"));
    QCOMPARE(attachmentNames(form, page).size(), 2);  // a second save attaches nothing more
    form->selectNode(page);
    editor = shownEditor(form);
    QVERIFY(editor);
    QVERIFY(QTest::qWaitFor([&] {
      return run(editor, QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("Hello world"));
    }, 10000));
    QVERIFY(QTest::qWaitFor([&] {
      return run(editor, QStringLiteral("Array.prototype.every.call(document.images, function(i) {"
                                        " return i.complete && i.naturalWidth > 0; }) && document.images.length"))
                 .toInt() == 2;
    }, 10000));
    testing_ui::closeAndCheck(main_.get(), form);
  }
};

QTEST_MAIN(HtmlEditorTest)
#include "html_editor_test.moc"
