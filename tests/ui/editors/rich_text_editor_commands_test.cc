// The rich text editor's commands over a real database: formatting and
// insert commands checked in the document and, after commit, in the text
// read back from the database; tables, blank lines, HTML marks, exports
// without link tags, find and replace, the paragraph dialog, highlight,
// word count, undo names, the context menu's enabling and the ruler.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>

#include <functional>
#include <map>
#include <memory>

#include "core/formats/rtf_reader.h"
#include "core/storage/store.h"
#include "core/util/files.h"
#include "core/util/interface_settings.h"
#include "core/util/settings.h"
#include "support/scripted_prompter.h"
#include "ui/editors/editor_host.h"
#include "ui/editors/editor_test_database.h"
#include "ui/editors/paragraph_dialog.h"
#include "ui/editors/rtf_table.h"
#include "ui/editors/table_dialog.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/editors/editor_ruler.h"

using core::storage::Store;
namespace cf = core::formats;

namespace {

// Drives RichTextEditor commands over items in a real database prepared by the EditorFixture,
// mostly by running a command on an opened item, committing, reopening the item and checking what
// came back. FakeHost takes the place of the window around the editor: it answers item titles from
// a map, hands out a chosen link target and records the sounds it is asked to play, while the
// scripted prompter counts beeps and collects messages and errors. FormatAt and Select work on
// document positions, so the positions in the tests count each paragraph separator as one
// character. Init gives every test function a fresh database and cleanup releases it.
class FakeHost : public ui::EditorHost {
 public:
  // Titles by item id; they answer titleOfItem and name the chosen link target.
  std::map<int64_t, std::string> titles;
  std::string path;
  // Names of the sounds requested, in order; tests check the last one or the count.
  std::vector<std::string> sounds;
  // Empty means the link chooser was cancelled, so chooseItemLink returns no item and leaves the
  // title untouched.
  std::optional<int64_t> chosen_item;
  std::optional<std::string> titleOfItem(int64_t id) override {
    auto it = titles.find(id);
    if (it == titles.end()) return std::nullopt;
    return it->second;
  }
  bool selectItem(int64_t) override { return true; }
  std::string databasePath() override { return path; }
  std::optional<int64_t> chooseItemLink(std::string* title) override {
    if (chosen_item) *title = titles[*chosen_item];
    return chosen_item;
  }
  void playSound(const std::string& name) override { sounds.push_back(name); }
};

// The format of the character at index `at` of the document's text.
QTextCharFormat FormatAt(QTextEdit* editor, int at) {
  QTextCursor c(editor->document());
  c.setPosition(at);
  // Selecting one character forward makes charFormat report that character; at a bare caret it
  // would report the character before it.
  c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  return c.charFormat();
}

void Select(QTextEdit* editor, int from, int to) {
  QTextCursor c(editor->document());
  c.setPosition(from);
  // The anchor stays at from and the caret moves to to; equal positions leave a caret with no
  // selection.
  c.setPosition(to, QTextCursor::KeepAnchor);
  // Commands act on the editor's own cursor, so the selection only counts once it is set there.
  editor->setTextCursor(c);
}

QString ReadText(const QString& path) {
  return QString::fromStdString(core::util::FileToString(path.toStdString()));
}

}  // namespace

class RichTextEditorCommandsTest : public QObject,
                                   public testing_editors::EditorFixture<FakeHost> {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void formattingAndInsertCommands_showAndSurviveCommit();
  void rtfTable_templatesGiveRowBodiesAndWidths();
  void insertTable_isStoredAsTwoByTwoTable();
  void deleteBlankLines_keepsLinesWithText();
  void deleteHtmlMarks_leavesPlainText();
  void saveAsTextAndRtf_dropAdjacentLinkTags();
  void findAndReplace_reportNotFound();
  void paragraphDialog_firstLineAloneMovesOnlyTheFirstLine();
  void highlight_togglesOnAndOff();
  void wordCount_reportsStatisticsAndLines();
  void undoRedo_captionsAndBeeps();
  void contextMenu_enablingFollowsOwnerSelectionAndMode();
  void caretReportAndRuler_followTheCaret();
  void settings_shapeTheEditorAndBackgroundIsStored();
  void links_toItemFileAndFolder();
  void print_writesTheText();

};

void RichTextEditorCommandsTest::init() { QVERIFY(setUpDatabase()); }

void RichTextEditorCommandsTest::cleanup() { tearDownDatabase(); }

