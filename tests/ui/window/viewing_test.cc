// viewing_test.cc
//
// The database window's right side driven as a user drives it, inside the
// real main window: writing and formatting rich text that survives moving
// the selection away and back, internal links followed before and after
// their target moves, notes kept per item, the close question, items of an
// unknown kind handed to an outside program and brought back, pinned
// editors and the layout buttons, and the two EXE database exports. Every
// database written is checked with the integrity walk once closed.

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <optional>

#include "core/database/item_operations.h"
#include "core/formats/rtf_plain_text.h"
#include "core/reader/exe_database.h"
#include "core/storage/store.h"
#include "core/util/files.h"
#include "core/util/interface_settings.h"
#include "core/window/viewing_protocol.h"
#include "ui/editors/outside_program_panel.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/shell/main_window.h"
#include "ui/shell/startup.h"
#include "ui/window/brief_pane.h"
#include "ui/window/item_tree_model.h"
#include "ui/window/item_tree_view.h"
#include "ui/window/database_window.h"
#include "ui/shell/clipboard_monitor.h"
#include "ui/window/database_commands.h"
#include "ui/window/tree_commands.h"
#include "ui/window/viewer_host.h"
#include "ui/support/main_window_steps.h"
#include "ui/support/ui_test_support.h"

using core::database::NewItemKind;
using core::database::NewItemPlace;
using core::database::TreeNode;
using core::storage::Store;
using core::window::ViewerLayout;
using testing_ui::findNode;
using ui::RichTextEditor;
using ui::DatabaseWindow;
using ui::MainWindow;

namespace {

// The item's stored content, decoded.
std::string storedContent(DatabaseWindow* form, const TreeNode* node) {
  // The two markers tell which step failed, and neither matches any text these tests store.
  std::string content;
  Store& store = form->session().store();
  const std::optional<core::storage::ItemRecord> record = store.ReadItemRecord(node->offset);
  if (!record) return "<no record>";
  if (!store.ReadContent(*record, &content, true)) return "<no content>";
  return content;
}

// The exact question shown when leaving or closing a changed item; the title appears in single
// quotes.
QString questionFor(const char* title) {
  return QStringLiteral("Save changes to '%1'. Are you sure?").arg(QString::fromLatin1(title));
}

}  // namespace

class ViewingTest : public testing_ui::MainWindowTestCase {
  Q_OBJECT

 private slots:
  void formattedTextSurvivesLeavingAndIsStoredAsRichText() {
    DatabaseWindow* form = openNew(QStringLiteral("Text"));
    addItem(form, nullptr, QStringLiteral("First"));
    addItem(form, nullptr, QStringLiteral("Second"));
    form->selectNode(findNode(form, "First"));
    RichTextEditor* editor = form->viewers()->currentEditor();
    QVERIFY(editor);
    QCOMPARE(form->viewers()->shownView(), static_cast<QWidget*>(editor));

    QTest::keyClicks(editor->editor(), QStringLiteral("hello world"));
    // Positions 6 to 11 of "hello world" select the word "world", which the bold button then
    // formats.
    QTextCursor cursor = editor->editor()->textCursor();
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    editor->editor()->setTextCursor(cursor);
    editor->action("btBold")->trigger();
    // Save writes the working copy; the database keeps the old content.
    form->commands()->saveDatabase();
    // Saving does write the editor's working copy to disk, even though the item's stored content
    // is still empty.
    QVERIFY(QFile::exists(QString::fromStdString(editor->workingCopyPath())));
    QCOMPARE(storedContent(form, findNode(form, "First")), std::string("<no content>"));

    // Leaving asks; Yes stores the text as rich text.
    driver_->expectMessage(QMessageBox::Yes);
    form->selectNode(findNode(form, "Second"));
    // The question names the item being left, not the one selected.
    QCOMPARE(driver_->messages.last(), questionFor("First"));
    const std::string rtf = storedContent(form, findNode(form, "First"));
    // rfind with start 0 is a prefix test; "\b" is RTF's bold control word.
    QVERIFY2(rtf.rfind("{\\rtf", 0) == 0, rtf.c_str());
    QVERIFY(rtf.find("\\b") != std::string::npos);
    QCOMPARE(core::formats::RtfToPlainText(rtf), std::string("hello world"));

    // Back again: the text with the bold word.
    form->selectNode(findNode(form, "First"));
    editor = form->viewers()->currentEditor();
    QVERIFY(editor);
    QCOMPARE(editor->editor()->toPlainText(), QStringLiteral("hello world"));
    const QTextBlock block = editor->editor()->document()->firstBlock();
    QTextCursor at(block);
    // charFormat reads the character before the cursor. At 8 that is the second letter of "world"
    // (characters 6 to 10), so it is bold; at 3 it is the third letter of "hello", so it is not.
    at.setPosition(8);
    QVERIFY(at.charFormat().fontWeight() >= QFont::Bold);
    at.setPosition(3);
    QVERIFY(at.charFormat().fontWeight() < QFont::Bold);
    // Content loaded from the store does not count as a change, so leaving again asks nothing.
    QVERIFY(!editor->isModified());
    closeAndCheck(form);
  }

