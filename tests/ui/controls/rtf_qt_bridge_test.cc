// The rich text model through a QTextDocument and back: nothing lost, and
// what is changed in Qt comes back changed.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include "core/formats/internal_links.h"
#include "core/formats/rtf_reader.h"
#include "core/formats/rtf_writer.h"
#include "core/util/utf8.h"
#include "ui/controls/rtf_qt_bridge.h"

namespace {

namespace cf = core::formats;

// Tests the bridge between the RTF model read by ReadRtf and a QTextDocument. setDocumentFromModel
// fills the Qt document, modelFromDocument builds a model from it, and each test compares the
// result with the source model, with its written RTF, or with single spans and paragraph formats.
// SetUpTestSuite creates one QGuiApplication for the whole suite, which QTextDocument's fonts and
// images need. kRich carries character formats, lists, hidden links, a field, a two-row table, a
// picture and an object; the other tests use short RTF strings or text typed through a
// QTextCursor.
class RtfQtBridgeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // argc and argv are static because QGuiApplication keeps referring to them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "rtf_qt_bridge_test";
    static char* argv[] = {name, nullptr};
    // Created only when no application exists yet and never deleted, so it lasts until the process
    // ends.
    if (!QGuiApplication::instance()) app_ = new QGuiApplication(argc, argv);
  }
  // The reader's result is not checked; the tests go by the document it fills.
  static cf::RtfDocument Read(std::string_view rtf) {
    cf::RtfDocument doc;
    cf::ReadRtf(rtf, &doc);
    return doc;
  }
  static QGuiApplication* app_;
};
QGuiApplication* RtfQtBridgeTest::app_ = nullptr;

// A document with a bit of everything the editor and the reader show.
constexpr char kRich[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset0 Times;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}{\\stylesheet{\\s0 Normal;}}\\viewkind4\\uc1"
    "\\pard\\qc\\li360\\sb120\\f0\\fs20 Title {\\b bold}{\\i\\cf1 red}{\\ul under}{\\super 2}{\\f1\\fs28 big}\\par"
    "\\pard{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li360 bullet one\\par bullet two\\par"
    "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart3{\\pntxta .}}number three\\par"
    "\\pard See Garden{\\v <ilink:12>}{\\v <ilink:13>}and Plan{\\v <ilink:/data/plan.odt>} plus {\\v secret} "
    "{\\protect locked} {\\disabled off}{\\*\\bkmkstart here}{\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}"
    "{\\fldrslt web}}\\line next\\tab tab\\par"
    "\\trowd\\trgaph108\\clcbpat2\\cellx1500\\cellx3000\\pard\\intbl A1\\cell {\\b B1}\\par second\\cell\\row"
    "\\trowd\\trgaph108\\cellx1500\\pard\\intbl only\\cell\\row"
    "\\pard{\\pict\\pngblip\\picw1\\pich1\\picwgoal300\\pichgoal300 "
    "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154789c63f8cfc000"
    "0003010100c9fe92ef0000000049454e44ae426082}{\\object\\objemb{\\*\\objdata 0102}} after picture\\par}";

// Converts the model to Qt and straight back. The caller keeps qt, so a test can also inspect what
// Qt shows.
cf::RtfDocument RoundTrip(const cf::RtfDocument& model, QTextDocument* qt) {
  ui::setDocumentFromModel(qt, model);
  return ui::modelFromDocument(*qt);
}

TEST_F(RtfQtBridgeTest, RichDocumentSurvivesTheRoundTrip) {
  cf::RtfDocument model = Read(kRich);
  // RemarkLinks is given the title of each linked item ID: 12 is "Garden", and every other ID has
  // none.
  ASSERT_TRUE(cf::RemarkLinks(&model, [](int64_t id) -> std::optional<std::string> {
    if (id == 12) return "Garden";
    return std::nullopt;
  }));
  // Re-marking shows all hidden text; hide "secret" again.
  const std::string flat = cf::FlatText(model);
  // ChangeFormat counts in characters, so the byte offset of "secret" in the UTF-8 flat text is
  // turned into a character count; 6 is the length of "secret".
  cf::ChangeFormat(&model, core::util::Utf8CharCount(flat.substr(0, flat.find("secret"))), 6,
                   [](cf::CharFormat* f) { f->hidden = true; });
  QTextDocument qt;
  const cf::RtfDocument back = RoundTrip(model, &qt);
  // On failure both models are printed as RTF, which shows where they differ.
  EXPECT_EQ(back, model) << cf::WriteRtf(model) << "\n----\n" << cf::WriteRtf(back);
  // Tags and hidden text are not shown; display texts and cells are.
  const QString shown = qt.toPlainText();
  EXPECT_FALSE(shown.contains("<ilink")) << shown.toStdString();
  EXPECT_FALSE(shown.contains("secret"));
  EXPECT_TRUE(shown.contains("See Garden")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("B1"));
  // Written back, the RTF is the same as the model's own.
  EXPECT_EQ(cf::WriteRtf(back), cf::WriteRtf(model));
}

