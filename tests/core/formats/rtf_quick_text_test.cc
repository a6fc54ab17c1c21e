// The one-pass plain text of RTF against the model's plain text: equal
// wherever the quick pass gives a text, on hand-made cases, the fixtures,
// documents the writer makes, and many mutations of them.

#include "core/formats/rtf_quick_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/formats/rtf_plain_text.h"
#include "core/formats/rtf_reader.h"
#include "core/formats/rtf_writer.h"
#include "core/platform/atomic_file.h"

namespace core::formats {
namespace {

// Reads the RTF into a fresh document, ignoring whether ReadRtf accepts it, and returns PlainText
// of whatever model results; this is the reference the quick pass must match.
std::string ModelText(std::string_view rtf) {
  RtfDocument doc;
  ReadRtf(rtf, &doc);
  return PlainText(doc);
}

TEST(RtfQuickTextTest, GivesTheModelsTextForCommonDocuments) {
  const char* cases[] = {
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs18 hello \\b World\\b0\\par}",
      "{\\rtf1 a\\par b\\line c\\tab d\\par\\par}",
      "{\\rtf1 a\\par}",
      "{\\rtf1 caf\\'e9 \\u8364?\\uc2\\u8364xy z}",
      "{\\rtf1\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Times;}}"
      "\\f1 \\'cf\\'f0\\f0 \\'e9}",
      "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}\\cf1 red}",
      "{\\rtf1{\\pntext\\f0 \\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}item one\\par}",
      "{\\rtf1 text{\\*\\unknown hidden}\\par{\\*\\foo x}}",
      "{\\rtf1 \\emdash\\~\\-\\_\\bullet\\{\\}\\\\ end}",
      "{\\rtf1 tail {\\v <ilink:12>}link}",
      "{\\rtf1 \\u11 x\\u5 y}",
      "{\\rtf1 unclosed {\\b bold",
      "{\\rtf1 a}after the end",
      "{\\rtf1{\\*\\brdrw10 kept}{\\*\\brdrxyz shown}}",
      "{\\rtf1 \\*\\par x}",
  };
  // SCOPED_TRACE labels any failure inside the loop with the RTF that caused it.
  for (const char* rtf : cases) {
    SCOPED_TRACE(rtf);
    const std::optional<std::string> quick = QuickPlainText(rtf);
    ASSERT_TRUE(quick.has_value());
    EXPECT_EQ(ModelText(rtf), *quick);
  }
}

TEST(RtfQuickTextTest, LeavesToTheModelWhatItDoesNotHandle) {
  const char* cases[] = {
      "{\\rtf1 a\\cell b\\cell\\row}",
      "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}",
      "{\\rtf1{\\pict\\pngblip 89504e47}}",
      "{\\rtf1\\ansicpg932 \\'82\\'a0}",
      "{\\rtf1 \\u55357?\\u56832?}",
      "{\\rtf1 \\bin3 abc}",
      "not rtf at all",
  };
  for (const char* rtf : cases) {
    SCOPED_TRACE(rtf);
    EXPECT_FALSE(QuickPlainText(rtf).has_value());
  }
}

// Every fixture and written document, and random mutations of them: the
// quick pass either gives up or gives exactly the model's text.
TEST(RtfQuickTextTest, AgreesWithTheModelOnMutatedDocuments) {
  // The seeds are every .rtf fixture under the test data directory plus two documents built here;
  // a file that fails to read is skipped.
  std::vector<std::string> seeds;
  const char* data = std::getenv("QV_TEST_DATA");
  // getenv gives null when the variable is unset, and this assertion stops the test before a
  // std::string is built from it.
  ASSERT_NE(nullptr, data);
  for (const auto& entry : std::filesystem::directory_iterator(std::string(data) + "/rtf")) {
    std::string bytes;
    if (entry.path().extension() == ".rtf" && platform::ReadWholeFile(entry.path(), &bytes)) {
      seeds.push_back(bytes);
    }
  }
  // One seed is the writer's own output for a short multi-line text with a tab and non-ASCII
  // bytes.
  RtfDocument doc = DocumentFromPlainText("First line\nSecond \xe2\x82\xac line\n\tTabbed");
  seeds.push_back(WriteRtf(doc));
  seeds.push_back(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Verdana;}{\\f1\\fcharset2 Symbol;}}"
      "{\\colortbl ;\\red0\\green0\\blue255;}\\viewkind4\\uc1\\pard\\li360\\fi-360{\\pntext\\f1"
      "\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\f0\\fs18 one \\cf1 two"
      "\\cf0\\par{\\pntext\\f1\\'b7\\tab}three\\par\\pard caf\\'e9 \\u8364\\'80 {\\*\\x y}\\line z}");

  // Fragments that mutation inserts: braces, control words, escapes, \bin, a digit, hex digits and
  // a line end, each likely to push either parser into an edge case.
  const char kPieces[][12] = {"{", "}", "\\", "\\*", "\\par", "\\u", "\\'", "\\uc2", ";", "\\f1",
                             "\\line", "\\pn", "\\fonttbl", " ", "\\bin", "9", "e9", "\r\n"};
  // A fixed seed makes every run mutate in the same way, so a failure printed with its RTF can be
  // reproduced.
  std::mt19937 gen(20261217);
  int compared = 0;
  for (int round = 0; round < 30000; ++round) {
    std::string rtf = seeds[gen() % seeds.size()];
    // gen() % 4 gives 0 to 3, so each round makes one to four edits.
    const int edits = 1 + static_cast<int>(gen() % 4);
    // The empty check is needed because a deletion can empty the string, and gen() % rtf.size()
    // would then divide by zero.
    for (int e = 0; e < edits && !rtf.empty(); ++e) {
      const size_t at = gen() % rtf.size();
      switch (gen() % 3) {
        // Case 0 erases 1 to 6 bytes, and erase clamps the count at the string's end; case 1
        // inserts one piece; the default overwrites one byte with a random value.
        case 0: rtf.erase(at, 1 + gen() % 6); break;
        case 1: rtf.insert(at, kPieces[gen() % std::size(kPieces)]); break;
        default: rtf[at] = static_cast<char>(gen()); break;
      }
    }
    const std::optional<std::string> quick = QuickPlainText(rtf);
    // A refusal is allowed; only documents the quick pass accepts are compared and counted.
    if (!quick) continue;
    ++compared;
    // The first mismatch stops the test and prints the mutated RTF.
    ASSERT_EQ(ModelText(rtf), *quick) << rtf;
  }
  // Most mutations still leave documents the quick pass reads.
  EXPECT_GT(compared, 10000);
}

}  // namespace
}  // namespace core::formats