void RichTextEditorCommandsTest::formattingAndInsertCommands_showAndSurviveCommit() {
  // Text "alpha beta gamma" / "second line"; "beta" is characters 6-10.
  struct Case {
    const char* name;
    std::function<void(ui::RichTextEditor*)> command;
    std::function<void(ui::RichTextEditor*)> check;  // on the reopened item
  };
  // An 8 by 6 red PNG for the picture case, which expects an inserted width of 8.
  QImage picture(8, 6, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString png = m_dir->filePath(QStringLiteral("dot.png"));
  QVERIFY(picture.save(png));

  const std::vector<Case> cases = {
      {"superscript",
       [](ui::RichTextEditor* f) { Select(f->editor(), 6, 10); f->action("btSuperscript")->trigger(); },
       [](ui::RichTextEditor* f) {
         // Character 7 lies inside "beta" and is raised, while character 2 in "alpha" stays
         // normal.
         QCOMPARE(FormatAt(f->editor(), 7).verticalAlignment(), QTextCharFormat::AlignSuperScript);
         QCOMPARE(FormatAt(f->editor(), 2).verticalAlignment(), QTextCharFormat::AlignNormal);
       }},
      {"subscript at the caret takes the word",
       [](ui::RichTextEditor* f) { Select(f->editor(), 12, 12); f->action("btSubscript")->trigger(); },
       [](ui::RichTextEditor* f) {
         // The caret at 12 is inside "gamma" (11 to 16), so the whole word is lowered, checked at
         // 11 and 15, while "beta" at 9 is not.
         QCOMPARE(FormatAt(f->editor(), 11).verticalAlignment(), QTextCharFormat::AlignSubScript);
         QCOMPARE(FormatAt(f->editor(), 15).verticalAlignment(), QTextCharFormat::AlignSubScript);
         QCOMPARE(FormatAt(f->editor(), 9).verticalAlignment(), QTextCharFormat::AlignNormal);
       }},
      {"indent twice in, once out",
       [](ui::RichTextEditor* f) {
         // Two steps in and one out leave the first line at 5 points, with the other lines level
         // with it (left 0).
         f->action("btIndentInc")->trigger();
         f->action("btIndentInc")->trigger();
         f->action("btIndentDec")->trigger();
       },
       [](ui::RichTextEditor* f) {
         QCOMPARE(f->paragraphValues().firstLine, 5.0);
         QCOMPARE(f->paragraphValues().left, 0.0);
       }},
      {"indent never left of the edge",
       [](ui::RichTextEditor* f) { f->changeIndent(-5); },
       [](ui::RichTextEditor* f) { QCOMPARE(f->paragraphValues().firstLine, 0.0); }},
      {"text colour and background",
       [](ui::RichTextEditor* f) {
         // Both colours go to "beta" alone, so character 2 keeps no background brush.
         Select(f->editor(), 6, 10);
         f->setTextColor(QColor(200, 0, 0));
         f->setTextBackground(QColor(0, 0, 200));
       },
       [](ui::RichTextEditor* f) {
         QCOMPARE(FormatAt(f->editor(), 8).foreground().color(), QColor(200, 0, 0));
         QCOMPARE(FormatAt(f->editor(), 8).background().color(), QColor(0, 0, 200));
         QCOMPARE(FormatAt(f->editor(), 2).background().style(), Qt::NoBrush);
       }},
      {"font",
       [](ui::RichTextEditor* f) {
         // Family, size and italic go to "alpha" (0 to 5), and character 7 in "beta" stays
         // upright.
         Select(f->editor(), 0, 5);
         QFont font(QStringLiteral("Courier New"));
         font.setPointSize(15);
         font.setItalic(true);
         f->setTargetFont(font);
       },
       [](ui::RichTextEditor* f) {
         const QTextCharFormat c = FormatAt(f->editor(), 1);
         QCOMPARE(c.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
         QCOMPARE(qRound(c.fontPointSize()), 15);
         QVERIFY(c.fontItalic());
         QVERIFY(!FormatAt(f->editor(), 7).fontItalic());
       }},
      {"protected refuses typing, disabled shows grey",
       [this](ui::RichTextEditor* f) {
         // Once "beta" is protected, a key typed at 8 is refused with one beep, and the reopened
         // text still starts with the original words.
         Select(f->editor(), 6, 10);
         f->toggleProtected();
         QVERIFY(f->action("miProtected")->isChecked());
         Select(f->editor(), 8, 8);
         const int beeps = m_prompter.beeps;
         QTest::keyClicks(f->editor(), QStringLiteral("x"));
         QCOMPARE(m_prompter.beeps, beeps + 1);
         // Disabling "alpha" shows after reopening as grey text that is disabled but not
         // protected.
         Select(f->editor(), 0, 5);
         f->toggleDisabled();
       },
       [](ui::RichTextEditor* f) {
         QVERIFY(f->editor()->toPlainText().startsWith(QStringLiteral("alpha beta gamma")));
         Select(f->editor(), 7, 7);
         QVERIFY(f->targetProtected());
         Select(f->editor(), 1, 1);
         QVERIFY(!f->targetProtected());
         QVERIFY(f->targetDisabled());
         QCOMPARE(FormatAt(f->editor(), 1).foreground().color(), QColor(Qt::gray));
       }},
      {"upper case of ASCII letters only",
       [](ui::RichTextEditor* f) {
         // The first line becomes "alpha äbc gamma", and 3 to 13 then spans "ha äbc gam"; only
         // ASCII letters change case, so ä stays lower case.
         Select(f->editor(), 0, 16);
         f->editor()->textCursor().insertText(QStringLiteral("alpha \u00e4bc gamma"));
         Select(f->editor(), 3, 13);
         f->makeUpperCase();
       },
       [](ui::RichTextEditor* f) {
         QCOMPARE(f->editor()->document()->begin().text(), QStringLiteral("alpHA \u00e4BC GAMma"));
       }},
      {"lower case keeps each piece's format",
       [](ui::RichTextEditor* f) {
         // Trace: bold on "alpha", upper case gives "ALPHA BETA", lowering 3 to 8 gives "ALPha
         // beTA"; bold survives at 3 and the "b" at 6 stays plain.
         Select(f->editor(), 0, 5);
         f->action("btBold")->trigger();
         Select(f->editor(), 0, 10);
         f->makeUpperCase();
         Select(f->editor(), 3, 8);
         f->makeLowerCase();
       },
       [](ui::RichTextEditor* f) {
         QCOMPARE(f->editor()->document()->begin().text().left(10), QStringLiteral("ALPha beTA"));
         QVERIFY(FormatAt(f->editor(), 3).fontWeight() >= QFont::Bold);
         QVERIFY(FormatAt(f->editor(), 6).fontWeight() < QFont::Bold);
       }},
      {"horizontal line after the first line gets its own line",
       [](ui::RichTextEditor* f) {
         // With the caret after "second line" the rule becomes a new third block of 100
         // underscores.
         QTextCursor c(f->editor()->document());
         c.movePosition(QTextCursor::End);
         f->editor()->setTextCursor(c);
         f->action("miInsertLine")->trigger();
       },
       [](ui::RichTextEditor* f) {
         QCOMPARE(f->editor()->document()->blockCount(), 3);
         QCOMPARE(f->editor()->document()->lastBlock().text(), QString(100, QLatin1Char('_')));
       }},
      {"horizontal line on the first line stays on it",
       [](ui::RichTextEditor* f) { Select(f->editor(), 0, 0); f->insertHorizontalLine(); },
       [](ui::RichTextEditor* f) {
         // At position 0 the underscores go in front of "alpha" in the first block, so there are
         // still 2 blocks.
         QCOMPARE(f->editor()->document()->blockCount(), 2);
         QVERIFY(f->editor()->document()->begin().text().startsWith(QString(100, QLatin1Char('_')) + "alpha"));
       }},
      {"timestamp",
       [](ui::RichTextEditor* f) { Select(f->editor(), 0, 0); f->insertTimestamp(); },
       [](ui::RichTextEditor* f) {
         const QString first = f->editor()->document()->begin().text();
         QVERIFY(first.endsWith(QStringLiteral("alpha beta gamma")));
         // The stamp goes before the first line's text and includes the last two digits of the
         // year.
         QVERIFY(first.contains(QString::number(QDate::currentDate().year() % 100)));
       }},
      {"picture",
       [png](ui::RichTextEditor* f) { Select(f->editor(), 5, 5); QVERIFY(f->insertPicture(png)); },
       [](ui::RichTextEditor* f) {
         // The picture takes character 5, where it was inserted, and keeps its width of 8.
         const QTextCharFormat c = FormatAt(f->editor(), 5);
         QVERIFY(c.isImageFormat());
         QCOMPARE(qRound(c.toImageFormat().width()), 8);
       }},
  };
  // Each case gets its own item, so no case sees another's changes.
  for (const Case& c : cases) {
    const int32_t rec = addItem(c.name, "{\\rtf1 alpha beta gamma\\par second line}");
    {
      // The inner scope destroys the first form before the item is reopened, so the check sees
      // only what commit stored.
      auto form = open(rec);
      c.command(form.get());
      // QCOMPARE and QVERIFY inside a lambda return only from the lambda, so a failure is turned
      // into a test failure carrying the case's name here.
      if (QTest::currentTestFailed()) QFAIL(c.name);
      form->commit();
    }
    auto form = open(rec);
    c.check(form.get());
    if (QTest::currentTestFailed()) QFAIL(c.name);
  }
  // A file that is no picture.
  auto form = open(addItem("Bad picture"));
  // A file that is not a readable picture makes insertPicture return false and send the error
  // "Operation failure" to the prompter.
  QVERIFY(!form->insertPicture(m_dir->filePath(QStringLiteral("registry"))));
  QCOMPARE(m_prompter.errors.back(), std::string("Operation failure"));
}

void RichTextEditorCommandsTest::rtfTable_templatesGiveRowBodiesAndWidths() {
  const std::string rtf = ui::RtfTableText(2, 2, 200);
  // The text opens with an RTF header that declares Arial as font 0, and its lines end in CR LF.
  QVERIFY(rtf.rfind("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\r\n", 0) == 0);
  QVERIFY(rtf.find("\\trowd\\trgaph6\\trbrdrt\\brdrs\\brdrw20 \\trbrdrl") != std::string::npos);
  QVERIFY(rtf.find("\\cellx1500\\clbrdrt\\brdrw15\\brdrs") != std::string::npos);
  // Two rows of two empty cells follow the cell definitions, and the closing brace ends the text.
  QVERIFY(rtf.find("\\cellx3000\\pard\\intbl\\f0\\fs20\\cell\\cell\\row\\intbl\\cell\\cell\\row\r\n}") !=
          std::string::npos);
  // Three rows of one column give three cell-and-row groups.
  QCOMPARE(ui::RtfTableText(3, 1, 200).find("\\cellx3000\\pard\\intbl\\f0\\fs20\\cell\\row\\intbl\\cell\\row\r\n\\intbl\\cell\\row\r\n}") != std::string::npos, true);
  // Zero rows or zero columns give no text at all.
  QVERIFY(ui::RtfTableText(0, 2, 200).empty());
  QVERIFY(ui::RtfTableText(2, 0, 200).empty());
  // Width: the editor less 100 pixels, or a larger fixed width.
  QCOMPARE(ui::RtfTableWidth(700, false, 900), 600);
  QCOMPARE(ui::RtfTableWidth(700, true, 200), 600);
  QCOMPARE(ui::RtfTableWidth(700, true, 900), 900);
  QCOMPARE(ui::RtfTableWidth(120, false, 0), 100);

  // The dialog starts at 2 rows, 2 columns, width 200 and no fixed width; typing "4x" into the
  // rows box still gives 4 rows.
  ui::TableDialog dialog;
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Insert RTF Table"));
  QCOMPARE(dialog.rows(), 2);
  QCOMPARE(dialog.columns(), 2);
  QCOMPARE(dialog.widthValue(), 200);
  QVERIFY(!dialog.fixedWidth());
  dialog.rowsBox()->clear();
  QTest::keyClicks(dialog.rowsBox(), QStringLiteral("4x"));
  QCOMPARE(dialog.rows(), 4);
}

void RichTextEditorCommandsTest::insertTable_isStoredAsTwoByTwoTable() {
  const int32_t rec = addItem("Table", "{\\rtf1 before\\par after}");
  {
    auto form = open(rec);
    Select(form->editor(), 6, 6);
    // Zero rows inserts nothing, so the document keeps its two paragraphs.
    form->insertTable(0, 2, false, 200);  // nothing
    QCOMPARE(form->editor()->document()->blockCount(), 2);
    form->insertTable(2, 2, true, 900);
    QTextCursor c(form->editor()->document());
    QTextTable* table = nullptr;
    // The table is found by putting a cursor at the start of each block until one lands inside a
    // table.
    for (QTextBlock b = form->editor()->document()->begin(); b.isValid() && !table; b = b.next()) {
      c.setPosition(b.position());
      table = c.currentTable();
    }
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    // Text in the last cell shows that cell content survives commit alongside the surrounding
    // paragraphs.
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("cell"));
    form->commit();
  }
  cf::RtfDocument doc;
  // In the parsed RTF each cell ends a kCell paragraph, and each row ends a kRow paragraph that
  // carries the row's cell definitions.
  QVERIFY(cf::ReadRtf(stored(rec), &doc));
  int rows = 0, cells = 0;
  for (const cf::Paragraph& p : doc.paragraphs) {
    if (p.end == cf::ParagraphEnd::kCell) ++cells;
    if (p.end == cf::ParagraphEnd::kRow) {
      ++rows;
      QVERIFY(p.row);
      QCOMPARE(p.row->cells.size(), size_t{2});
      // With fixed width 900 the cell edges are 900 times 15 split evenly: 6750 for the first
      // column and 13500 for the second.
      QCOMPARE(p.row->cells[0].right_edge, 900 * 15 / 2);
      QCOMPARE(p.row->cells[1].right_edge, 900 * 15);
      QCOMPARE(p.row->cells[0].top.style, std::string("brdrs"));
    }
  }
  // Two rows of two cells give 2 row ends and 4 cell ends.
  QCOMPARE(rows, 2);
  QCOMPARE(cells, 4);
  auto form = open(rec);
  QVERIFY(form->editor()->toPlainText().contains(QStringLiteral("cell")));
  QVERIFY(form->editor()->toPlainText().contains(QStringLiteral("before")));
  QVERIFY(form->editor()->toPlainText().contains(QStringLiteral("after")));
}

void RichTextEditorCommandsTest::deleteBlankLines_keepsLinesWithText() {
  const int32_t rec = addItem("Blank");
  auto form = open(rec);
  // Blank includes lines of spaces and tabs, placed at the start, in the middle and at the end.
  form->editor()->setPlainText(QStringLiteral("\n  \nfirst\n\n \t \nsecond\n\n"));
  form->deleteBlankLines();
  QCOMPARE(form->editor()->toPlainText(), QStringLiteral("first\nsecond"));
  // The finished command plays done.wav through the host, and a single undo restores the whole
  // original text.
  QCOMPARE(m_host.sounds.back(), std::string("done.wav"));
  form->undo();
  QCOMPARE(form->editor()->toPlainText(), QStringLiteral("\n  \nfirst\n\n \t \nsecond\n\n"));
}

void RichTextEditorCommandsTest::deleteHtmlMarks_leavesPlainText() {
  auto form = open(addItem("Html"));
  form->editor()->setPlainText(QStringLiteral("<p>Hello</p><b>x</b> &amp; y"));
  form->deleteHtmlMarks();
  // The tags vanish, two empty lines come before "Hello", and "&amp;" becomes "&".
  QCOMPARE(form->editor()->toPlainText(), QStringLiteral("\n\nHellox & y"));
  QCOMPARE(m_host.sounds.back(), std::string("done.wav"));
}

void RichTextEditorCommandsTest::saveAsTextAndRtf_dropAdjacentLinkTags() {
  const int32_t first = addItem("First");
  // ItemId gives the id that serves as the link target for each item.
  const int64_t firstId = testing_editors::ItemId(*m_store, first);
  const int32_t second = addItem("Second");
  const int64_t secondId = testing_editors::ItemId(*m_store, second);
  auto form = open(addItem("Links"));
  QTest::keyClicks(form->editor(), QStringLiteral("See "));
  form->insertLink(QStringLiteral("First"), QString::number(firstId));
  // On the last line a link brings an empty line below it.
  QCOMPARE(form->editor()->document()->blockCount(), 2);
  QVERIFY(form->editor()->document()->lastBlock().text().isEmpty());
  // Back before the blank that follows the link: the next one touches it.
  QTextCursor c = form->editor()->textCursor();
  c.movePosition(QTextCursor::PreviousCharacter);
  form->editor()->setTextCursor(c);
  form->insertLink(QStringLiteral("Second"), QString::number(secondId));
  QCOMPARE(form->editor()->document()->blockCount(), 2);  // not on the last line: none

  const QString text = m_dir->filePath(QStringLiteral("out.txt"));
  QVERIFY(form->saveAsText(text));
  // The text export drops the link marks, so the two adjacent links read "FirstSecond".
  QCOMPARE(ReadText(text).trimmed(), QStringLiteral("See FirstSecond"));
  const QString rtf = m_dir->filePath(QStringLiteral("out.rtf"));
  QVERIFY(form->saveAsRtf(rtf));
  const QString written = ReadText(rtf);
  QVERIFY(written.startsWith(QStringLiteral("{\\rtf")));
  // The RTF export contains no link marks in any letter case.
  QVERIFY(!written.contains(QStringLiteral("ilink"), Qt::CaseInsensitive));
  QVERIFY(written.contains(QStringLiteral("FirstSecond")));
  // One sound for each of the two successful saves.
  QCOMPARE(m_host.sounds.size(), size_t{2});
  // The editor keeps its links.
  QVERIFY(core::util::FileToString(text.toStdString()).find("<ilink") == std::string::npos);
  form->commit();
  const int beeps = m_prompter.beeps;
  // A failed save beeps once and returns false.
  QVERIFY(!form->saveAsText(QStringLiteral("nofolder.txt")));
  QCOMPARE(m_prompter.beeps, beeps + 1);
}

void RichTextEditorCommandsTest::findAndReplace_reportNotFound() {
  // In "one two One" / "three one", "one" is at 0, "One" at 8 and the last "one" at 18, after the
  // separator at 11.
  auto form = open(addItem("Find", "{\\rtf1 one two One\\par three one}"));
  Select(form->editor(), 0, 0);
  // Before any search there is nothing to repeat, so Find Next is disabled.
  QVERIFY(!form->canFindAgain());
  QVERIFY(!form->action("pmFindNext")->isEnabled());
  // Search ignores case by default, so finding again after 0 reaches "One" at 8.
  QVERIFY(form->findNext(QStringLiteral("one")));
  QCOMPARE(form->editor()->textCursor().selectionStart(), 0);
  QVERIFY(form->action("pmFindNext")->isEnabled());
  QVERIFY(form->findAgain());
  QCOMPARE(form->editor()->textCursor().selectionStart(), 8);
  ui::FindOptions exact;
  exact.matchCase = true;
  // Matching case skips "One" and lands on 18.
  QVERIFY(form->findNext(QStringLiteral("one"), exact));
  QCOMPARE(form->editor()->textCursor().selectionStart(), 18);
  const int beeps = m_prompter.beeps;
  // With nothing after 18, finding again only beeps without a message, while a new search for a
  // missing word reports "Not found.".
  QVERIFY(!form->findAgain());
  QCOMPARE(m_prompter.beeps, beeps + 1);
  QVERIFY(m_prompter.informed.empty());
  QVERIFY(!form->findNext(QStringLiteral("four")));
  QCOMPARE(m_prompter.informed, std::vector<std::string>{"Not found."});

  Select(form->editor(), 0, 0);
  QVERIFY(form->replaceNext(QStringLiteral("one"), QStringLiteral("1")));  // finds the first
  QVERIFY(form->replaceNext(QStringLiteral("one"), QStringLiteral("1")));  // replaces it, finds "One"
  QCOMPARE(form->editor()->toPlainText(), QStringLiteral("1 two One\nthree one"));
  // The search ignores case, so "ONE" matches the remaining "One" and "one": 2 replacements.
  QCOMPARE(form->replaceAll(QStringLiteral("ONE"), QStringLiteral("one one")), 2);
  QCOMPARE(form->editor()->toPlainText(), QStringLiteral("1 two one one\nthree one one"));
  // No match returns 0 and shows the second "Not found." message.
  QCOMPARE(form->replaceAll(QStringLiteral("four"), QStringLiteral("4")), 0);
  QCOMPARE(m_prompter.informed.size(), size_t{2});
  QCOMPARE(m_prompter.informed.back(), std::string("Not found."));

  // The dialog is seeded with the selection and runs the same commands.
  Select(form->editor(), 2, 5);
  form->action("pmReplace")->trigger();
  ui::FindReplaceDialog* dialog = form->findDialog();
  // pmReplace opens the dialog in replace mode, with the selected "two" (2 to 5) as its search
  // text.
  QVERIFY(dialog && dialog->replacing());
  QCOMPARE(dialog->findText(), QStringLiteral("two"));
  dialog->replaceBox()->setText(QStringLiteral("2"));
  // The button is found by its caption and clicked, and it replaces the only "two".
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("Replace &All")) button->click();
  }
  QCOMPARE(form->editor()->toPlainText(), QStringLiteral("1 2 one one\nthree one one"));
  dialog->close();
}

