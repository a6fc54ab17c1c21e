// Reading RTF as rich edit controls, WordPad and LibreOffice write it: each
// input is checked for its plain text and for a lossless read-write-read.

#include <gtest/gtest.h>

#include "core/formats/rtf_reader.h"
#include "core/formats/rtf_writer.h"
#include "rtf_test_util.h"

namespace core::formats {
namespace {

using testing::Read;
using testing::SpanWith;
using testing::Text;

// One table row: a name that becomes the test's parameter suffix, the RTF to read, and the plain
// text expected with "\n" line breaks.
struct Case {
  const char* name;
  const char* rtf;
  const char* text;
};

const Case kCases[] = {
    {"RichEditDocument",
     "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
     "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 Hello \\b world\\b0\\par\r\n"
     "Second line\\par\r\n}\r\n",
     "Hello world\nSecond line"},
    {"WordPadCodePageEscapes",
     "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}}"
     "\\pard\\plain\\f0\\fs24 caf\\'e9 \\'93quoted\\'94 \\'80 5\\par}",
     "caf\u00e9 \u201cquoted\u201d \u20ac 5"},
    {"UnicodeWithFallbacks",
     "{\\rtf1\\ansi\\uc2 \\u20320\\'c4\\'e3\\u22909\\'ba\\'c3{\\uc1\\u-10179?\\u-8704?} end}",
     "\u4f60\u597d\U0001F600 end"},
    {"DoubleByteCodePageFromFontCharset",
     "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
     "{\\f1\\fswiss\\fcharset0 Arial;}}\\f0\\'c4\\'e3\\'ba\\'c3\\f1  \\'e9\\par}",
     "\u4f60\u597d \u00e9"},
    {"NestedGroupsAndSpecialCharacters",
     "{\\rtf1 a{\\b b{\\i c\\tab d}}e\\line f\\~g\\emdash h\\{\\}\\\\}",
     "abc\tde\nf\u00a0g\u2014h{}\\"},
    {"UnknownDestinationsAreKeptButNotShown",
     "{\\rtf1 before{\\*\\unknowndest hidden {\\b stuff}}after{\\*\\bkmkstart x}{\\*\\bkmkend x}\\par}",
     "beforeafter"},
    {"TableRows",
     "{\\rtf1\\trowd\\trgaph108\\trleft-108\\cellx2000\\cellx4000\\pard\\intbl one\\cell two\\cell\\row"
     "\\trowd\\trgaph108\\cellx2000\\cellx4000\\pard\\intbl three\\cell four\\cell\\row\\pard after\\par}",
     "one\ttwo\nthree\tfour\nafter"},
    {"PicturesAndObjects",
     "{\\rtf1 x{\\pict\\pngblip\\picw2\\pich3\\picwgoal30\\pichgoal45 89504e470d0a1a0a}y"
     "{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw10\\objh10{\\*\\objdata 0102}"
     "{\\result{\\pict\\wmetafile8\\picw1\\pich1 0100}}}z{\\pict\\macpict 0000}\\par}",
     "xyz"},
    {"HiddenLinkTag",
     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Verdana;}}\\f0 See Garden{\\v <ilink:12>} now\\par}",
     "See Garden<ilink:12> now"},
    {"HyperlinkField",
     "{\\rtf1 Go to {\\field{\\*\\fldinst {HYPERLINK \"https://example.org/\"}}{\\fldrslt {\\ul\\cf1 the site}}}.\\par}",
     "Go to the site."},
    {"BulletsRichEditStyle",
     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
     "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720\\f0 one\\par"
     "{\\pntext\\f1\\'B7\\tab}two\\par\\pard three\\par}",
     "one\ntwo\nthree"},
    {"UnicodeDestinationPair",
     "{\\rtf1{\\upr{ansi text}{\\*\\ud{unicode \\u8364?}}}\\par}",
     "unicode \u20ac"},
    {"BinaryDataInPicture",
     "{\\rtf1 a{\\pict\\pngblip\\bin4 \x01}{\\x02}b\\par}",
     "ab"},
    {"ControlSymbolParagraph",
     "{\\rtf1 one\\\r\ntwo}",
     "one\ntwo"},
    {"PageBreakAndSection",
     "{\\rtf1 one\\page two\\sect three}",
     "one\ntwo\nthree"},
};

// A parameterised fixture; GetParam() yields one Case from kCases.
class ReadCase : public ::testing::TestWithParam<Case> {};

