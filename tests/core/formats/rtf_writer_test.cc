// Writing the model as RTF that every reader reads back as it was.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <fstream>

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
  // Every byte of the output must be below 0x80.
  for (unsigned char c : out) ASSERT_LT(c, 0x80) << out;
  EXPECT_NE(out.find("caf\\u233?"), std::string::npos) << out;
  EXPECT_NE(out.find("\\u20320?\\u22909?"), std::string::npos) << out;
  EXPECT_NE(out.find("\\u-10179?\\u-8704?"), std::string::npos) << out;
  EXPECT_NE(out.find("\\{x\\}\\\\y\\tab z"), std::string::npos) << out;
  // Reading the output back gives the original text, which proves that the escapes are lossless.
  EXPECT_EQ(Text(Read(out)), "caf\u00e9 \u4f60\u597d \U0001F600 {x}\\y\tz\nnext");
}

TEST(RtfWriter, EditedDocumentSurvivesWriteAndRead) {
  RtfDocument doc = DocumentFromPlainText("alpha beta gamma\ndelta");
  // Offsets count characters of the plain text: 6,4 is "beta", 11,5 is "gamma", and 17,5 is
  // "delta", since "alpha beta gamma" is 16 characters and the line break is the 17th.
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
  // Edit() makes the second paragraph's format writable for that paragraph only.
  ParagraphFormat& second = doc.paragraphs[1].format.Edit();
  second.alignment = Alignment::kJustify;
  second.numbering.style = NumberStyle::kUpperRoman;
  second.numbering.start = 4;
  second.numbering.text_after = ".";
  // Charset 134 selects the double-byte code page that the font name is written in.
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
  // The expected colour table is the empty entry 0, then the colours in the order the text first
  // uses them.
  expected.colors = {std::nullopt, Color{10, 20, 30}, Color{255, 255, 0}};
  EXPECT_EQ(Read(out), expected) << out << testing::Dump(doc) << "---\n" << testing::Dump(Read(out));
}

TEST(RtfWriter, TablesAndPicturesSurvive) {
  // A row with a centred cell holding two paragraphs, a merged cell, and two kinds of picture must
  // all read back equal.
  const RtfDocument doc = Read(
      "{\\rtf1\\trowd\\trgaph108\\trqc\\clvertalc\\clbrdrb\\brdrdb\\brdrw30\\cellx1000\\clmgf\\cellx2000"
      "\\pard\\intbl\\qc a\\par b\\cell c\\cell\\row\\pard "
      "{\\pict\\dibitmap0\\picw1\\pich1 28000000}{\\pict\\emfblip\\picw5\\pich5\\picscalex50 01000000}\\par}");
  const std::string out = WriteRtf(doc);
  EXPECT_EQ(Read(out), doc) << out;
  // Pictures give no text, so the paragraph that holds them shows only as the last line break.
  EXPECT_EQ(Text(doc), "a\nb\tc\n");
}

TEST(RtfWriter, EmptyDocument) {
  // A default document survives a write and a read and has no text.
  const RtfDocument empty;
  EXPECT_EQ(Read(WriteRtf(empty)), empty);
  EXPECT_EQ(Text(empty), "");
}

}  // namespace
}  // namespace core::formats

namespace core::formats {
namespace {

// LibreOffice, when installed, reads what the writer writes with the same
// text, bullets and table cells. Skipped on machines without it.
TEST(RtfWriter, LibreOfficeReadsTheOutput) {
  // "command -v" asks the shell whether soffice exists, and a non-zero exit skips the test.
  if (std::system("command -v soffice > /dev/null 2>&1") != 0) GTEST_SKIP() << "soffice not installed";
  char dir_template[] = "/tmp/qv_rtf_writer_XXXXXX";
  // mkdtemp fills in the XXXXXX and creates the directory, so the template must be a writable
  // array.
  const char* dir = mkdtemp(dir_template);
  ASSERT_NE(dir, nullptr);
  const RtfDocument doc = Read(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
      "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720\\f0 one\\par"
      "\\pard caf\\'e9 \\u20320?\\u22909? {\\b bold}\\par"
      "\\trowd\\trgaph108\\cellx1500\\cellx3000\\pard\\intbl A1\\cell B1\\cell\\row\\pard end\\par}");
  const std::string rtf_path = std::string(dir) + "/doc.rtf";
  {
    std::ofstream out(rtf_path, std::ios::binary);
    out << WriteRtf(doc);
  }
  // HOME points at the temporary directory so soffice keeps its profile there; the conversion
  // writes doc.txt in UTF-8 next to doc.rtf.
  const std::string command = std::string("cd ") + dir +
                              " && HOME=" + dir + " soffice --headless --convert-to 'txt:Text (encoded):UTF8' doc.rtf"
                              " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string text = testing::ReadFile(std::string(dir) + "/doc.txt");
  // The bullet is expected as U+2022 in front of the item.
  EXPECT_NE(text.find("\u2022 one"), std::string::npos) << text;
  EXPECT_NE(text.find("caf\u00e9 \u4f60\u597d bold"), std::string::npos) << text;
  EXPECT_NE(text.find("A1"), std::string::npos) << text;
  EXPECT_NE(text.find("B1"), std::string::npos) << text;
  EXPECT_NE(text.find("end"), std::string::npos) << text;
  // The temporary directory is removed only when no assertion above has ended the test early.
  std::system((std::string("rm -rf ") + dir).c_str());
}

}  // namespace
}  // namespace core::formats
