// Documents written by LibreOffice Writer, kept under tests/data/rtf: read
// with the right text and formatting, and written back without loss.

#include <gtest/gtest.h>

#include "core/formats/rtf_writer.h"
#include "rtf_test_util.h"

namespace core::formats {
namespace {

using testing::ReadFile;
using testing::SpanWith;
using testing::TestDataPath;
using testing::Text;

// Every fixture must be non-empty and must parse. It must also survive a write and a read
// unchanged, so each test checks the round trip too.
RtfDocument Fixture(const char* name) {
  const std::string bytes = ReadFile(TestDataPath(name));
  EXPECT_FALSE(bytes.empty()) << name;
  RtfDocument doc;
  EXPECT_TRUE(ReadRtf(bytes, &doc));
  EXPECT_EQ(testing::Read(WriteRtf(doc)), doc) << name;
  return doc;
}

// Paragraph 1 is "Red centred". Paragraphs 3 and 5 are the first bullet and the list item "one",
// and they must belong to different nonzero lists.
TEST(LibreOfficeFixtures, Formatting) {
  const RtfDocument doc = Fixture("libreoffice_formatting.rtf");
  EXPECT_EQ(Text(doc),
            "Plain bold italic underlined struck x2 H2O\nRed centred\n"
            "Caf\u00e9 \u4f60\u597d \u20ac 5 \u2014 \u00ab\u00bb\nfirst bullet\nsecond bullet\none\ntwo\n"
            "mono a web link");
  EXPECT_TRUE(SpanWith(doc, "bold")->format.bold);
  EXPECT_TRUE(SpanWith(doc, "italic")->format.italic);
  EXPECT_EQ(SpanWith(doc, "underlined")->format.underline, Underline::kSingle);
  EXPECT_TRUE(SpanWith(doc, "struck")->format.strike);
  EXPECT_EQ(SpanWith(doc, "Red")->format.color, (Color{255, 0, 0}));
  EXPECT_EQ(doc.paragraphs[1].format->alignment, Alignment::kCenter);
  EXPECT_EQ(doc.fonts[static_cast<size_t>(SpanWith(doc, "mono")->format.font)].name, "Courier New");
  EXPECT_NE(doc.paragraphs[3].format->numbering.list, 0);
  EXPECT_NE(doc.paragraphs[3].format->numbering.list, doc.paragraphs[5].format->numbering.list);
  const Span* link = SpanWith(doc, "a web link");
  EXPECT_TRUE(link->format.link);
  // Field numbers count from 1, so the field is found at index field minus one.
  EXPECT_EQ(HyperlinkTarget(doc.fields[link->format.field - 1].instruction), "https://example.org/");
}

TEST(LibreOfficeFixtures, Table) {
  const RtfDocument doc = Fixture("libreoffice_table.rtf");
  EXPECT_EQ(Text(doc), "Before\nA1\tB1\nA2\tB2\nAfter");
  EXPECT_TRUE(SpanWith(doc, "B2")->format.bold);
  // Table cells come out joined by tabs in the text, and paragraph 3 ends a row that carries two
  // cells.
  ASSERT_EQ(doc.paragraphs[3].end, ParagraphEnd::kRow);
  EXPECT_EQ(doc.paragraphs[3].row->cells.size(), 2u);
}

TEST(LibreOfficeFixtures, Picture) {
  const RtfDocument doc = Fixture("libreoffice_picture.rtf");
  EXPECT_EQ(Text(doc), "Picture:  end");
  const Picture* picture = nullptr;
  // The last picture span in the first paragraph is taken. Its bytes must begin with the PNG
  // signature.
  for (const Span& s : doc.paragraphs[0].spans) {
    if (s.kind == SpanKind::kPicture) picture = s.picture.get();
  }
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->kind, PictureKind::kPng);
  EXPECT_EQ(picture->data.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace
}  // namespace core::formats