  void itemLinkFollowsItsItemAfterAMove() {
    DatabaseWindow* form = openNew(QStringLiteral("Links"));
    addItem(form, nullptr, QStringLiteral("Index"));
    addItem(form, nullptr, QStringLiteral("Folder"));
    addItem(form, nullptr, QStringLiteral("Target"));
    TreeNode* target = findNode(form, "Target");
    form->selectNode(findNode(form, "Index"));
    RichTextEditor* editor = form->viewers()->currentEditor();
    QVERIFY(editor);
    // The link's address is the item's id, not its place in the tree, so moving the item does not
    // break it.
    editor->insertLink(QStringLiteral("Target"), QString::number(target->item_id));
    // Position 2 lies inside the link text "Target", which takes positions 0 to 6.
    editor->followLinkAt(2);
    driver_->expectMessage(QMessageBox::Yes);  // the link's text is stored on the way
    QTRY_COMPARE(form->selectedNode(), target);

    // Target moves below Folder; the link still leads to it.
    form->commands()->moveItemRight();
    QCOMPARE(target->ParentNode(), findNode(form, "Folder"));
    form->selectNode(findNode(form, "Index"));
    editor = form->viewers()->currentEditor();
    // The link text was stored on the first follow, so it is still at the start after reloading.
    QVERIFY(editor->editor()->toPlainText().startsWith(QStringLiteral("Target")));
    editor->followLinkAt(2);
    QTRY_COMPARE(form->selectedNode(), target);
    closeAndCheck(form);
  }

  void noteStaysWithItsItem() {
    DatabaseWindow* form = openNew(QStringLiteral("Notes"));
    addItem(form, nullptr, QStringLiteral("Plan"));
    addItem(form, nullptr, QStringLiteral("Other"));
    form->selectNode(findNode(form, "Plan"));
    // The note pane starts hidden for an item without a note; toggleBrief shows it for Plan.
    QVERIFY(!form->viewers()->briefVisible());
    form->viewers()->toggleBrief();
    QVERIFY(form->viewers()->briefVisible());
    QTest::keyClicks(form->viewers()->briefPane()->editor(), QStringLiteral("remember the seeds"));

    form->selectNode(findNode(form, "Other"));
    // Leaving writes the note; Other has none, so the pane hides again.
    QVERIFY(!form->viewers()->briefVisible());
    core::storage::ItemRecord record;
    QVERIFY(form->session().store().ReadItemRecord(findNode(form, "Plan")->offset).has_value());
    // value_or gives an empty record only if the read fails, which the line above has already
    // ruled out.
    record = form->session().store().ReadItemRecord(findNode(form, "Plan")->offset).value_or(core::storage::ItemRecord());
    QVERIFY(record.brief_size() > 0);

    form->selectNode(findNode(form, "Plan"));
    // Coming back shows the pane again, because Plan now has a stored note.
    QVERIFY(form->viewers()->briefVisible());
    QCOMPARE(form->viewers()->briefPane()->editor()->toPlainText(), QStringLiteral("remember the seeds"));

    // A read-only database takes no typing in the note.
    form->setReadOnly(true);
    QVERIFY(form->viewers()->briefPane()->editor()->isReadOnly());
    form->setReadOnly(false);

    // An emptied note is removed from the item.
    form->viewers()->briefPane()->editor()->clear();
    form->selectNode(findNode(form, "Other"));
    QVERIFY(form->session().store().ReadItemRecord(findNode(form, "Plan")->offset).has_value());
    record = form->session().store().ReadItemRecord(findNode(form, "Plan")->offset).value_or(core::storage::ItemRecord());
    QCOMPARE(int(record.brief_size()), 0);
    closeAndCheck(form);
  }

