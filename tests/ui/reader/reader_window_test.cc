// reader_window_test.cc
//
// The reader window on the offscreen platform: passwords, rich text with a
// link, note and text edits written back, refused selections, the lists,
// bookmarks, attachments, and EXE databases from hand-over to write-back,
// in this process and as a started program. Every test works in its own
// folder with its own registry file and temporary folder, and a shell that
// records what it was asked to open.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <memory>

#include "core/formats/office_text.h"
#include "core/formats/rtf_plain_text.h"
#include "core/reader/exe_database.h"
#include "core/reader/exe_start.h"
#include "core/reader/reader_fixture.h"
#include "core/reader/reader_items.h"
#include "core/util/files.h"
#include "core/util/reader_settings.h"
#include "support/fake_shell.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "ui/reader/reader_window.h"
#include "ui/reader/reader_password_dialog.h"
#include "ui/reader/reader_dialogs.h"
#include "ui/reader/reader_text_edit.h"
#include "ui/reader/reader_tree_model.h"
#include "ui/support/private_home.h"

using core::database::TreeNode;
using reader_test::DatabaseBuilder;
using reader_test::ReadAll;
using reader_test::WriteAll;
using ui::reader::ReaderWindow;

namespace {

// File dialogs answered from queues (empty: cancelled).
class FakeDialogs final : public ui::reader::ReaderDialogs {
 public:
  // One queue answers the open, program and save dialogs alike, so its entries are used in the
  // order the window asks, whichever of the three asks.
  std::deque<std::string> files;
  // Read only by chooseFolder, so folder answers never mix with file answers.
  std::deque<std::string> folders;
  std::string openDatabase(const std::string&) override { return Next(files); }
  std::string chooseProgram(const std::string&) override { return Next(files); }
  std::string saveAttachment(const std::string&, const std::string&) override {
    return Next(files);
  }
  std::string chooseFolder(const std::string&) override { return Next(folders); }

 private:
  // Each answer serves one dialog: the front entry is returned and removed. An empty queue returns
  // the empty string, which the window takes as a cancelled dialog, so any dialog a test did not
  // queue an answer for is cancelled.
  static std::string Next(std::deque<std::string>& q) {
    if (q.empty()) return {};
    std::string s = q.front();
    q.pop_front();
    return s;
  }
};

// The first node in tree order with the title.
const TreeNode* Find(ReaderWindow& w, const std::string& title) {
  const TreeNode* found = nullptr;
  // The callback returns true to go on and false to stop at the first match, so a later node with
  // the same title is never found; found stays nullptr when no title matches.
  w.session().tree().ForEach([&](TreeNode* n) {
    if (n->title != title) return true;
    found = n;
    return false;
  });
  return found;
}

// The decoded content and note of the record at offset, read afresh.
struct Stored {
  std::string content, note;
};
// A separate Store opens the file, so only what the window has written to disk is seen, never its
// unsaved edits. A file that fails to open gives two empty strings, and an offset with no record
// reads as a default ItemRecord.
Stored ReadStored(const std::string& path, int32_t offset) {
  Stored out;
  core::storage::Store store;
  if (!store.OpenFile(path)) return out;
  core::storage::ItemRecord r;
  r = store.ReadItemRecord(offset).value_or(core::storage::ItemRecord());
  store.ReadContent(r, &out.content, true);
  // A record without a note (brief_size 0) leaves note empty instead of reading a block.
  if (r.brief_size() > 0) store.ReadBlock(r.brief_offset(), r.brief_size(), true, &out.note);
  return out;
}

// Joins the name under the build folder given by QV_BINARY_DIR, e.g. "data/sample.qvnb" becomes
// that folder followed by "/data/sample.qvnb".
std::string Binary(const char* name) {
  return std::string(std::getenv("QV_BINARY_DIR")) + "/" + name;
}

// Runs qvnb with args; returns its standard output (empty on failure).
QByteArray RunQvnb(const QStringList& args) {
  QProcess p;
  p.start(QString::fromStdString(Binary("src/app/qvnb/qvnb")), args);
  // A run longer than 60 seconds or a non-zero exit is logged with qvnb's standard error and
  // yields an empty array; callers treat an empty result as failure, so a successful command must
  // print something to count.
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    qWarning() << "qvnb" << args << p.readAllStandardError();
    return {};
  }
  return p.readAllStandardOutput();
}