void RichTextEditorCommandsTest::paragraphDialog_firstLineAloneMovesOnlyTheFirstLine() {
  const int32_t rec = addItem("Para", "{\\rtf1 \\li200\\fi300 first\\par\\pard second}");
  {
    auto form = open(rec);
    // The caret in the first paragraph makes its indents the ones read and changed.
    Select(form->editor(), 1, 1);
    const ui::ParagraphValues start = form->paragraphValues();
    QCOMPARE(start.firstLine, 25.0);  // 500 twips: left 200 + first 300
    // Left is the other lines' place relative to the first line: 200 minus 500 twips is -15
    // points.
    QCOMPARE(start.left, -15.0);

    // Only the first-line box changed: the left offset becomes its negative.
    {
      ui::ParagraphDialog dialog(start);
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Paragraph"));
      dialog.firstLineBox()->setValue(20);
      dialog.lineSpacingBox()->setValue(14);
      // The line spacing changed as well, yet the dialog still counts the change as
      // first-line-only.
      QVERIFY(dialog.firstLineOnly());
      form->applyParagraph(dialog.values(), dialog.firstLineOnly());
    }
    ui::ParagraphValues v = form->paragraphValues();
    // The first line moves to 20 and left becomes -20, so the other lines start at 0; the line
    // spacing is taken as set.
    QCOMPARE(v.firstLine, 20.0);
    QCOMPARE(v.left, -20.0);
    QCOMPARE(v.lineSpacing, 14.0);

    // Both changed: every box is taken as it stands.
    {
      ui::ParagraphDialog dialog(v);
      dialog.firstLineBox()->setValue(10);
      dialog.leftBox()->setValue(6);
      dialog.rightBox()->setValue(12);
      dialog.spaceAfterBox()->setValue(3);
      QVERIFY(!dialog.firstLineOnly());
      form->applyParagraph(dialog.values(), dialog.firstLineOnly());
    }
    v = form->paragraphValues();
    QCOMPARE(v.firstLine, 10.0);
    QCOMPARE(v.left, 6.0);
    QCOMPARE(v.right, 12.0);
    QCOMPARE(v.spaceAfter, 3.0);
    // Unchanged boxes change nothing.
    {
      ui::ParagraphDialog dialog(v);
      QVERIFY(!dialog.firstLineOnly());
    }
    form->commit();
  }
  cf::RtfDocument doc;
  QVERIFY(cf::ReadRtf(stored(rec), &doc));
  const cf::ParagraphFormat& f = doc.paragraphs[0].format;
  QCOMPARE(f.left_indent, 320);   // (10 + 6) points
  // The RTF first indent is relative to the left indent: 10 minus 16 points is -6, or -120 twips;
  // right 12, space after 3 and spacing 14 points give 240, 60 and 280.
  QCOMPARE(f.first_indent, -120);
  QCOMPARE(f.right_indent, 240);
  QCOMPARE(f.space_after, 60);
  QCOMPARE(f.line_spacing, 280);
  // The second paragraph, reset by \pard, has no left indent.
  QCOMPARE(doc.paragraphs[1].format->left_indent, 0);
}