  void pinnedEditorStoringLaterKeepsTheNoteWrittenMeanwhile() {
    DatabaseWindow* form = openNew(QStringLiteral("Pinned"));
    addItem(form, nullptr, QStringLiteral("Draft"));
    addItem(form, nullptr, QStringLiteral("Other"));
    form->selectNode(findNode(form, "Draft"));
    RichTextEditor* editor = form->viewers()->currentEditor();
    // Pinning keeps this editor open after its item is left, so its text is stored only later, at
    // close.
    editor->action("btPin")->trigger();
    QTest::keyClicks(editor->editor(), QStringLiteral("body text"));
    form->viewers()->toggleBrief();
    QTest::keyClicks(form->viewers()->briefPane()->editor(), QStringLiteral("a note"));
    form->selectNode(findNode(form, "Other"));  // the note is written; the editor stays
    const QString path = form->path();
    driver_->expectMessage(QMessageBox::Yes);  // the pinned editor stores its text at close
    main_->action(QStringLiteral("Close"))->trigger();
    // A tab count of zero means the database window has closed; QTRY waits for it.
    QTRY_COMPARE(main_->tabs()->count(), 0);
    // An empty result from the integrity check means the file has no faults.
    QCOMPARE(testing_ui::qvnbCheck(path), QString());

    QVERIFY(main_->openDatabasePath(path));
    form = main_->activeDatabaseWindow();
    form->selectNode(findNode(form, "Draft"));
    QCOMPARE(form->viewers()->currentEditor()->editor()->toPlainText(), QStringLiteral("body text"));
    // The pane opens by itself because Draft has a stored note, and the later store of the body
    // did not lose it.
    QVERIFY(form->viewers()->briefVisible());
    QCOMPARE(form->viewers()->briefPane()->editor()->toPlainText(), QStringLiteral("a note"));
    closeAndCheck(form);
  }

  void closingAsksAndTheTextIsThereAfterReopening() {
    DatabaseWindow* form = openNew(QStringLiteral("Closing"));
    addItem(form, nullptr, QStringLiteral("Diary"));
    form->selectNode(findNode(form, "Diary"));
    QTest::keyClicks(form->viewers()->currentEditor()->editor(), QStringLiteral("dear diary"));
    const QString path = form->path();
    driver_->expectMessage(QMessageBox::Yes);
    main_->action(QStringLiteral("Close"))->trigger();
    QTRY_COMPARE(main_->tabs()->count(), 0);
    QCOMPARE(driver_->messages.last(), questionFor("Diary"));
    QCOMPARE(testing_ui::qvnbCheck(path), QString());

    QVERIFY(main_->openDatabasePath(path));
    form = main_->activeDatabaseWindow();
    form->selectNode(findNode(form, "Diary"));
    QCOMPARE(form->viewers()->currentEditor()->editor()->toPlainText(), QStringLiteral("dear diary"));
    closeAndCheck(form);
  }

  // The leaving question offers "Don't ask again"; ticked with Yes, later
  // changes are stored without the question.
  void leavingQuestionCanBeTurnedOff() {
    DatabaseWindow* form = openNew(QStringLiteral("Quiet"));
    addItem(form, nullptr, QStringLiteral("First"));
    addItem(form, nullptr, QStringLiteral("Second"));
    form->selectNode(findNode(form, "First"));
    QTest::keyClicks(form->viewers()->currentEditor()->editor(), QStringLiteral("one"));
    QString asked;
    // Answers the message box itself so the "Don't ask again" box can be ticked; the question text
    // is kept for comparison.
    driver_->expect([&asked](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      QVERIFY(box && box->checkBox());
      asked = box->text();
      box->checkBox()->setChecked(true);
      box->button(QMessageBox::Yes)->click();
    });
    form->selectNode(findNode(form, "Second"));
    QCOMPARE(asked, questionFor("First"));
    // The setting is global, so it is turned back on at the end; otherwise later tests would get
    // no question.
    QVERIFY(!core::util::AskSaveItem());
    QCOMPARE(core::formats::RtfToPlainText(storedContent(form, findNode(form, "First"))),
             std::string("one"));

    // Second is now selected, so the typing goes into its editor.
    QTest::keyClicks(form->viewers()->currentEditor()->editor(), QStringLiteral("two"));
    form->selectNode(findNode(form, "First"));  // no question this time
    // idle here proves that no question was shown or queued.
    QVERIFY(driver_->idle());
    QCOMPARE(core::formats::RtfToPlainText(storedContent(form, findNode(form, "Second"))),
             std::string("two"));
    core::util::SetAskSaveItem(true);
    closeAndCheck(form);
  }