// No file of this process may grow past bytes while it lives, as on a full
// disk: a write beyond fails with EFBIG.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered and the hard limit stays, so the destructor can raise it back.
  // SIGXFSZ is ignored because its default action ends the process; with it ignored, the growing
  // write fails with EFBIG instead and the window's error path runs.
  explicit FileSizeLimit(size_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limited = m_old;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  }
  // Restores the saved limit and handler, so the limit holds only for this object's scope; in the
  // failed-writes test it ends with the braces, before the final close.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
  }
  // Not copyable, so exactly one object restores the saved state.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_old{};
  void (*m_oldHandler)(int) = nullptr;
};

}  // namespace

// Every test slot runs between init and cleanup, which give it a fresh folder, registry and
// temporary-folder variables pointing into it, a new prompter, empty dialog queues and the fake
// shell.
class ReaderWindowTest : public QObject, public testing_ui::PrivateHome {
  Q_OBJECT

 private:
  // Recreated by init and destroyed by cleanup, taking the test's files with it; File is only
  // usable while a test runs.
  std::unique_ptr<testing_support::TempDir> dir_;
  testing_support::FakeShell shell_;
  // The shell installed before init, put back by cleanup.
  core::platform::Shell* oldShell_ = nullptr;
  // Created by init and deleted by cleanup; windows get it through Services, so no window may
  // outlive its test.
  testing_support::ScriptedPrompter* prompter_ = nullptr;
  FakeDialogs dialogs_;

  std::string File(const std::string& name) const { return dir_->File(name); }
  // Windows get the test's prompter, which records questions, errors, notices and beeps and
  // answers from its scripted lists, together with the fake file dialogs.
  ui::reader::ReaderServices Services() { return {prompter_, &dialogs_}; }

  // "Garden" (text with a link to "Roses") with "Roses" below it, "Notes"
  // (plain text), "Page" (web page with an attachment and related items),
  // "Locked" (item password "pw") and the category "Reading" with "Notes".
  std::string MakeDatabase() {
    const std::string path = File("garden.qvnb");
    DatabaseBuilder b(path);
    // Garden is added empty because its link needs Roses's item id, which exists only once Roses
    // is added; the content is rewritten below.
    auto* garden = b.Add(nullptr, "Garden", "");
    auto* roses = b.Add(garden, "Roses", "{\\rtf1\\ansi red roses\\par}");
    // The link marker follows the word it links; with Roses at item id 2 the RTF holds "see
    // Roses<ilink:2> today", while the editor shows only "see Roses today".
    const std::string link = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 see Roses<ilink:" +
                             std::to_string(roses->item_id) + "> today\\par}";
    core::storage::ItemRecord record =
        b.store().ReadItemRecord(garden->offset).value_or(core::storage::ItemRecord());
    // A failed rewrite aborts the whole run, since tests built on this database expect the link.
    if (!b.store().WriteContent(&record, link).ok()) qFatal("cannot write Garden's link");
    auto* notes = b.Add(nullptr, "Notes", "plain notes", ".txt");
    auto* page = b.Add(nullptr, "Page", "<html><body>page</body></html>", ".htm");
    // Gone never enters the tree; the related list gets an entry whose item cannot be found, and
    // listsLeadToTheirItems relies on no item of this database having id 9999.
    TreeNode gone;
    gone.title = "Gone";
    gone.item_id = 9999;
    b.SetRelated(page, {roses, &gone});
    b.SetAttachments(page, {{"data", ".bin", "attached bytes"}});
    // Locked gets an item password, so selecting it asks the prompter for "pw".
    b.SetItemPassword(b.Add(nullptr, "Locked", "secret text"), "pw");
    // The category lists Notes by its record offset, not its item id.
    b.AddCategory("Reading", {notes->offset});
    b.Finish();
    return path;
  }