// The second read must equal the first model exactly, and writing it must give the same bytes
// again, so the writer's output is stable after one pass.
TEST_P(ReadCase, GivesPlainTextAndSurvivesWriteAndRead) {
  const Case& c = GetParam();
  const RtfDocument doc = Read(c.rtf);
  EXPECT_EQ(Text(doc), c.text);
  const std::string written = WriteRtf(doc);
  const RtfDocument again = Read(written);
  // On failure this prints the written RTF and both model dumps, to show which field differs.
  EXPECT_EQ(again, doc) << written << "\n" << testing::Dump(doc) << "---\n" << testing::Dump(again);
  EXPECT_EQ(WriteRtf(again), written);
}

// The name generator uses Case::name, so a failure names its case, such as TableRows.
INSTANTIATE_TEST_SUITE_P(Inputs, ReadCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Plain text and empty input make ReadRtf return false and leave the document without paragraphs.
TEST(RtfReader, NotRtfIsRefused) {
  RtfDocument doc;
  EXPECT_FALSE(ReadRtf("plain text", &doc));
  EXPECT_FALSE(ReadRtf("", &doc));
  EXPECT_TRUE(doc.paragraphs.empty());
}

// Formatting set inside a group applies only there, so "tail", after all the groups, must be back
// in the outer state: font 0, not bold, not hidden, no colour.
TEST(RtfReader, CharacterFormatsFollowGroups) {
  const RtfDocument doc = Read(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "\\f0\\fs20 plain {\\b\\i bolditalic} {\\ul under}{\\strike gone}{\\super up}{\\sub down}"
      "{\\cf1\\highlight2 red}{\\f1\\fs32 big}{\\v secret}{\\protect locked}{\\disabled grey} tail\\par}");
  // Two fonts in the table; entry 1 is \f1, whose family is kept as the control word without its
  // backslash.
  ASSERT_EQ(doc.fonts.size(), 2u);
  EXPECT_EQ(doc.fonts[1].name, "Times");
  EXPECT_EQ(doc.fonts[1].family, "froman");
  const Span* s = SpanWith(doc, "bolditalic");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->format.bold && s->format.italic);
  // The size is still 20 from the outer \fs20, kept in half points as written.
  EXPECT_EQ(s->format.size, 20);
  EXPECT_EQ(SpanWith(doc, "under")->format.underline, Underline::kSingle);
  EXPECT_TRUE(SpanWith(doc, "gone")->format.strike);
  EXPECT_EQ(SpanWith(doc, "up")->format.vertical, VerticalAlign::kSuperscript);
  EXPECT_EQ(SpanWith(doc, "down")->format.vertical, VerticalAlign::kSubscript);
  const Span* red = SpanWith(doc, "red");
  // \cf1 and \highlight2 index the colour table, whose entry 0 is the empty slot before the first
  // semicolon, so 1 is red and 2 is blue.
  EXPECT_EQ(red->format.color, (Color{255, 0, 0}));
  EXPECT_EQ(red->format.background, (Color{0, 0, 255}));
  EXPECT_EQ(SpanWith(doc, "big")->format.font, 1);
  EXPECT_EQ(SpanWith(doc, "big")->format.size, 32);
  EXPECT_TRUE(SpanWith(doc, "secret")->format.hidden);
  EXPECT_TRUE(SpanWith(doc, "locked")->format.protect);
  EXPECT_TRUE(SpanWith(doc, "grey")->format.disabled);
  const Span* tail = SpanWith(doc, "tail");
  EXPECT_FALSE(tail->format.bold || tail->format.hidden || tail->format.color.has_value());
  EXPECT_EQ(tail->format.font, 0);
}

// \pard resets paragraph formatting, and the format in force at \par is stored on the paragraph
// that \par ends.
TEST(RtfReader, ParagraphFormatsApplyToTheParagraphTheyEnd) {
  const RtfDocument doc = Read(
      "{\\rtf1\\pard\\qc\\li720\\ri360\\fi-360\\sb120\\sa240\\sl-300\\tqr\\tldot\\tx5000 centred\\par"
      "\\pard\\qr right\\par\\pard plain\\par}");
  ASSERT_EQ(doc.paragraphs.size(), 3u);
  const ParagraphFormat& f = doc.paragraphs[0].format;
  EXPECT_EQ(f.alignment, Alignment::kCenter);
  EXPECT_EQ(f.left_indent, 720);
  EXPECT_EQ(f.right_indent, 360);
  EXPECT_EQ(f.first_indent, -360);
  EXPECT_EQ(f.space_before, 120);
  EXPECT_EQ(f.space_after, 240);
  // A negative \sl is kept as written, not turned into its absolute value.
  EXPECT_EQ(f.line_spacing, -300);
  ASSERT_EQ(f.tabs.size(), 1u);
  // \tqr and \tldot set the alignment and leader of the stop that the following \tx5000 places,
  // giving TabStop{5000, 'r', '.'}.
  EXPECT_EQ(f.tabs[0], (TabStop{5000, 'r', '.'}));
  EXPECT_EQ(doc.paragraphs[1].format->alignment, Alignment::kRight);
  // The third paragraph follows a bare \pard and so has the default format.
  EXPECT_EQ(doc.paragraphs[2].format, ParagraphFormat());
}