TEST_F(RtfQtBridgeTest, InternalLinkIsAnAnchorOnItsDisplayText) {
  cf::RtfDocument model = Read("{\\rtf1 go Garden{\\v <ilink:12>} now\\par}");
  cf::RemarkLinks(&model, [](int64_t) { return std::optional<std::string>("Garden"); });
  QTextDocument qt;
  ui::setDocumentFromModel(&qt, model);
  EXPECT_EQ(qt.toPlainText(), "go Garden now");
  QTextCursor cursor(&qt);
  // "Garden" starts at position 3, after "go ", so position 5 lies inside the link text.
  cursor.setPosition(5);
  const QTextCharFormat f = cursor.charFormat();
  EXPECT_TRUE(f.isAnchor());
  // The anchor holds only the item ID. internalLinkTag rebuilds "<ilink:12>" from it, and
  // ParseLinkClick reads that tag as selecting item 12.
  EXPECT_EQ(f.anchorHref(), "12");
  EXPECT_TRUE(ui::isInternalLink(f));
  EXPECT_EQ(ui::internalLinkTag(f), "<ilink:12>");
  const cf::LinkAction action = cf::ParseLinkClick(ui::internalLinkTag(f).toStdString());
  EXPECT_EQ(action.kind, cf::LinkAction::Kind::kSelectItem);
  EXPECT_EQ(action.item_id, 12);
}

TEST_F(RtfQtBridgeTest, ChangesMadeInQtComeBack) {
  cf::RtfDocument model = Read("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 one Garden{\\v <ilink:12>} two\\par}");
  cf::RemarkLinks(&model, [](int64_t) { return std::optional<std::string>("Garden"); });
  QTextDocument qt;
  ui::setDocumentFromModel(&qt, model);
  QTextCursor cursor(&qt);
  // Bold "one", retarget the link, add a paragraph typed by the user.
  cursor.setPosition(0);
  // Positions 0 to 3 select "one", and 4 to 10 below select "Garden".
  cursor.setPosition(3, QTextCursor::KeepAnchor);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  cursor.mergeCharFormat(bold);
  cursor.setPosition(4);
  cursor.setPosition(10, QTextCursor::KeepAnchor);
  QTextCharFormat target;
  // Only the href changes, to 40; the hidden tag written back must follow it, as spans[3] shows.
  target.setAnchorHref("40");
  cursor.mergeCharFormat(target);
  cursor.movePosition(QTextCursor::End);
  // The new block after the end becomes the second paragraph.
  cursor.insertBlock();
  cursor.insertText("typed");
  const cf::RtfDocument back = ui::modelFromDocument(qt);
  ASSERT_EQ(back.paragraphs.size(), 2u);
  const auto& spans = back.paragraphs[0].spans;
  // spans[0] to spans[3] are checked below; spans[1] is the text between "one" and "Garden".
  ASSERT_GE(spans.size(), 4u);
  EXPECT_EQ(spans[0].text, "one");
  EXPECT_TRUE(spans[0].format.bold);
  EXPECT_EQ(spans[2].text, "Garden");
  EXPECT_TRUE(spans[2].format.link);
  EXPECT_EQ(spans[3].text, "<ilink:40>");
  EXPECT_TRUE(spans[3].format.hidden);
  EXPECT_EQ(back.paragraphs[1].spans.at(0).text, "typed");
  // The typed paragraph takes size 20, the \fs20 of the source, counted in half-points.
  EXPECT_EQ(back.paragraphs[1].spans[0].format.size, 20);
}