  // Answers every "Enter Password" dialog with the next text, pressing
  // Enter in the edit; counts the dialogs answered.
  int answered_ = 0;
  // A 10 ms timer polls for the modal password dialog; it fires even while that dialog runs its
  // own event loop inside the ReaderWindow constructor. Each visible dialog takes the next answer,
  // an empty one included, and counts in answered_; the first dialog after the answers run out is
  // rejected and the timer deleted. Example: {"wrong", "", "open sesame"} answers three prompts,
  // so answered_ is 3. Without such a dialog the timer keeps polling and returns at its first
  // check.
  void AnswerPasswordDialogs(QStringList answers) {
    answered_ = 0;
    auto* timer = new QTimer(this);
    // mutable because takeFirst shrinks the lambda's own copy of answers.
    connect(timer, &QTimer::timeout, this, [this, timer, answers]() mutable {
      auto* dialog = qobject_cast<ui::reader::ReaderPasswordDialog*>(QApplication::activeModalWidget());
      // Between prompts the active modal widget may be null, another widget or a closing dialog;
      // those ticks do nothing.
      if (!dialog || !dialog->isVisible()) return;
      if (answers.isEmpty()) {
        dialog->reject();
        timer->deleteLater();
        return;
      }
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("PasswordEdit"));
      edit->setText(answers.takeFirst());
      ++answered_;
      // Return accepts the dialog through its own key handling, as a user would.
      QTest::keyClick(edit, Qt::Key_Return);
    });
    timer->start(10);
  }

  // A copy of the build's sample database (other tests may hold the
  // original) and an EXE database of it, written by qvnb.
  std::string MakeSampleExe(const std::string& name) {
    // The index folder and every output lie in the test's folder; File("") names the folder
    // itself.
    WriteAll(File("sample.qvnb"), ReadAll(Binary("data/sample.qvnb")));
    const std::string exe = File(name);
    const QByteArray out = RunQvnb(
        {QStringLiteral("export-exe"), QStringLiteral("--index-dir"), QString::fromStdString(File("")),
         QStringLiteral("--reader"), QString::fromStdString(Binary("data/QVNBReader._xe")),
         QString::fromStdString(File("sample.qvnb")), QString::fromStdString(exe)});
    // An empty result, from a failed or silent qvnb, means no EXE, and callers check for that.
    return out.isEmpty() ? std::string() : exe;
  }

  // Inserting at the start makes the typed text a prefix, so "more " before "plain notes" reads
  // back as "more plain notes".
  static void MoveToStart(QTextEdit* edit) {
    QTextCursor cursor = edit->textCursor();
    cursor.movePosition(QTextCursor::Start);
    edit->setTextCursor(cursor);
  }

 private slots:
  // The variables are set before any window is made, so registry and temporary files land in the
  // test's folder. Assigning a new FakeDialogs empties both queues, and clearing the shell's calls
  // keeps counts per test. SetCurrentShell returns the shell it replaces, kept for cleanup.
  void init() {
    dir_ = std::make_unique<testing_support::TempDir>();
    qputenv("QV_REGISTRY_FILE", QByteArray::fromStdString(File("registry")));
    qputenv("QV_TEMP_DIR", QByteArray::fromStdString(File("temp")));
    prompter_ = new testing_support::ScriptedPrompter;
    dialogs_ = FakeDialogs();
    shell_.calls.clear();
    oldShell_ = core::platform::SetCurrentShell(&shell_);
  }

  // Puts back the previous shell, frees the prompter and removes the test's folder with every file
  // written into it.
  void cleanup() {
    core::platform::SetCurrentShell(oldShell_);
    delete prompter_;
    dir_.reset();
  }

  // The window gets no prompter, only the dialogs; the database password is asked through
  // ReaderPasswordDialog and answered by the timer. A wrong and an empty answer fail, the third
  // opens the database, which shows two top-level rows though one item was added.
  void databasePasswordRightAtThirdPrompt() {
    const std::string path = File("locked.qvnb");
    {
      DatabaseBuilder b(path);
      b.Add(nullptr, "Inside", "x");
      b.SetDatabasePassword("open sesame");
      b.Finish();
    }
    AnswerPasswordDialogs({QStringLiteral("wrong"), QString(), QStringLiteral("open sesame")});
    core::reader::ReaderArguments args;
    args.open_file = path;
    ReaderWindow window(args, {nullptr, &dialogs_});
    QCOMPARE(answered_, 3);
    QVERIFY(window.session().is_open());
    QCOMPARE(window.treeView()->model()->rowCount(), 2);
    // Status field 1 carries the database path.
    QCOMPARE(window.statusText(1), QString::fromStdString(path));
  }

  void richTextLinkIsFollowed() {
    core::reader::ReaderArguments args;
    args.open_file = MakeDatabase();
    ReaderWindow window(args, Services());
    // Shown and exposed so the editor is laid out and cursorRect gives a real point to click.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.selectNode(Find(window, "Garden")));
    QCOMPARE(window.shownContent(), static_cast<QWidget*>(window.editor()));
    QTextDocument* doc = window.editor()->document();
    QCOMPARE(doc->toPlainText().trimmed(), QStringLiteral("see Roses today"));
    // Loading the item does not count as an edit, so leaving it would write nothing back.
    QVERIFY(!doc->isModified());

    QTextCursor link = doc->find(QStringLiteral("Roses"));
    QVERIFY(!link.isNull());
    // setPosition with the default move mode collapses the selection; at selectionStart + 2 the
    // cursor sits inside the word (position 6 when "Roses" starts at 4), so the click lands on the
    // link rather than its edge.
    link.setPosition(link.selectionStart() + 2);
    const QPoint at = window.editor()->cursorRect(link).center();
    QTest::mouseClick(window.editor()->viewport(), Qt::LeftButton, {}, at);
    // Following the link changes the current node and loads Roses's text into the same editor.
    QVERIFY(window.currentNode());
    QCOMPARE(window.currentNode()->title, std::string("Roses"));
    QCOMPARE(window.editor()->document()->toPlainText().trimmed(), QStringLiteral("red roses"));
  }

  void editsAreWrittenWhenLeavingAndAtClose() {
    const std::string path = MakeDatabase();
    core::reader::ReaderArguments args;
    args.open_file = path;
    auto window = std::make_unique<ReaderWindow>(args, Services());
    const TreeNode* notes = Find(*window, "Notes");
    const TreeNode* roses = Find(*window, "Roses");
    // Offsets are kept as numbers because the node pointers die with the window.
    const int32_t notesAt = notes->offset, rosesAt = roses->offset;

    QVERIFY(window->selectNode(notes));
    QCOMPARE(window->editor()->document()->toPlainText(), QStringLiteral("plain notes"));
    // The note editor stays hidden until btNote is clicked.
    QVERIFY(!window->noteEditor()->isVisibleTo(window.get()));
    window->findChild<QToolButton*>(QStringLiteral("btNote"))->click();
    QVERIFY(window->noteEditor()->isVisibleTo(window.get()));
    window->noteEditor()->textCursor().insertText(QStringLiteral("a note"));
    MoveToStart(window->editor());
    window->editor()->textCursor().insertText(QStringLiteral("more "));
    // Leaving Notes writes both its text edit and its note.
    QVERIFY(window->selectNode(roses));
    // Pending at close: the edit of the shown item is written too.
    MoveToStart(window->editor());
    window->editor()->textCursor().insertText(QStringLiteral("closing "));
    window->close();
    // Resetting destroys the window before the file is read again.
    window.reset();

    const Stored n = ReadStored(path, notesAt);
    QCOMPARE(QString::fromStdString(core::formats::RtfToPlainText(n.content)),
             QStringLiteral("more plain notes"));
    QCOMPARE(QString::fromStdString(core::formats::RtfToPlainText(n.note)),
             QStringLiteral("a note"));
    // Only containment is checked, not the exact text.
    QVERIFY(core::formats::RtfToPlainText(ReadStored(path, rosesAt).content)
                .find("closing red roses") != std::string::npos);
    // Closing clears the "Current" reader entry.
    QCOMPARE(QString::fromStdString(core::util::ReaderCurrent()), QString());
  }

  void refusedSelectionsKeepTheShownItem() {
    core::reader::ReaderArguments args;
    args.open_file = MakeDatabase();
    ReaderWindow window(args, Services());
    const TreeNode* notes = Find(window, "Notes");
    QVERIFY(window.selectNode(notes));
    // The Recycle Bin cannot be shown; the selection is refused without any notice to the user.
    QVERIFY(!window.selectNode(Find(window, "Recycle Bin")));
    QCOMPARE(window.currentNode(), notes);
    QVERIFY(prompter_->informed.empty());

    // nullopt answers the password prompt as cancelled; the selection fails and both the shown
    // item and the tree's current row stay on Notes.
    prompter_->passwords = {std::nullopt};
    QVERIFY(!window.selectNode(Find(window, "Locked")));
    QCOMPARE(window.currentNode(), notes);
    QCOMPARE(window.treeView()->currentIndex(),
             static_cast<ui::reader::ReaderTreeModel*>(window.treeView()->model())->indexOf(notes));
    // With the right password the item opens and its text shows.
    prompter_->passwords = {std::string("pw")};
    QVERIFY(window.selectNode(Find(window, "Locked")));
    QCOMPARE(window.editor()->document()->toPlainText(), QStringLiteral("secret text"));
  }

  // The text the browser engine shows, once it answered.
  static QString PageText(QWebEngineView* view) {
    QString text;
    bool answered = false;
    // toPlainText answers through the callback later, so the loop runs events with qWait until it
    // answers or 5 seconds pass; no answer returns an empty string.
    view->page()->toPlainText([&](const QString& shown) {
      text = shown;
      answered = true;
    });
    QElapsedTimer waited;
    waited.start();
    while (!answered && waited.elapsed() < 5000) QTest::qWait(10);
    return text.trimmed();
  }

  // Pictures of every format the plugins read show in the window (a PNG
  // went to an outside viewer); a damaged one shows nothing and opens
  // nothing. An Office item shows the text kept for search, and opens its
  // original only when activated.
  void picturesAndOfficeTextShowInTheWindow() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    std::string docx;
    // The Office sample comes from the folder named by QV_TEST_DATA.
    QVERIFY(core::util::ReadFileToString(
        std::string(std::getenv("QV_TEST_DATA")) + "/office/report.docx", &docx));
    const std::string path = File("pictures.qvnb");
    {
      DatabaseBuilder b(path);
      b.Add(nullptr, "Leaf", png.toStdString(), ".png");
      // Half the PNG's bytes make a damaged picture.
      b.Add(nullptr, "Torn", png.left(png.size() / 2).toStdString(), ".png");
      auto* report = b.Add(nullptr, "Report", docx, ".docx");
      // Stores the text kept for search, which the reader shows for the Report item.
      QVERIFY(core::formats::StoreOfficeText(b.store(), report->offset, ".docx", docx).ok());
      b.Finish();
    }
    core::reader::ReaderArguments args;
    args.open_file = path;
    ReaderWindow window(args, Services());
    // Cleared after the window is built, so only calls made while selecting and activating are
    // counted.
    shell_.calls.clear();
    QVERIFY(window.selectNode(Find(window, "Leaf")));
    QCOMPARE(window.shownContent()->objectName(), QStringLiteral("picPnl"));
    // picPnl is the panel shown for pictures; the pixmap keeps the picture's own 40 x 30 size.
    QCOMPARE(window.picture()->pixmap().size(), QSize(40, 30));
    QVERIFY(window.selectNode(Find(window, "Torn")));
    // A damaged picture leaves the pixmap empty, yet its selection still succeeds.
    QVERIFY(window.picture()->pixmap().isNull());
    QVERIFY(window.selectNode(Find(window, "Report")));
    QVERIFY(window.editor()->document()->toPlainText().contains(QStringLiteral("quasar")));
    // Selecting a good picture, a damaged one and an Office item opened nothing outside the
    // window.
    QVERIFY(shell_.calls.empty());
    // Activating the current row hands the original to the shell exactly once, with the "open"
    // action.
    emit window.treeView()->activated(window.treeView()->currentIndex());
    QCOMPARE(shell_.calls.size(), size_t{1});
    QCOMPARE(shell_.calls[0].action, std::string("open"));
  }

  void listsLeadToTheirItems() {
    core::reader::ReaderArguments args;
    args.open_file = MakeDatabase();
    ReaderWindow window(args, Services());
    // A web page item shows in the web view's parent panel.
    QVERIFY(window.selectNode(Find(window, "Page")));
    QCOMPARE(window.shownContent(), window.webView()->parentWidget());
    QVERIFY(window.pageView());
    // The browser engine loads asynchronously, so the text is polled for up to 15 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(PageText(window.pageView()), QStringLiteral("page"), 15000);
    QVERIFY(window.relatedList()->isVisibleTo(&window));
    // Two related entries, Roses and Gone, and one attachment, as MakeDatabase set them.
    QCOMPARE(window.relatedList()->topLevelItemCount(), 2);
    QCOMPARE(window.attachmentList()->topLevelItemCount(), 1);

    // Following an entry whose item cannot be found informs kItemAlreadyDeleted and removes the
    // row, leaving only Roses at index 0.
    window.goToRelatedItem(window.relatedList()->topLevelItem(1));  // "Gone"
    QCOMPARE(prompter_->informed,
             std::vector<std::string>{core::reader::kItemAlreadyDeleted});
    QCOMPARE(window.relatedList()->topLevelItemCount(), 1);
    window.goToRelatedItem(window.relatedList()->topLevelItem(0));
    QCOMPARE(window.currentNode()->title, std::string("Roses"));

    // Selecting a category shows its list of entries.
    QVERIFY(window.selectNode(Find(window, "Reading")));
    QVERIFY(window.categoryList()->isVisibleTo(&window));
    QCOMPARE(window.categoryList()->topLevelItemCount(), 1);
    window.goToCategoryEntry(window.categoryList()->topLevelItem(0));
    QCOMPARE(window.currentNode()->title, std::string("Notes"));
  }

  void bookmarksFromTheMenu() {
    core::reader::ReaderArguments args;
    args.open_file = MakeDatabase();
    ReaderWindow window(args, Services());
    QVERIFY(window.selectNode(Find(window, "Notes")));
    window.toggleBookmark();
    // N01 names the first bookmark slot; toggling on Notes filled it with the item's title.
    QAction* slot0 = window.bookmarkMenu()->findChild<QAction*>(QStringLiteral("N01"));
    QVERIFY(slot0);
    QVERIFY(slot0->isVisible());
    QCOMPARE(slot0->text(), QStringLiteral("Notes"));
    QVERIFY(window.selectNode(Find(window, "Roses")));
    // Triggering the slot from another item goes back to the bookmarked one.
    slot0->trigger();
    QCOMPARE(window.currentNode()->title, std::string("Notes"));
    window.clearAllBookmarks();
    QVERIFY(!slot0->isVisible());
    // Clearing bookmarks hides the slots and marks the session changed.
    QVERIFY(window.session().changed());
  }

  void attachmentSaveAsAsksBeforeOverwriting() {
    core::reader::ReaderArguments args;
    args.open_file = MakeDatabase();
    ReaderWindow window(args, Services());
    QVERIFY(window.selectNode(Find(window, "Page")));
    // Without a selected attachment row the save only beeps.
    window.saveAttachmentAs();  // no row selected
    QCOMPARE(prompter_->beeps, 1);

    window.attachmentList()->setCurrentItem(window.attachmentList()->topLevelItem(0));
    const std::string target = File("saved.bin");
    WriteAll(target, "keep me");
    dialogs_.files = {target};
    // Answering No to the overwrite question leaves the existing file as it was.
    prompter_->answers = {core::platform::Answer::kNo};
    window.saveAttachmentAs();
    QCOMPARE(QString::fromStdString(ReadAll(target)), QStringLiteral("keep me"));
    dialogs_.files = {target};
    // The target is queued again because the first save used it up; Yes replaces the file with the
    // attachment's bytes.
    prompter_->answers = {core::platform::Answer::kYes};
    window.saveAttachmentAs();
    QCOMPARE(QString::fromStdString(ReadAll(target)), QStringLiteral("attached bytes"));
    // One question per save onto an existing file; the beep case asked none.
    QCOMPARE(prompter_->questions.size(), size_t{2});
  }

  // The reader's export replaced files of the same name unasked.
  void exportAllAttachmentsAsksBeforeReplacing() {
    core::reader::ReaderArguments args;
    args.open_file = MakeDatabase();
    ReaderWindow window(args, Services());
    QVERIFY(window.selectNode(Find(window, "Page")));
    // The folder holds a file with the attachment's name, so the export must ask before replacing
    // it.
    QVERIFY(QDir().mkpath(QString::fromStdString(File("out"))));
    WriteAll(File("out/data.bin"), "keep me");
    dialogs_.folders = {File("out")};
    prompter_->answers = {core::platform::Answer::kNo};
    window.exportAllAttachments();
    QCOMPARE(prompter_->questions.size(), size_t{1});
    // The one question names the full path of the file it would replace.
    QVERIFY(prompter_->questions[0].find(File("out/data.bin")) != std::string::npos);
    QCOMPARE(QString::fromStdString(ReadAll(File("out/data.bin"))), QStringLiteral("keep me"));
    dialogs_.folders = {File("out")};
    prompter_->answers = {core::platform::Answer::kYes};
    // Yes replaces it, and no error is reported on either run.
    window.exportAllAttachments();
    QCOMPARE(QString::fromStdString(ReadAll(File("out/data.bin"))),
             QStringLiteral("attached bytes"));
    QVERIFY(prompter_->errors.empty());
  }

  // A failed write of the text or the note was dropped silently and the
  // window closed as if it had been saved.
  void failedWritesAreReportedAndKeepTheWindowOpen() {
    const std::string path = MakeDatabase();
    core::reader::ReaderArguments args;
    args.open_file = path;
    auto window = std::make_unique<ReaderWindow>(args, Services());
    const TreeNode* notes = Find(*window, "Notes");
    const int32_t notesAt = notes->offset;
    QVERIFY(window->selectNode(notes));
    MoveToStart(window->editor());
    window->editor()->textCursor().insertText(QStringLiteral("kept "));
    {
      // The limit is the database's present size, so the file cannot grow; it applies to every
      // file the process writes while it lasts.
      FileSizeLimit full(ReadAll(path).size());
      // A failed write makes close return false: one error quoting the path in single quotes, the
      // window stays open and the editor still holds the unsaved edit.
      QVERIFY(!window->close());
      QCOMPARE(prompter_->errors.size(), size_t{1});
      QVERIFY2(prompter_->errors[0].find("'" + path + "'") != std::string::npos,
               prompter_->errors[0].c_str());
      QVERIFY(window->editor()->document()->isModified());
      // The note's write fails too, and the item is not left.
      window->findChild<QToolButton*>(QStringLiteral("btNote"))->click();
      window->noteEditor()->textCursor().insertText(QStringLiteral("a note"));
      // The failing note write refuses the selection, so Notes stays shown and a second error
      // names the note.
      QVERIFY(!window->selectNode(Find(*window, "Roses")));
      QCOMPARE(window->currentNode(), notes);
      QCOMPARE(prompter_->errors.size(), size_t{2});
      QVERIFY(prompter_->errors[1].find("note") != std::string::npos);
    }
    // Room again: the close writes both.
    QVERIFY(window->close());
    window.reset();
    const Stored n = ReadStored(path, notesAt);
    QCOMPARE(QString::fromStdString(core::formats::RtfToPlainText(n.content)),
             QStringLiteral("kept plain notes"));
    QCOMPARE(QString::fromStdString(core::formats::RtfToPlainText(n.note)),
             QStringLiteral("a note"));
  }

  void exeDatabaseHandOverAndWriteBack() {
    const std::string exe = MakeSampleExe("Sample.exe");
    QVERIFY(!exe.empty());
    const std::string image = ReadAll(Binary("data/QVNBReader._xe"));
    // The reader image has the fixed size at which the EXE is cut.
    QCOMPARE(static_cast<int64_t>(image.size()), core::reader::kReaderImageSize);

    // The EXE database's own start: "Current", the reader in the
    // temporary folder, and the reader started with the hand-over.
    const std::string temp = File("temp/");
    // The temp path ends in a slash because files are named by appending, e.g. temp +
    // "qvnbreader".
    const core::reader::ExeStartResult started = core::reader::StartExeDatabase(exe, temp);
    QVERIFY2(started.ok, started.error.c_str());
    QCOMPARE(core::util::ReaderCurrent(), exe);
    QVERIFY(ReadAll(temp + "qvnbreader") == image);
    // The start hands over through one shell call; its arguments from index 1 on are what the
    // reader receives.
    QCOMPARE(shell_.calls.size(), size_t{1});
    const std::vector<std::string> readerArgs(shell_.calls[0].args.begin() + 1,
                                              shell_.calls[0].args.end());

    auto window = std::make_unique<ReaderWindow>(core::reader::ParseReaderArguments(readerArgs),
                                              Services());
    QCOMPARE(window->statusText(1), QString::fromStdString(exe));
    // The database is extracted next to the reader under the EXE's name: "Sample.exe" gives
    // "Sample.qvnb", as "Garden" gives "Garden.qvnb" below.
    QCOMPARE(window->session().extracted_path(), temp + "Sample.qvnb");
    const TreeNode* plan = Find(*window, "Garden plan");
    QVERIFY(plan);
    QVERIFY(Find(*window, "Projects"));
    // The item id is kept because the node dies with the window.
    const int32_t id = plan->item_id;
    QVERIFY(window->selectNode(plan));
    MoveToStart(window->editor());
    window->editor()->textCursor().insertText(QStringLiteral("EDITED-IN-READER "));
    window->close();
    window.reset();
    // Closing writes the edit back into the EXE and clears Current.
    QCOMPARE(core::util::ReaderCurrent(), std::string());

    // Cut at the image size and read back with qvnb.
    const std::string whole = ReadAll(exe);
    // The EXE is the reader image followed by the database, so cutting at image.size() leaves a
    // database qvnb can read.
    QVERIFY(whole.substr(0, image.size()) == image);
    WriteAll(File("cut.qvnb"), whole.substr(image.size()));
    const QByteArray content =
        RunQvnb({QStringLiteral("cat"), QStringLiteral("--index-dir"),
                 QString::fromStdString(File("")), QString::fromStdString(File("cut.qvnb")),
                 QString::number(id)});
    // qvnb cat prints the item's content, which must carry the reader's edit.
    QVERIFY(content.contains("EDITED-IN-READER"));
  }

  void exeDatabaseStartedAsAProcess() {
    // Named without an extension, so the extracted database becomes Garden.qvnb.
    const std::string exe = MakeSampleExe("Garden");
    QVERIFY(!exe.empty());
    const std::string report = File("report");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_READER_STARTUP_REPORT"), QString::fromStdString(report));
    // offscreen lets the started reader run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(exe), {});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    // The EXE database ended at once; the reader it started reports the
    // tree it showed, then closes.
    QTRY_VERIFY_WITH_TIMEOUT(core::platform::FileExists(report), 60000);

    // The expected node count comes from opening the same sample copy directly, with a silent
    // prompter.
    core::reader::ReaderSession expected;
    testing_support::ScriptedPrompter quiet;
    QCOMPARE(expected.OpenDatabase(File("sample.qvnb"), quiet),
             core::reader::ReaderOpenStatus::kOpened);
    const std::string line = ReadAll(report);
    // rfind at position 0 tests that the line starts with "nodes=N " for the expected count N; the
    // trailing space keeps 12 from matching 120.
    QVERIFY2(line.rfind("nodes=" + std::to_string(expected.tree().size()) + " ", 0) == 0,
             line.c_str());
    // The reader written to the temporary folder equals the EXE's leading kReaderImageSize bytes.
    QVERIFY(ReadAll(File("temp/qvnbreader")) == ReadAll(exe).substr(0, core::reader::kReaderImageSize));
    QVERIFY(core::platform::FileExists(File("temp/Garden.qvnb")));
    // The reader's close cleared Current.
    QCOMPARE(core::util::ReaderCurrent(), std::string());
  }
};

// Creates the QApplication and runs each private slot as a test, with init before and cleanup
// after it.
QTEST_MAIN(ReaderWindowTest)
#include "reader_window_test.moc"