void RichTextEditorCommandsTest::highlight_togglesOnAndOff() {
  auto form = open(addItem("Mark", "{\\rtf1 plain marked plain}"));
  const int beeps = m_prompter.beeps;
  // A bare caret has nothing to highlight, so the command beeps.
  Select(form->editor(), 8, 8);
  form->toggleHighlight();  // no selection
  QCOMPARE(m_prompter.beeps, beeps + 1);
  // Characters 6 to 12 cover "marked".
  Select(form->editor(), 6, 12);
  QVERIFY(form->action("pmHighlight")->isEnabled());
  form->toggleHighlight();
  // A white editor: the desktop colour behind white text.
  QCOMPARE(FormatAt(form->editor(), 8).background().color(), QColor(Qt::black));
  QCOMPARE(FormatAt(form->editor(), 8).foreground().color(), QColor(Qt::white));
  QCOMPARE(FormatAt(form->editor(), 2).background().style(), Qt::NoBrush);
  // A second toggle removes the background and gives the text back the editor's font colour.
  form->toggleHighlight();
  QCOMPARE(FormatAt(form->editor(), 8).background().style(), Qt::NoBrush);
  QCOMPARE(FormatAt(form->editor(), 8).foreground().color(), form->editorFontColor());

  // Any other editor colour: the tooltip colour behind desktop-coloured text.
  form->setEditorBackground(QColor(0, 80, 0));
  // After the toggle off above, this toggle turns the highlight on again, now with the colours
  // used for a non-white editor.
  form->toggleHighlight();
  QCOMPARE(FormatAt(form->editor(), 8).background().color(), QColor(0xFF, 0xFF, 0xE1));
  QCOMPARE(FormatAt(form->editor(), 8).foreground().color(), QColor(Qt::black));
}

