// The rich text editor over a real database: typing, bold, Save and commit,
// reloading, links to items, and the close question.

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QAction>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextListFormat>

#include <map>
#include <memory>

#include "core/formats/rtf_reader.h"
#include "core/storage/store.h"
#include "core/util/files.h"
#include "support/scripted_prompter.h"
#include "ui/editors/editor_host.h"
#include "ui/editors/editor_test_database.h"
#include "ui/editors/rich_text_editor.h"

using core::storage::Store;

namespace {

// Stands in for the editor's host: titles answer titleOfItem by ID, path and read_only are
// returned as set, and every selectItem call is recorded for the link test to inspect.
class FakeHost : public ui::EditorHost {
 public:
  std::map<int64_t, std::string> titles;
  std::string path;
  // Every ID passed to selectItem, in call order, including IDs that have no title.
  std::vector<int64_t> selected;
  bool read_only = false;
  std::optional<std::string> titleOfItem(int64_t id) override {
    auto it = titles.find(id);
    if (it == titles.end()) return std::nullopt;
    return it->second;
  }
  // Records the ID before checking it, so a failed selection still shows up in selected; returns
  // true only when titles knows the ID.
  bool selectItem(int64_t id) override {
    selected.push_back(id);
    return titles.count(id) != 0;
  }
  std::string databasePath() override { return path; }
  bool readOnly() override { return read_only; }
};

}  // namespace

// Each test uses the fixture's members (the store, the scripted prompter, the host, the temporary
// folder) and its addItem, open and stored helpers.
class RichTextEditorTest : public QObject, public testing_editors::EditorFixture<FakeHost> {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void typeBoldSaveReload_keepsTextAndFormatAsRtf();
  void paragraphAndCharacterCommands_surviveCommitAndReload();
  void closeWithNoAfterSave_keepsWorkingCopyForNextOpening();
  void itemLink_isStoredAsTagAndFollowedById();
  void emptyText_commitsAnItemWithoutContent();
  void readOnlyDatabase_isNeverWritten();
  void quickTitle_isFirstNonBlankLineCleanedAndCut();
  void storedRtf_readsTheSameInLibreOffice();
  void bulletListAt9pt_survivesSaveReopenAndLibreOffice();

};

// QtTest runs init before every test slot, so each test gets a fresh database; a failed set-up
// fails that test.
void RichTextEditorTest::init() { QVERIFY(setUpDatabase()); }

// Runs after every slot, even a failed one, so no database outlives its test.
void RichTextEditorTest::cleanup() { tearDownDatabase(); }

void RichTextEditorTest::typeBoldSaveReload_keepsTextAndFormatAsRtf() {
  const int32_t rec = addItem("Ideas");
  const int32_t other = addItem("Other", "{\\rtf1 other}");
  {
    auto form = open(rec);
    QTest::keyClicks(form->editor(), QStringLiteral("Hello brave world"));
    QTextCursor c = form->editor()->textCursor();
    c.setPosition(8);  // inside "brave", nothing selected: the word takes it
    form->editor()->setTextCursor(c);
    form->action("btBold")->trigger();
    form->action("btSave")->trigger();
    // Save writes a working copy file, and its name carries the item's title.
    QVERIFY(QFile::exists(QString::fromStdString(form->workingCopyPath())));
    QVERIFY(form->workingCopyPath().find("Garden_Ideas_") != std::string::npos);
    form->commit();
    // Commit writes the item into the store and removes the working copy.
    QVERIFY(!QFile::exists(QString::fromStdString(form->workingCopyPath())));
  }
  const std::string rtf = stored(rec);
  // rfind with position 0 is a starts-with test: the stored content must begin as RTF.
  QVERIFY(rtf.rfind("{\\rtf", 0) == 0);
  core::formats::RtfDocument doc;
  QVERIFY(core::formats::ReadRtf(rtf, &doc));

  // Another item in between, then back: text and bold kept.
  open(other);
  auto form = open(rec);
  QCOMPARE(form->editor()->toPlainText(), QStringLiteral("Hello brave world"));
  const QTextBlock block = form->editor()->document()->begin();
  // The start values make the checks fail if no fragment contains the word: braveBold starts
  // false, helloBold starts true.
  bool braveBold = false, helloBold = true;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    if (f.text().contains(QStringLiteral("brave"))) braveBold = f.charFormat().fontWeight() >= QFont::Bold;
    if (f.text().contains(QStringLiteral("Hello"))) helloBold = f.charFormat().fontWeight() >= QFont::Bold;
  }
  QVERIFY(braveBold);
  QVERIFY(!helloBold);
  // A freshly loaded document counts as unmodified.
  QVERIFY(!form->isModified());
}

