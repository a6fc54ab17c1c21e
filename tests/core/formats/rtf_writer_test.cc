// Writing the model as RTF that every reader reads back as it was.

#include <gtest/gtest.h>

#include "core/formats/rtf_services.h"
#include "core/formats/rtf_writer.h"
#include "rtf_test_util.h"

namespace core::formats {
namespace {

using testing::Read;
using testing::Text;

TEST(RtfWriter, WritesSevenBitRtfWithUnicodeEscapes) {
  RtfDocument doc = DocumentFromPlainText("caf\u00e9 \u4f60\u597d \U0001F600 {x}\\y\tz\nnext");
  const std::string out = WriteRtf(doc);
  EXPECT_EQ(out.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0", 0), 0u) << out;
  for (unsigned char c : out) ASSERT_LT(c, 0x80) << out;
  EXPECT_NE(out.find("caf\\u233?"), std::string::npos) << out;
  EXPECT_NE(out.find("\\u20320?\\u22909?"), std::string::npos) << out;
  EXPECT_NE(out.find("\\u-10179?\\u-8704?"), std::string::npos) << out;
  EXPECT_NE(out.find("\\{x\\}\\\\y\\tab z"), std::string::npos) << out;
  EXPECT_EQ(Text(Read(out)), "caf\u00e9 \u4f60\u597d \U0001F600 {x}\\y\tz\nnext");
}

TEST(RtfWriter, EditedDocumentSurvivesWriteAndRead) {
  RtfDocument doc = DocumentFromPlainText("alpha beta gamma\ndelta");
  ChangeFormat(&doc, 6, 4, [](CharFormat* f) {
    f->bold = true;
    f->color = Color{10, 20, 30};
    f->underline = Underline::kDouble;
  });
  ChangeFormat(&doc, 11, 5, [](CharFormat* f) {
    f->hidden = true;
    f->protect = true;
    f->background = Color{255, 255, 0};
    f->offset = -4;
  });
  doc.paragraphs[1].format.alignment = Alignment::kJustify;
  doc.paragraphs[1].format.numbering.style = NumberStyle::kUpperRoman;
  doc.paragraphs[1].format.numbering.start = 4;
  doc.paragraphs[1].format.numbering.text_after = ".";
  FontInfo chinese{1, "\u5b8b\u4f53", "fnil", 134, 2};
  doc.fonts.push_back(chinese);
  ChangeFormat(&doc, 17, 5, [](CharFormat* f) { f->font = 1; });
  const std::string out = WriteRtf(doc);
  // The font name is written in its own code page (GB2312 bytes).
  EXPECT_NE(out.find("\\'cb\\'ce\\'cc\\'e5;"), std::string::npos) << out;
  // Readers without \pn see the rendered number.
  EXPECT_NE(out.find("{\\pntext IV.\\tab}"), std::string::npos) << out;
  // The writer adds the colours in use to the colour table.
  RtfDocument expected = doc;
  expected.colors = {std::nullopt, Color{10, 20, 30}, Color{255, 255, 0}};
  EXPECT_EQ(Read(out), expected) << out << testing::Dump(doc) << "---\n" << testing::Dump(Read(out));
}

TEST(RtfWriter, TablesAndPicturesSurvive) {
  const RtfDocument doc = Read(
      "{\\rtf1\\trowd\\trgaph108\\trqc\\clvertalc\\clbrdrb\\brdrdb\\brdrw30\\cellx1000\\clmgf\\cellx2000"
      "\\pard\\intbl\\qc a\\par b\\cell c\\cell\\row\\pard "
      "{\\pict\\dibitmap0\\picw1\\pich1 28000000}{\\pict\\emfblip\\picw5\\pich5\\picscalex50 01000000}\\par}");
  const std::string out = WriteRtf(doc);
  EXPECT_EQ(Read(out), doc) << out;
  EXPECT_EQ(Text(doc), "a\nb\tc\n");
}

TEST(RtfWriter, EmptyDocument) {
  const RtfDocument empty;
  EXPECT_EQ(Read(WriteRtf(empty)), empty);
  EXPECT_EQ(Text(empty), "");
}

}  // namespace
}  // namespace core::formats