void RichTextEditorCommandsTest::wordCount_reportsStatisticsAndLines() {
  auto form = open(addItem("Count"));
  form->editor()->setPlainText(QStringLiteral("Hello brave world\nsecond"));
  // Each label is right-aligned in a fixed column and each line but the last ends in CR LF; for
  // two lines of text the report gives 4 English words, 1 paragraph and 2 lines.
  const QString report = form->wordCountText();
  QVERIFY(report.startsWith(QStringLiteral("   English Words : 4\r\n")));
  QVERIFY(report.contains(QStringLiteral("      Paragraphs : 1\r\n")));
  QVERIFY(report.endsWith(QStringLiteral("           Lines : 2")));
  // The menu command shows the same report through the prompter.
  form->action("pmWordCount")->trigger();
  QCOMPARE(QString::fromStdString(m_prompter.informed.back()), report);
}

void RichTextEditorCommandsTest::undoRedo_captionsAndBeeps() {
  auto form = open(addItem("Undo"));
  form->editor()->setFocus();
  QTest::keyClicks(form->editor(), QStringLiteral("abc"));
  // The caption names the kind of the last undoable step: typing is Input, Backspace is Delete.
  QCOMPARE(form->undoCaption(), QStringLiteral("&Undo Input"));
  QTest::keyClick(form->editor(), Qt::Key_Backspace);
  QCOMPARE(form->undoCaption(), QStringLiteral("&Undo Delete"));
  QCOMPARE(form->action("pmUndo")->text(), QStringLiteral("&Undo Delete"));
  // Undo moves the Delete caption to redo and uncovers the Input step beneath it.
  form->undo();
  QCOMPARE(form->editor()->toPlainText(), QStringLiteral("abc"));
  QCOMPARE(form->redoCaption(), QStringLiteral("&Redo Delete"));
  QCOMPARE(form->undoCaption(), QStringLiteral("&Undo Input"));
  form->redo();
  QCOMPARE(form->editor()->toPlainText(), QStringLiteral("ab"));
  Select(form->editor(), 0, 1);
  // Cutting "a" and pasting it back gives "ab" again, with Cut and then Paste as the undo caption.
  form->cut();
  QCOMPARE(form->undoCaption(), QStringLiteral("&Undo Cut"));
  form->paste();
  QCOMPARE(form->editor()->toPlainText(), QStringLiteral("ab"));
  QCOMPARE(form->undoCaption(), QStringLiteral("&Undo Paste"));

  const int beeps = m_prompter.beeps;
  // Each command with nothing to act on beeps once: redo right after a paste, undo once the stack
  // is empty, and paste with an empty clipboard.
  form->redo();  // nothing to redo
  QCOMPARE(m_prompter.beeps, beeps + 1);
  while (form->editor()->document()->isUndoAvailable()) form->undo();
  form->undo();
  QCOMPARE(m_prompter.beeps, beeps + 2);
  QApplication::clipboard()->clear();
  form->paste();  // nothing the editor can paste
  QCOMPARE(m_prompter.beeps, beeps + 3);
}