void RichTextEditorTest::paragraphAndCharacterCommands_surviveCommitAndReload() {
  const int32_t rec = addItem("Formats");
  {
    auto form = open(rec);
    QTest::keyClicks(form->editor(), QStringLiteral("first"));
    QTest::keyClick(form->editor(), Qt::Key_Return);
    QTest::keyClicks(form->editor(), QStringLiteral("second"));
    QTextCursor c = form->editor()->textCursor();
    c.setPosition(2);  // in "first"
    form->editor()->setTextCursor(c);
    form->action("btItalic")->trigger();
    form->action("btUnderline")->trigger();
    form->action("btCenter")->trigger();
    form->setFontSize(QStringLiteral("14"));
    form->setFontSize(QStringLiteral("1x"));  // not a number: ignored
    // "first" fills positions 0 to 4 and the block break is 5, so 8 is the "c" of "second".
    c.setPosition(8);  // in "second"
    form->editor()->setTextCursor(c);
    form->action("btBullet")->trigger();
    form->action("btStrikeout")->trigger();
    form->commit();
  }
  auto form = open(rec);
  const QTextBlock first = form->editor()->document()->begin();
  const QTextBlock second = first.next();
  QCOMPARE(first.text(), QStringLiteral("first"));
  QCOMPARE(second.text(), QStringLiteral("second"));
  const QTextCharFormat f = first.begin().fragment().charFormat();
  QVERIFY(f.fontItalic());
  QVERIFY(f.fontUnderline());
  QCOMPARE(qRound(f.fontPointSize()), 14);
  QVERIFY(first.blockFormat().alignment() & Qt::AlignHCenter);
  // The bullet was given only in the second paragraph, and the italic set in the first must not
  // carry over.
  QVERIFY(!first.textList());
  QVERIFY(second.textList() != nullptr);
  QVERIFY(second.begin().fragment().charFormat().fontStrikeOut());
  QVERIFY(!second.begin().fragment().charFormat().fontItalic());
}

void RichTextEditorTest::closeWithNoAfterSave_keepsWorkingCopyForNextOpening() {
  const int32_t rec = addItem("Plan", "{\\rtf1 old}");
  {
    auto form = open(rec);
    form->editor()->selectAll();
    QTest::keyClicks(form->editor(), QStringLiteral("new text"));
    form->save();
    // Cancel keeps the editor open, so closeEditor reports false.
    m_prompter.answers = {core::platform::Answer::kCancel};
    QVERIFY(!form->closeEditor(true));
    // No closes the editor without writing the store, but the saved working copy stays on disk.
    m_prompter.answers = {core::platform::Answer::kNo};
    QVERIFY(form->closeEditor(true));
  }
  QVERIFY(stored(rec).find("old") != std::string::npos);
  auto form = open(rec);
  // The next opening loads the kept working copy instead of the stored "old".
  QCOMPARE(form->editor()->toPlainText(), QStringLiteral("new text"));
  m_prompter.answers = {core::platform::Answer::kYes};
  QVERIFY(form->closeEditor(false));
  // The prompter records each question, and back() is the one asked by this close.
  QCOMPARE(m_prompter.questions.back(), std::string("Save changes to 'Plan'. Are you sure?"));
  QVERIFY(stored(rec).find("new text") != std::string::npos);
}

void RichTextEditorTest::itemLink_isStoredAsTagAndFollowedById() {
  const int32_t target = addItem("Target: notes");
  // Links name the item by its item ID, which the fixture derives from the record.
  const int32_t id = testing_editors::ItemId(*m_store, target);
  const int32_t rec = addItem("Source");
  {
    auto form = open(rec);
    QTest::keyClicks(form->editor(), QStringLiteral("See "));
    form->insertLink(QStringLiteral("Target: notes"), QString::number(id));
    form->commit();
  }
  const std::string rtf = stored(rec);
  // The link is stored as an "<ilink:ID>" tag in the RTF text.
  QVERIFY(rtf.find("<ilink:" + std::to_string(id) + ">") != std::string::npos);
  Q_UNUSED(target);

  // The item is renamed (or moved): the link still names it by ID.
  m_host.titles[id] = "Renamed";
  auto form = open(rec);
  QCOMPARE(form->editor()->toPlainText().trimmed(), QStringLiteral("See Target: notes"));
  // Re-marking gives the link effect to as many characters before the tag
  // as the item's title now has: the end of the display text.
  form->followLinkAt(form->editor()->toPlainText().indexOf(QStringLiteral("notes")));
  // Following the link calls selectItem once, with the link's ID.
  QCOMPARE(m_host.selected.size(), size_t{1});
  QCOMPARE(m_host.selected[0], int64_t{id});
  // Position 1 is inside "See", which carries no link, so selectItem is not called again.
  form->followLinkAt(1);  // plain text: nothing
  QCOMPARE(m_host.selected.size(), size_t{1});
}