  void unknownKindGoesToAnOutsideProgramAndComesBack() {
    DatabaseWindow* form = openNew(QStringLiteral("Outside"));
    addItem(form, nullptr, QStringLiteral("Other"));
    // A .ppt item has no built-in viewer, so it is stored directly with addStoredItem instead of
    // through the new-item command.
    TreeNode* slides = addStoredItem(form, "Slides", ".ppt", "first version");
    form->selectNode(slides);
    ui::OutsideProgramPanel* panel = form->viewers()->outsidePanel();
    QCOMPARE(form->viewers()->shownView(), static_cast<QWidget*>(panel));
    QCOMPARE(panel->label()->text(), QStringLiteral("'Slides.ppt' cannot be opened in Quillvane."));
    QVERIFY(!form->viewers()->currentEditor());

    // What the panel's program buttons hand over; the "program" edits it.
    const auto file = form->viewers()->viewing()->PrepareOutsideFile(form->fileTitle().toStdString(), "Slides");
    QVERIFY(file.has_value());
    QCOMPARE(core::util::FileToString(*file), std::string("first version"));
    // Stands in for the outside program changing the file.
    QVERIFY(core::util::StringToFile("second version", *file));
    form->selectNode(findNode(form, "Other"));
    // Leaving the item reads the changed file back into the store, then deletes the file.
    QCOMPARE(storedContent(form, slides), std::string("second version"));
    QVERIFY(!QFile::exists(QString::fromStdString(*file)));
    closeAndCheck(form);
  }

  void pinnedEditorStaysAndTheLayoutButtonsArrangeEditors() {
    DatabaseWindow* form = openNew(QStringLiteral("Pins"));
    addItem(form, nullptr, QStringLiteral("One"));
    addItem(form, nullptr, QStringLiteral("Two"));
    form->selectNode(findNode(form, "One"));
    RichTextEditor* first = form->viewers()->currentEditor();
    first->action("btPin")->trigger();
    QVERIFY(first->isPinned());
    form->selectNode(findNode(form, "Two"));
    RichTextEditor* second = form->viewers()->currentEditor();
    QVERIFY(second && second != first);
    // Two editors are open: the pinned one for One and a new one for Two.
    QCOMPARE(form->viewers()->editors().size(), 2);

    // The horizontal layout turns each editor into its own window, equal in width, with the pinned
    // one on the left.
    form->viewers()->setViewerLayout(ViewerLayout::kHorizontal);
    QVERIFY(first->isWindow() && second->isWindow());
    QCOMPARE(first->width(), second->width());
    QVERIFY(first->x() < second->x());
    // Activating the pinned editor's window shows its item in the tree.
    first->activateWindow();
    QTRY_COMPARE(form->selectedNode(), findNode(form, "One"));
    QCOMPARE(form->viewers()->editors().size(), 2);
    form->viewers()->setViewerLayout(ViewerLayout::kDocked);
    QVERIFY(!first->isWindow() && !second->isWindow());
    // Docking puts both editors back inside the window, with the most recently opened one shown.
    QCOMPARE(form->viewers()->shownView(), static_cast<QWidget*>(second));

    // Leaving closes only the unpinned editor.
    form->selectNode(findNode(form, "Two"));
    QTRY_COMPARE(form->viewers()->editors().size(), 2);
    QVERIFY(form->viewers()->editors().contains(first));

    // With the last editor closed by its own button the layout is released.
    form->viewers()->setViewerLayout(ViewerLayout::kCascade);
    // Each editor is closed by its own close button, as a user would.
    for (RichTextEditor* editor : form->viewers()->editors()) editor->action("btnClose")->trigger();
    QTRY_VERIFY(form->viewers()->editors().isEmpty());
    // Once no editor is left, the layout goes back to docked.
    QTRY_COMPARE(form->viewers()->viewerLayout(), ViewerLayout::kDocked);
    closeAndCheck(form);
  }