void RichTextEditorCommandsTest::contextMenu_enablingFollowsOwnerSelectionAndMode() {
  const int32_t rec = addItem("Menu", "{\\rtf1 some text}");
  {
    // Without an owning database window, replace, the insert commands, paragraph and background
    // are disabled, but Find stays available.
    auto form = open(rec, nullptr);  // no owning database window
    std::unique_ptr<QMenu> menu(form->createContextMenu());
    QVERIFY(menu);
    for (const char* name : {"pmReplace", "miInsertLine", "miInsertPicture", "miInsertTable",
                             "miInsertFileLink", "miInsertFolderLink", "miInsertItemLink",
                             "pmParagraph", "miBackground"}) {
      QVERIFY2(!form->action(name)->isEnabled(), name);
    }
    QVERIFY(form->action("pmFind")->isEnabled());
  }
  auto form = open(rec);
  Select(form->editor(), 0, 4);
  std::unique_ptr<QMenu> menu(form->createContextMenu());
  // With "some" selected the editing and case commands are enabled; inserting a line, picture,
  // table or object is not, nor is Undo with nothing done or Find Next before any search.
  for (const char* name : {"pmCut", "pmCopy", "pmUpperCase", "pmLowerCase", "pmHighlight",
                           "pmReplace", "miInsertFileLink", "pmParagraph"}) {
    QVERIFY2(form->action(name)->isEnabled(), name);
  }
  for (const char* name : {"miInsertLine", "miInsertPicture", "miInsertTable", "miInsertObject",
                           "pmUndo", "pmFindNext"}) {
    QVERIFY2(!form->action(name)->isEnabled(), name);
  }
  Select(form->editor(), 2, 2);
  // The menu is built again for a bare caret, which reverses the state: a line can be inserted and
  // Cut is off.
  menu.reset(form->createContextMenu());
  QVERIFY(form->action("miInsertLine")->isEnabled());
  QVERIFY(!form->action("pmCut")->isEnabled());
  // Read-only: no context menu, and the file link beeps.
  form->action("btReadOnly")->trigger();
  QVERIFY(form->editor()->isReadOnly());
  QVERIFY(!form->createContextMenu());
  const int beeps = m_prompter.beeps;
  // In read-only mode, inserting a file link beeps and leaves the text unchanged.
  form->insertFileLink(QStringLiteral("/tmp/a.txt"));
  QCOMPARE(m_prompter.beeps, beeps + 1);
  QCOMPARE(form->editor()->toPlainText(), QStringLiteral("some text"));
}

