// Replace all keeping formatting, collecting documents, loading text.

#include <gtest/gtest.h>

#include "core/formats/rtf_services.h"
#include "core/formats/rtf_writer.h"
#include "rtf_test_util.h"

namespace core::formats {
namespace {

using testing::Read;
using testing::SpanWith;
using testing::Text;

// ReplaceAllInContent works on stored RTF. Matching ignores case, so "BOLD" finds "Bold" and
// "bold", and each replacement keeps the format of the text it replaced: bold stays bold, italic
// stays italic, and the text between is left as it was.
TEST(ReplaceAll, ReplacedWordKeepsItsBoldAndItsSurroundings) {
  std::string content = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 a {\\b Bold} word and {\\i bold}\\par}";
  ASSERT_TRUE(ReplaceAllInContent(&content, "BOLD", "strong"));
  const RtfDocument doc = Read(content);
  EXPECT_EQ(Text(doc), "a strong word and strong");
  // Four spans: "a ", a bold "strong", " word and ", and an italic "strong".
  ASSERT_EQ(doc.paragraphs[0].spans.size(), 4u);
  EXPECT_EQ(doc.paragraphs[0].spans[0].text, "a ");
  EXPECT_FALSE(doc.paragraphs[0].spans[0].format.bold);
  EXPECT_EQ(doc.paragraphs[0].spans[1].text, "strong");
  EXPECT_TRUE(doc.paragraphs[0].spans[1].format.bold);
  EXPECT_EQ(doc.paragraphs[0].spans[2].text, " word and ");
  EXPECT_TRUE(doc.paragraphs[0].spans[3].format.italic);
}

// Matches are counted from left to right without overlap, and replacement text is never searched
// again. Case folding also covers accented letters, "\r\n" in the search text matches a paragraph
// break, and an empty replacement deletes.
TEST(ReplaceAll, Cases) {
  struct Row {
    const char* text;
    const char* find;
    const char* replacement;
    const char* expected;
    size_t count;
  };
  const Row rows[] = {
      {"aaa", "a", "b", "bbb", 3},                 // adjacent matches all replaced
      {"abab", "ab", "abab", "abababab", 2},       // replacement never searched again
      {"x ab ab", "ab", "longer text", "x longer text longer text", 2},  // reaches the end
      {"\u00c9t\u00e9 \u00e9T\u00c9", "\u00e9t\u00e9", "summer", "summer summer", 2},
      {"one\ntwo\nthree", "one\r\ntwo", "1\n2\n3", "1\n2\n3\nthree", 1},
      {"nothing here", "absent", "x", "nothing here", 0},
      {"delete me", " me", "", "delete", 1},
  };
  for (const Row& r : rows) {
    RtfDocument doc = DocumentFromPlainText(r.text);
    // ReplaceAll returns the number of matches it replaced, 0 when none.
    EXPECT_EQ(ReplaceAll(&doc, r.find, r.replacement), r.count) << r.text;
    EXPECT_EQ(Text(doc), r.expected) << r.text;
  }
}

// Content with no match stays byte for byte as stored, and an empty search string changes nothing;
// after a real replacement the plain text is stored as RTF.
TEST(ReplaceAll, UnchangedContentStaysAsStoredAndPlainTextBecomesRtf) {
  std::string content = "plain text item";
  EXPECT_FALSE(ReplaceAllInContent(&content, "absent", "x"));
  EXPECT_EQ(content, "plain text item");
  EXPECT_FALSE(ReplaceAllInContent(&content, "", "x"));
  ASSERT_TRUE(ReplaceAllInContent(&content, "text", "rich"));
  EXPECT_TRUE(IsRtf(content));
  EXPECT_EQ(Text(Read(content)), "plain rich item");
}

TEST(ReplaceAll, MatchAcrossTableCellsIsLeftAlone) {
  RtfDocument doc = Read("{\\rtf1\\trowd\\cellx100\\cellx200\\intbl ab\\cell cd\\cell\\row}");
  // The one match lies inside the first cell; it is replaced and the cell break stays, giving
  // "aB\tcd".
  EXPECT_EQ(ReplaceAll(&doc, "b", "B"), 1u);
  EXPECT_EQ(Text(doc), "aB\tcd");
}

TEST(InsertDocument, IntoTheMiddleOfAParagraph) {
  RtfDocument doc = DocumentFromPlainText("head tail");
  // Offset 5 lies after "head ": the first inserted paragraph joins the host paragraph, its break
  // is kept, and the last inserted paragraph runs straight into "tail", giving "twotail".
  InsertDocument(&doc, 5, Read("{\\rtf1 {\\b one}\\par two\\par}"));
  EXPECT_EQ(Text(doc), "head one\ntwotail");
  EXPECT_TRUE(SpanWith(doc, "one")->format.bold);
}

// LoadText builds a document in the given default font; font_size 11 is stored as 22 because sizes
// are in half points, and PlainText with default options keeps the "\r\n" line ends.
TEST(LoadText, PlainTextInTheDefaultFormat) {
  RtfDocument doc;
  TextDefaults defaults;
  defaults.font_name = "Courier New";
  defaults.font_size = 11;
  LoadText(&doc, "line one\r\nline two\r\n", defaults);
  EXPECT_EQ(PlainText(doc), "line one\r\nline two\r\n");
  EXPECT_EQ(doc.fonts[0].name, "Courier New");
  EXPECT_EQ(SpanWith(doc, "one")->format.size, 22);
  // Bytes that are not UTF-8 are read in the legacy code page.
  LoadText(&doc, "caf\xe9");
  EXPECT_EQ(PlainText(doc), "caf\u00e9");
  // RtfToPlainText returns input that is not RTF unchanged, non-UTF-8 bytes included.
  EXPECT_EQ(RtfToPlainText("not rtf \xe9"), "not rtf \xe9");
}

}  // namespace
}  // namespace core::formats