  void clipboardTextGoesIntoTheEditorOrANewItem() {
    DatabaseWindow* form = openNew(QStringLiteral("Clips"));
    addItem(form, nullptr, QStringLiteral("Plan"));
    form->selectNode(findNode(form, "Plan"));
    QTest::keyClicks(form->viewers()->currentEditor()->editor(), QStringLiteral("start"));
    // The clip starts with a line of only spaces, to show how blank lines are handled.
    QApplication::clipboard()->setText(QStringLiteral("  \nShopping list\nmilk"));
    // Pasting after the text adds the clip on a new line, giving "start\n" followed by the whole
    // clip.
    main_->clipboardMonitor()->paste(ui::ClipboardMonitor::kAfterText);
    QCOMPARE(form->viewers()->currentEditor()->editor()->toPlainText(),
             QStringLiteral("start\n  \nShopping list\nmilk"));
    // A pasted child item takes its title from the first line that is not blank, while its content
    // keeps the whole clip, leading spaces included.
    main_->clipboardMonitor()->paste(ui::ClipboardMonitor::kAsChildItem);
    TreeNode* made = findNode(form, "Shopping list");
    QVERIFY(made);
    QCOMPARE(made->ParentNode(), findNode(form, "Plan"));
    QCOMPARE(storedContent(form, made), std::string("  \nShopping list\nmilk"));

    // The recently visited list leads back.
    driver_->expectMessage(QMessageBox::No);  // leaving the changed text of Plan
    form->selectNode(made);
    // The first entry of the recent list is the item visited last, here the new item.
    const core::window::RecentEntry entry = form->viewers()->viewing()->recent().entries()[0];
    QCOMPARE(entry.title, std::string("Shopping list"));
    form->selectNode(findNode(form, "Plan"));
    form->viewers()->goToVisited(entry.index, entry.title);
    QCOMPARE(form->selectedNode(), made);
    closeAndCheck(form);
  }

  void exeExportsWriteTheReaderAndADatabase() {
    DatabaseWindow* form = openNew(QStringLiteral("Exe"));
    addItem(form, nullptr, QStringLiteral("Book"));
    form->selectNode(findNode(form, "Book"));
    // A Chapter child gives the Book branch two items, so the branch export has more than one
    // item.
    form->commands()->newItem(NewItemKind::kText, NewItemPlace::kChildLast);
    commitRename(QStringLiteral("Chapter"));

    struct Case {
      const char* file;
      bool branch;
      const char* firstTitle;
    } cases[] = {{"whole.exe", false, "Custom Categories"}, {"branch.exe", true, "Book"}};
    for (const Case& c : cases) {
      form->selectNode(findNode(form, "Book"));
      const QString target = home_.file(QString::fromLatin1(c.file));
      QVERIFY(c.branch ? form->databaseCommands()->exportBranchToExe(target) : form->databaseCommands()->exportDatabaseToExe(target));
      // The export must be executable and larger than the reader alone, which shows the database
      // was appended to the reader.
      QVERIFY(QFileInfo(target).isExecutable());
      QVERIFY(QFileInfo(target).size() > core::reader::kReaderImageSize);
      const std::string cut = (target + QStringLiteral(".qvnb")).toStdString();
      // Cuts the appended database out into its own .qvnb file, which must then pass the integrity
      // check.
      QVERIFY(core::reader::CutOutDatabase(target.toStdString(), cut).ok);
      QCOMPARE(testing_ui::qvnbCheck(QString::fromStdString(cut)), QString());
    }
    // One done.wav sounds per export, two in all.
    QCOMPARE(feedback_->count(QStringLiteral("done.wav")), 2);
    closeAndCheck(form);
  }

 private:
  DatabaseWindow* openNew(const QString& name) {
    return testing_ui::openDatabase(main_.get(), home_.file(name + QStringLiteral(".qvnb")));
  }

  void commitRename(const QString& text) { testing_ui::commitRename(main_.get(), text); }

  // A text item as the last top-level item (after == nullptr).
  void addItem(DatabaseWindow* form, TreeNode*, const QString& title) {
    // Selecting the last top-level item and adding a sibling-last item puts the new one at the
    // end. top() must not be empty, since back() on an empty list is undefined.
    form->selectNode(form->session().tree().top().back().get());
    form->commands()->newItem(NewItemKind::kText, NewItemPlace::kSiblingLast);
    commitRename(title);
  }

  // A top-level item of any kind with stored content.
  TreeNode* addStoredItem(DatabaseWindow* form, const std::string& title, const std::string& extension,
                          const std::string& content) {
    Store& store = form->session().store();
    TreeNode* made = nullptr;
    // The store append and the tree insert run together inside changeTree; the changed flag makes
    // the new tree get written.
    form->changeTree([&] {
      core::storage::ItemRecord record;
      QVERIFY(store.AppendItemWithContent(content, extension, &record).ok());
      // A null parent makes the item top-level, tied to the record by its offset and id.
      made = form->session().tree().Add(nullptr, title, record.own_offset(), record.item_id());
      store.set_tree_changed(true);
    });
    // Returns nullptr if the append fails, because QVERIFY returns only from the lambda.
    return made;
  }

  void closeAndCheck(DatabaseWindow* form) { testing_ui::closeAndCheck(main_.get(), form); }
};

QTEST_MAIN(ViewingTest)
#include "viewing_test.moc"