TEST(RtfReader, TableRowsCarryTheirLayout) {
  const RtfDocument doc = Read(
      "{\\rtf1{\\colortbl ;\\red128\\green128\\blue128;}\\trowd\\trgaph6\\trbrdrt\\brdrs\\brdrw20 "
      "\\trbrdrb\\brdrs\\brdrw20\\brdrcf1 \\clbrdrt\\brdrw15\\brdrs\\cellx1500"
      "\\clcbpat1\\clvmgf\\cellx3000\\pard\\intbl\\f0\\fs20\\cell\\cell\\row\r\n\\intbl\\cell\\cell\\row\r\n}");
  // Each \cell and each \row ends a paragraph: the first row gives cell, cell, row (indices 0 to
  // 2) and the second row three more, six in all.
  ASSERT_EQ(doc.paragraphs.size(), 6u);
  EXPECT_EQ(doc.paragraphs[0].end, ParagraphEnd::kCell);
  EXPECT_EQ(doc.paragraphs[2].end, ParagraphEnd::kRow);
  ASSERT_TRUE(doc.paragraphs[2].row);
  const RowFormat& row = *doc.paragraphs[2].row;
  EXPECT_EQ(row.gap, 6);
  EXPECT_EQ(row.top.style, "brdrs");
  EXPECT_EQ(row.top.width, 20);
  // \brdrcf1 refers to colour table entry 1, the grey 128,128,128.
  EXPECT_EQ(row.bottom.color, (Color{128, 128, 128}));
  ASSERT_EQ(row.cells.size(), 2u);
  EXPECT_EQ(row.cells[0].right_edge, 1500);
  EXPECT_EQ(row.cells[0].top.width, 15);
  // Cell properties belong to the cell that the next \cellx closes, so \clcbpat1 and \clvmgf land
  // on the second cell.
  EXPECT_EQ(row.cells[1].shading, (Color{128, 128, 128}));
  EXPECT_EQ(row.cells[1].vertical_merge, CellMerge::kFirst);
  // The second row has no layout of its own and shares the first one's.
  EXPECT_EQ(*doc.paragraphs[5].row, row);
}

// \picw and \pich are kept as given, \picwgoal and \pichgoal as goal sizes, and the hex text is
// turned into raw bytes.
TEST(RtfReader, PictureKeepsItsBytesAndSize) {
  const RtfDocument doc = Read("{\\rtf1{\\pict\\jpegblip\\picw10\\pich20\\picwgoal150\\pichgoal300 ffd8ffe0}\\par}");
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  ASSERT_EQ(doc.paragraphs[0].spans.size(), 1u);
  const Span& s = doc.paragraphs[0].spans[0];
  ASSERT_EQ(s.kind, SpanKind::kPicture);
  EXPECT_EQ(s.picture->kind, PictureKind::kJpeg);
  // The four hex pairs become exactly four bytes.
  EXPECT_EQ(s.picture->data, std::string("\xff\xd8\xff\xe0", 4));
  EXPECT_EQ(s.picture->goal_width, 150);
  EXPECT_EQ(s.picture->height, 20);
}

// Groups the model does not interpret are kept as raw text: the stylesheet in header_groups, the
// object and the macpict picture as spans, and the writer puts them back between a, b and c where
// they stood.
TEST(RtfReader, KeptGroupsAreWrittenBackWhereTheyStood) {
  const char* kObject = "{\\object\\objemb{\\*\\objclass Package}{\\*\\objdata 0102}}";
  const std::string rtf = std::string("{\\rtf1{\\stylesheet{\\s0 Normal;}}a") + kObject +
                          "b{\\pict\\macpict 0011}c\\par}";
  const RtfDocument doc = Read(rtf);
  ASSERT_EQ(doc.header_groups.size(), 1u);
  EXPECT_EQ(doc.header_groups[0], "{\\stylesheet{\\s0 Normal;}}");
  const std::string out = WriteRtf(doc);
  EXPECT_NE(out.find(std::string("a") + kObject + "b{\\pict\\macpict 0011}c"), std::string::npos) << out;
}