// Text typed into an empty document is stored in the document's default
// font and size; a list made in Qt is stored with its indents and a bullet
// every reader shows, and shows its bullet when read back.
TEST_F(RtfQtBridgeTest, TypedTextAndListMadeInQtAreStoredAsShown) {
  QTextDocument qt;
  QFont font(QStringLiteral("DejaVu Serif"));
  // 9 points is 18 half-points, the size that the span and the \fs18 in the RTF must show.
  font.setPointSizeF(9);
  qt.setDefaultFont(font);
  QTextCursor cursor(&qt);
  cursor.insertText("intro");
  cursor.insertBlock();
  cursor.createList(QTextListFormat::ListDisc);
  cursor.insertText("one");
  cursor.insertBlock();
  cursor.insertText("two");
  const cf::RtfDocument back = ui::modelFromDocument(qt);
  ASSERT_EQ(back.paragraphs.size(), 3u);
  ASSERT_EQ(back.fonts.size(), 1u);
  EXPECT_EQ(back.fonts[0].name, "DejaVu Serif");
  const cf::Span& typed = back.paragraphs[0].spans.at(0);
  EXPECT_EQ(typed.format.size, 18);
  EXPECT_EQ(typed.format.font, 0);
  EXPECT_EQ(back.paragraphs[0].format->numbering.style, cf::NumberStyle::kNone);
  for (size_t i : {1u, 2u}) {
    const cf::ParagraphFormat& f = back.paragraphs[i].format;
    EXPECT_EQ(f.numbering.style, cf::NumberStyle::kBullet);
    // A first-line indent of -360 twips hangs the bullet out into a left indent of at least 360.
    EXPECT_EQ(f.first_indent, -360);
    EXPECT_GE(f.left_indent, 360);
    EXPECT_EQ(f.numbering.indent, f.left_indent);
  }
  const std::string rtf = cf::WriteRtf(back);
  EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset0 DejaVu Serif;}}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\fs18"), std::string::npos);
  EXPECT_NE(rtf.find("{\\pntext\\'95\\tab}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\fi-360\\li"), std::string::npos);

  // Read back: one list, its bullet in the room left of the text.
  QTextDocument again;
  ui::setDocumentFromModel(&again, Read(rtf));
  const QTextBlock one = again.begin().next();
  ASSERT_TRUE(one.textList());
  EXPECT_EQ(one.textList(), one.next().textList());
  // There is at least 24 of left margin and no text indent, so the first line starts level with
  // the rest and the bullet sits in the margin.
  EXPECT_GE(one.blockFormat().leftMargin(), 24.0);
  EXPECT_EQ(one.blockFormat().textIndent(), 0.0);
  // A second round trip writes exactly the same RTF.
  EXPECT_EQ(cf::WriteRtf(ui::modelFromDocument(again)), rtf);
}

// Bullets stored without room for them (\li0, as earlier versions wrote
// them) are shown in room of their own, and stored as they were.
TEST_F(RtfQtBridgeTest, BulletWithoutIndentIsShownInsideTheEdge) {
  // \pnindent0 and no \li, so the source gives the bullet no room of its own.
  const cf::RtfDocument model =
      Read("{\\rtf1\\pard{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}item\\par}");
  QTextDocument qt;
  const cf::RtfDocument back = RoundTrip(model, &qt);
  ASSERT_TRUE(qt.begin().textList());
  EXPECT_GE(qt.begin().blockFormat().leftMargin(), 24.0);
  // The model comes back unchanged, so the margin added for display is not written back.
  EXPECT_EQ(back, model);
}

TEST_F(RtfQtBridgeTest, TableCellsAndPicturesAreQtObjects) {
  const cf::RtfDocument model = Read(kRich);
  QTextDocument qt;
  ui::setDocumentFromModel(&qt, model);
  QTextTable* table = nullptr;
  int images = 0;
  // The first block found inside a table gives the table; images are counted over every fragment
  // of every block.
  for (QTextBlock b = qt.begin(); b.isValid(); b = b.next()) {
    QTextCursor c(b);
    if (!table) table = c.currentTable();
    for (auto it = b.begin(); !it.atEnd(); ++it) images += it.fragment().charFormat().isImageFormat();
  }
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rows(), 2);
  EXPECT_EQ(table->columns(), 2);
  EXPECT_EQ(images, 1);
  // Bullets and numbers are Qt lists.
  int bullets = 0, numbers = 0;
  for (QTextBlock b = qt.begin(); b.isValid(); b = b.next()) {
    if (!b.textList()) continue;
    const auto style = b.textList()->format().style();
    bullets += style == QTextListFormat::ListDisc;
    numbers += style == QTextListFormat::ListDecimal;
  }
  // Two bullet paragraphs from kRich and its single numbered paragraph, "number three".
  EXPECT_EQ(bullets, 2);
  EXPECT_EQ(numbers, 1);
}

}  // namespace