void RichTextEditorCommandsTest::caretReportAndRuler_followTheCaret() {
  auto form = open(addItem("Caret", "{\\rtf1 first line\\par second}"));
  QSignalSpy spy(form.get(), &ui::RichTextEditor::caretReport);
  Select(form->editor(), 13, 15);  // "co" of "second"
  // Moving the selection emits caretReport: column 3, counted from 1, of row 2, with the two
  // selected characters giving Bytes Sel:2.
  QVERIFY(!spy.isEmpty());
  QCOMPARE(spy.last().at(0).toString(), QStringLiteral("    Col:3  Row:2  Total Lines:2  Bytes Sel:2 "));

  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  ui::EditorRuler* ruler = form->ruler();
  const int origin = ruler->origin();
  // On a new item the first-line marker sits at the ruler's origin.
  QCOMPARE(ruler->markerPosition(ui::EditorRuler::Marker::kFirstLine), origin);
  // Dragging the first-line marker 30 points in: the left marker stays, so
  // the other lines keep their place.
  ruler->dragMarker(ui::EditorRuler::Marker::kFirstLine, origin + ui::IndentToPixels(30));
  ruler->releaseMarker(ui::EditorRuler::Marker::kFirstLine);
  // As in the paragraph dialog, left is relative to the first line: moving the first line to 30
  // gives left -30, so the other lines stay at 0.
  ui::ParagraphValues v = form->paragraphValues();
  QCOMPARE(v.firstLine, 30.0);
  QCOMPARE(v.left, -30.0);
  ruler->dragMarker(ui::EditorRuler::Marker::kLeft, origin + ui::IndentToPixels(45));
  ruler->releaseMarker(ui::EditorRuler::Marker::kLeft);
  // The left marker at 45 points from the origin, with the first line at 30, gives left 15.
  QCOMPARE(form->paragraphValues().left, 15.0);
  // The right marker is measured back from the end of the text: 12 points in gives right 12.
  ruler->dragMarker(ui::EditorRuler::Marker::kRight, ruler->textEnd() - ui::IndentToPixels(12));
  ruler->releaseMarker(ui::EditorRuler::Marker::kRight);
  QCOMPARE(form->paragraphValues().right, 12.0);
  // A marker never leaves the ruler.
  ruler->dragMarker(ui::EditorRuler::Marker::kLeft, -50);
  // A drag to -50 is clamped so that the marker's centre stays half a marker width from the edge.
  QCOMPARE(ruler->markerPosition(ui::EditorRuler::Marker::kLeft), ui::EditorRuler::kMarkerWidth / 2);
  // 30 points is 40 pixels and converts back to 30, the ratio the drags above rely on.
  QCOMPARE(ui::IndentToPixels(30), 40);
  QCOMPARE(ui::PixelsToIndent(40), 30);
  form->hide();
}