// A kept group ends where its braces close, binary data and escapes stepped
// over whole; one cut short by the end of the input is closed so that it
// reads back the same way.
TEST(RtfReader, KeptGroupsAreClosedWhole) {
  // Each case pairs an input with the exact raw text the reader must keep for the unknown group.
  struct Case {
    const char* rtf;
    const char* kept;
  };
  // In the first case the three bytes after "\bin3 " are "}{x", taken as data, not braces; a
  // negative count reads no data; an unclosed group gets its missing braces; a trailing backslash
  // is dropped; and a \bin50 cut short by the input's end is dropped together with the bytes it
  // had.
  for (const Case& c : std::vector<Case>{
           {"{\\rtf1 a{\\*\\foo {\\bin3 }{x}\\}}b}", "{\\*\\foo {\\bin3 }{x}\\}}"},
           {"{\\rtf1 a{\\*\\foo\\bin-2 {}}b}", "{\\*\\foo\\bin-2 {}}"},
           {"{\\rtf1 a{\\*\\foo {x", "{\\*\\foo {x}}"},
           {"{\\rtf1 a{\\*\\foo x\\", "{\\*\\foo x}"},
           {"{\\rtf1 a{\\*\\foo {\\bin50 xy", "{\\*\\foo {}}"},
       }) {
    const RtfDocument doc = Read(c.rtf);
    std::string kept;
    for (const Paragraph& p : doc.paragraphs) {
      for (const Span& s : p.spans) {
        // Only raw spans are joined, so the expectation holds the kept group alone.
        if (s.kind == SpanKind::kRaw) kept += s.text;
      }
    }
    EXPECT_EQ(c.kept, kept) << c.rtf;
  }
}

// Only the HYPERLINK field is listed in doc.fields; the PAGE field, whose result is empty, stays
// inside the text as raw RTF.
TEST(RtfReader, HyperlinkFieldRunsCarryTheLink) {
  const RtfDocument doc =
      Read("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"https://example.org/a b\"}{\\fldrslt site}} and "
           "{\\field{\\*\\fldinst PAGE}{\\fldrslt }}\\par}");
  ASSERT_EQ(doc.fields.size(), 1u);
  // HyperlinkTarget takes the quoted target out of the instruction and keeps the space inside the
  // quotes.
  EXPECT_EQ(HyperlinkTarget(doc.fields[0].instruction), "https://example.org/a b");
  const Span* s = SpanWith(doc, "site");
  EXPECT_TRUE(s->format.link);
  // The runs of the field's result have link set and carry field number 1.
  EXPECT_EQ(s->format.field, 1u);
  // A field with nothing to show is kept whole.
  EXPECT_NE(WriteRtf(doc).find("{\\field{\\*\\fldinst PAGE}{\\fldrslt }}"), std::string::npos);
}

// A final \par opens no empty paragraph, but a second \par does, and a document with no text has
// no paragraphs.
TEST(RtfReader, TrailingParagraphMarkAddsNoEmptyParagraph) {
  EXPECT_EQ(Read("{\\rtf1 a\\par}").paragraphs.size(), 1u);
  EXPECT_EQ(Read("{\\rtf1 a}").paragraphs.size(), 1u);
  EXPECT_EQ(Read("{\\rtf1 a\\par\\par}").paragraphs.size(), 2u);
  EXPECT_TRUE(Read("{\\rtf1\\ansi}").paragraphs.empty());
}