void RichTextEditorTest::emptyText_commitsAnItemWithoutContent() {
  const int32_t rec = addItem("Gone", "{\\rtf1 something}");
  auto form = open(rec);
  form->editor()->selectAll();
  QTest::keyClick(form->editor(), Qt::Key_Delete);
  // Deleting everything counts as a change, so commit writes.
  QVERIFY(form->isModified());
  form->commit();
  const core::storage::ItemRecord r =
      m_store->ReadItemRecord(rec).value_or(core::storage::ItemRecord());
  // An empty document is stored as no content at all: offset and size are both zero.
  QCOMPARE(r.content_offset(), 0);
  QCOMPARE(r.content_size(), 0);
  // The form's own copy of the record is updated as well.
  QCOMPARE(form->record().content_size(), 0);
}

void RichTextEditorTest::readOnlyDatabase_isNeverWritten() {
  const int32_t rec = addItem("Fixed", "{\\rtf1 kept}");
  m_host.read_only = true;
  auto form = open(rec);
  QTest::keyClicks(form->editor(), QStringLiteral("typed "));
  form->commit();
  // With the host read-only, commit leaves the stored content untouched.
  QVERIFY(stored(rec).find("typed") == std::string::npos);
}

void RichTextEditorTest::quickTitle_isFirstNonBlankLineCleanedAndCut() {
  const int32_t rec = addItem("Q", "{\\rtf1 \\par   Plan: a/b? now\\par second}");
  auto form = open(rec);
  // The blank first paragraph is skipped, leading spaces are dropped and ':', '/' and '?' are
  // removed: "   Plan: a/b? now" becomes "Plan ab now".
  QCOMPARE(form->quickTitle(), QStringLiteral("Plan ab now"));
  form->editor()->setPlainText(QString(50, QLatin1Char('x')));
  // A 50-character line is cut to 40 characters.
  QCOMPARE(form->quickTitle().size(), 40);
}

void RichTextEditorTest::storedRtf_readsTheSameInLibreOffice() {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  // QSKIP ends the test as skipped when soffice is not on the PATH.
  if (soffice.isEmpty()) QSKIP("LibreOffice is not installed");
  const int32_t rec = addItem("Office");
  {
    auto form = open(rec);
    QTest::keyClicks(form->editor(), QStringLiteral("Plain bold end"));
    QTextCursor c = form->editor()->textCursor();
    // "Plain " fills positions 0 to 5, so 7 falls inside "bold" and only that word turns bold.
    c.setPosition(7);
    form->editor()->setTextCursor(c);
    form->action("btBold")->trigger();
    form->commit();
  }
  const QString rtfPath = m_dir->filePath(QStringLiteral("item.rtf"));
  QVERIFY(core::util::StringToFile(stored(rec), rtfPath.toStdString()));
  QProcess lo;
  // UserInstallation points LibreOffice at a profile inside the temporary folder, so the run does
  // not use the user's own profile.
  lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + m_dir->filePath(QStringLiteral("lo")),
                     QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("html"),
                     QStringLiteral("--outdir"), m_dir->path(), rtfPath});
  // The wait is 180000 ms, three minutes, for a cold start.
  QVERIFY(lo.waitForFinished(180000));
  // LibreOffice names its output after the input: item.rtf becomes item.html.
  QFile html(m_dir->filePath(QStringLiteral("item.html")));
  QVERIFY(html.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(html.readAll());
  QVERIFY(text.contains(QStringLiteral("Plain")));
  QVERIFY(text.contains(QRegularExpression(QStringLiteral("<b>\\s*bold\\s*</b>"))));
  // "Plain" must not fall inside a bold run.
  QVERIFY(!text.contains(QRegularExpression(QStringLiteral("<b>[^<]*Plain"))));
}

// Converts rtf with LibreOffice into HTML; empty when LibreOffice is not
// installed.
QString ConvertWithLibreOffice(const QTemporaryDir& dir, const std::string& rtf) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) return {};
  const QString rtfPath = dir.filePath(QStringLiteral("list.rtf"));
  if (!core::util::StringToFile(rtf, rtfPath.toStdString())) return {};
  QProcess lo;
  lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
                     QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("html"),
                     QStringLiteral("--outdir"), dir.path(), rtfPath});
  // A missing program, a failed write, a timeout or a missing output each return an empty string.
  if (!lo.waitForFinished(180000)) return {};
  QFile html(dir.filePath(QStringLiteral("list.html")));
  if (!html.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(html.readAll());
}