void RichTextEditorCommandsTest::settings_shapeTheEditorAndBackgroundIsStored() {
  // The settings are stored before the editor opens, and it takes font, size, no word wrap and
  // base colour from them.
  QVERIFY(core::util::SetEdFontName("DejaVu Sans"));
  QVERIFY(core::util::SetEdFontSize(14));
  QVERIFY(core::util::SetWordWrap(false));
  QVERIFY(core::util::SetEdColor(core::util::RgbColor(250, 240, 230)));
  auto form = open(addItem("Look"));
  QCOMPARE(form->editor()->document()->defaultFont().family(), QStringLiteral("DejaVu Sans"));
  QCOMPARE(form->editor()->document()->defaultFont().pointSize(), 14);
  QCOMPARE(form->editor()->lineWrapMode(), QTextEdit::NoWrap);
  QCOMPARE(form->editor()->palette().color(QPalette::Base), QColor(250, 240, 230));
  // Changing the background in the editor also writes it to the stored setting.
  form->setEditorBackground(QColor(10, 20, 30));
  QCOMPARE(core::util::EdColor(), core::util::RgbColor(10, 20, 30));
  QCOMPARE(form->editor()->palette().color(QPalette::Base), QColor(10, 20, 30));
  // Without a chosen font the text takes the desktop's, and the setting
  // stays empty so that it keeps following the desktop.
  QVERIFY(core::util::SetEdFontName(""));
  auto other = open(addItem("System font"));
  QCOMPARE(other->editor()->document()->defaultFont().family(), QApplication::font().family());
  QVERIFY(core::util::EdFontName().empty());
}

void RichTextEditorCommandsTest::links_toItemFileAndFolder() {
  const int64_t id = testing_editors::ItemId(*m_store, addItem("Target item"));
  const int32_t rec = addItem("Links");
  QDir(m_dir->path()).mkdir(QStringLiteral("docs"));
  const QString file = m_dir->filePath(QStringLiteral("docs/plan.txt"));
  const QString folder = m_dir->filePath(QStringLiteral("docs"));
  {
    auto form = open(rec);
    // With no chosen item the host's chooser returns nothing, so no link is inserted.
    form->insertItemLink();  // cancelled: nothing
    QCOMPARE(form->editor()->toPlainText(), QString());
    m_host.chosen_item = id;
    form->insertItemLink();
    // A file link shows only the file's name, while a folder link shows its full path.
    form->insertFileLink(file);
    form->insertFolderLink(folder);
    const QString text = form->editor()->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Target item")));
    QVERIFY(text.contains(QStringLiteral("plan.txt")));
    QVERIFY(!text.contains(file));
    QVERIFY(text.contains(folder));
    form->commit();
  }
  const std::string rtf = stored(rec);
  // The stored RTF keeps each link's target, an item id or a full path, inside an <ilink:...>
  // mark.
  QVERIFY(rtf.find("<ilink:" + std::to_string(id) + ">") != std::string::npos);
  QVERIFY(rtf.find("<ilink:" + file.toStdString() + ">") != std::string::npos);
  QVERIFY(rtf.find("<ilink:" + folder.toStdString() + ">") != std::string::npos);
  // The file's folder (and for a folder, its parent) is remembered.
  QCOMPARE(QString::fromStdString(core::util::InitialPath()).remove(QRegularExpression("/$")), m_dir->path());
}

void RichTextEditorCommandsTest::print_writesTheText() {
  auto form = open(addItem("Print", "{\\rtf1 printed words}"));
  QPrinter printer(QPrinter::HighResolution);
  // Printing to a PDF file leaves output that can be checked on disk.
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = m_dir->filePath(QStringLiteral("out.pdf"));
  printer.setOutputFileName(pdf);
  form->printDocument(&printer);
  QFile file(pdf);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // More than 500 bytes and the PDF signature at the start show that a document was written.
  QVERIFY(file.size() > 500);
  QVERIFY(file.read(5) == "%PDF-");
}

QTEST_MAIN(RichTextEditorCommandsTest)
#include "rich_text_editor_commands_test.moc"