// Hostile input: each must be read quickly, without a crash, keeping what
// it stores proportional to the input.
TEST(RtfReader, HostileInputIsReadSafely) {
  // 200000 nested groups must give "x" without crashing from the nesting depth.
  const std::string deep = "{\\rtf1 " + std::string(200000, '{') + "x" + std::string(200000, '}') + "}";
  EXPECT_EQ(Text(Read(deep)), "x");
  const std::string unclosed = "{\\rtf1 " + std::string(100000, '{') + "\\b bold";
  EXPECT_EQ(Text(Read(unclosed)), "bold");
  // A \bin count far beyond the remaining input swallows "xyz" as binary data, leaving only "a".
  EXPECT_EQ(Text(Read("{\\rtf1 a{\\pict\\pngblip\\bin999999999999 xyz}")), "a");
  EXPECT_EQ(Text(Read("{\\rtf1\\uc2147483647 \\u65 abc}")), "A");
  EXPECT_EQ(Text(Read("{\\rtf1\\fs99999999999999999999 \\u-99999999999999 ?x}")), "\uFFFDx");
  // \'zz has no hex digits, so the escape is dropped and the letters stay as text; the "\'4" cut
  // off at the end likewise keeps its "4".
  EXPECT_EQ(Text(Read("{\\rtf1 \\'zz\\'4")), "zz4");  // a broken escape is dropped
  // Groups cut short by the end of the input, and other damaged input found
  // by fuzzing: what is written reads back to the same RTF.
  for (const char* cut : {"{\\rtf1 w{\\field{2", "{\\rtf1 {\\field{\\stylesheet{}}\\cell",
                          "{\\rtf1 {\\field{}\\trowd}\\cellx\\l\\row", "{\\rtf1 ?{\\pn\\t{\\pntxtb;",
                          "{\\rtf1 {\\fonttbl{\\f}}{\\field{}\\f5}{\\fonttbl\\f5", "{\\rtf1 {\\*{s{}}\\f",
                          "{\\rtf1 {\\fonttbl{\\f\\f5}}{\\field{{\\deff{}}}}\\deff5",
                          "{\\rtf1 ?{\\pn\\t{\\pntxtb\xff}}{\\fonttbl\\f\\l\\fcharset134","{\\rtf1 a{\\*\\foo x\\", "{\\rtf1 a{\\*\\foo {\\bin50 xy", "{\\rtf1{\\pict\\macpict 00\\",
                          "{\\rtf1{\\field{\\*\\fldinst PAGE\\", "{\\rtf1 {\\pict{\\\\",
                          "{\\rtf1{\\fonttbl{\\f3\\fnil \\u8n Normal;}}\\f3 x}", "{\\rtf1{\\fonttbl{\\f3 A;}{\\f5 B;}}\\f3 h\\f5 \\u8?\\par}",
                          "{\\rtf1 {\\*\\c\\bin2}\xff\\", "{\\rtf1 \\cell\\s-2\\intbl\xac"}) {
    // Each damaged input must be stable after one write: writing what reading the output gives
    // repeats that output exactly.
    const std::string once = WriteRtf(Read(cut));
    EXPECT_EQ(WriteRtf(Read(once)), once) << cut;
  }
  // 20000 \cellx words followed by 20000 \row words: each \row ends a paragraph, the row's cell
  // list is capped at 256, and every row shares one layout.
  std::string many_cells = "{\\rtf1";
  for (int i = 0; i < 20000; ++i) many_cells += "\\cellx1";
  for (int i = 0; i < 20000; ++i) many_cells += "\\row";
  const RtfDocument doc = Read(many_cells + "}");
  ASSERT_EQ(doc.paragraphs.size(), 20000u);
  EXPECT_LE(doc.paragraphs.back().row->cells.size(), 256u);
  EXPECT_EQ(doc.paragraphs.front().row, doc.paragraphs.back().row);  // shared, not copied
}

// Each paragraph kept its own copy of its format (over 200 bytes), so 2 MB
// of \par cost 117 MB and seconds. Paragraphs of one format now share it,
// and changing one paragraph's format leaves the others alone.
TEST(RtfReader, ParagraphsOfOneFormatShareIt) {
  // \qc is set once before 100000 \par words, and the final "\ql x" makes 100001 paragraphs.
  std::string rtf = "{\\rtf1\\qc ";
  for (int i = 0; i < 100000; ++i) rtf += "\\par";
  RtfDocument doc = Read(rtf + "\\ql x}");
  ASSERT_EQ(doc.paragraphs.size(), 100001u);
  // Comparing addresses proves that the format is shared, not merely equal.
  EXPECT_EQ(&doc.paragraphs[0].format.get(), &doc.paragraphs[99999].format.get());
  EXPECT_EQ(doc.paragraphs.back().format->alignment, Alignment::kLeft);
  // Edit() gives a writable format for this paragraph alone; the neighbours that shared its object
  // stay centred.
  doc.paragraphs[1].format.Edit().alignment = Alignment::kRight;
  EXPECT_EQ(doc.paragraphs[0].format->alignment, Alignment::kCenter);
  EXPECT_EQ(doc.paragraphs[2].format->alignment, Alignment::kCenter);
  EXPECT_EQ(doc.paragraphs[1].format->alignment, Alignment::kRight);
  // A default Paragraph's format compares equal to a shared default format.
  EXPECT_EQ(Paragraph().format, SharedParagraphFormat(ParagraphFormat()));
}

}  // namespace
}  // namespace core::formats