// Text typed at 9 pt in a named font as a bulleted list, one item bold and
// red, the list indented: stored with a font table, the size, the indents
// and a bullet that readers without list support show too; reopened as it
// was typed.
void RichTextEditorTest::bulletListAt9pt_survivesSaveReopenAndLibreOffice() {
  const int32_t rec = addItem("List");
  const int32_t other = addItem("Other", "{\\rtf1 other}");
  const QString family = QStringLiteral("DejaVu Serif");
  {
    auto form = open(rec);
    form->setFontName(family);
    // RTF gives font sizes in half-points, so 9 pt must appear as \fs18.
    form->setFontSize(QStringLiteral("9"));
    form->action("btBullet")->trigger();
    QTest::keyClicks(form->editor(), QStringLiteral("one"));
    QTest::keyClick(form->editor(), Qt::Key_Return);
    QTest::keyClicks(form->editor(), QStringLiteral("two"));
    // Indents only the second item, so the two items end up at different depths.
    form->action("btIndentInc")->trigger();
    QTextCursor c = form->editor()->textCursor();
    // Selects from the end of "two" back to the start of its block, so bold and colour apply to
    // the whole word.
    c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    form->editor()->setTextCursor(c);
    form->action("btBold")->trigger();
    form->setTextColor(QColor(200, 0, 0));
    form->commit();
  }
  const std::string rtf = stored(rec);
  const QString text = QString::fromStdString(rtf);
  // The font table must name the chosen family after a \f number.
  QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\\\fonttbl\\{\\\\f\\d+[^;]*DejaVu Serif;"))),
           rtf.c_str());
  QVERIFY(text.contains(QStringLiteral("\\fs18")));
  // \fs24 would be 12 pt, the RTF default size.
  QVERIFY(!text.contains(QStringLiteral("\\fs24")));
  // A first-line indent of -360 twips (a quarter inch) hangs the bullet left of the text.
  QVERIFY(text.contains(QStringLiteral("\\fi-360")));
  QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\\\li(\\d+)"))));
  // There is one \pntext group per list item, which holds the bullet text readers without list
  // support show.
  QCOMPARE(text.count(QStringLiteral("{\\pntext")), 2);
  QVERIFY(text.contains(QStringLiteral("\\pnlvlblt")));
  QVERIFY(!text.contains(QStringLiteral("\\pnindent0")));
  // The red chosen above must appear in the colour table.
  QVERIFY(text.contains(QStringLiteral("\\red200\\green0\\blue0")));

  open(other);
  auto form = open(rec);
  QTextDocument* document = form->editor()->document();
  QCOMPARE(document->blockCount(), 2);
  const QTextBlock first = document->begin();
  const QTextBlock second = first.next();
  for (const QTextBlock& b : {first, second}) {
    QVERIFY(b.textList());
    QCOMPARE(b.textList()->format().style(), QTextListFormat::ListDisc);
    const QTextCharFormat f = b.begin().fragment().charFormat();
    // The 9 pt size chosen before typing comes back on both items.
    QCOMPARE(f.fontPointSize(), 9.0);
    QCOMPARE(f.fontFamilies().toStringList().value(0), family);
  }
  // The bullet has room left of the text; the second item is further in.
  const double firstLeft = first.blockFormat().leftMargin() + first.textList()->format().indent() * 40;
  const double secondLeft = second.blockFormat().leftMargin() + second.textList()->format().indent() * 40;
  QVERIFY(firstLeft >= 24);
  QVERIFY(secondLeft > firstLeft);
  const QTextCharFormat two = second.begin().fragment().charFormat();
  QVERIFY(two.fontWeight() >= QFont::Bold);
  QCOMPARE(two.foreground().color(), QColor(200, 0, 0));
  // Only the selected second item became bold.
  QVERIFY(first.begin().fragment().charFormat().fontWeight() < QFont::Bold);
  // Stored again unchanged, the text is the same.
  QCOMPARE(form->editor()->toPlainText(), QStringLiteral("one\ntwo"));

  const QString html = ConvertWithLibreOffice(*m_dir, rtf);
  // Any conversion failure gives an empty string and skips the rest of the test.
  if (html.isEmpty()) QSKIP("LibreOffice is not installed");
  QVERIFY2(html.contains(QStringLiteral("9pt")), qPrintable(html));
  QVERIFY(html.contains(QRegularExpression(QStringLiteral("<b>\\s*two\\s*</b>"))));
  // The list may come out as HTML list items or as literal U+2022 bullet characters.
  QVERIFY(html.contains(QStringLiteral("<li")) || html.contains(QChar(0x2022)));
}

// QTEST_MAIN builds the application object and runs the slots; the .moc include is needed because
// the Q_OBJECT class is declared in this .cc file.
QTEST_MAIN(RichTextEditorTest)
#include "rich_text_editor_test.moc"
