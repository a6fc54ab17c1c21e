// Tests of the word count report and the character counts.

#include "core/util/text_statistics.h"

#include <gtest/gtest.h>

#include "core/util/utf8.h"

namespace core::util {
namespace {

std::string Report(int words, int east, int letters, int blanks, int chars, int bytes, int paras) {
  return "   English Words : " + std::to_string(words) + "\r\n" +
         " East Characters : " + std::to_string(east) + "      \r\n" +
         "         Letters : " + std::to_string(letters) + "\r\n" +
         "Blank Characters : " + std::to_string(blanks) + "\r\n" +
         "      Characters : " + std::to_string(chars) + "\r\n" +
         "           Bytes : " + std::to_string(bytes) + "\r\n" +
         "      Paragraphs : " + std::to_string(paras) + "\r\n" + "           Lines : ";
}

TEST(TextStatisticsTest, Reports) {
  struct Case {
    std::string text;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"hello world", Report(2, 0, 10, 1, 11, 11, 0)},
      {"", Report(0, 0, 0, 0, 0, 0, 0)},
      // CR counts a paragraph; LF, digits and punctuation end words.
      {"one\r\ntwo3four, five.", Report(4, 0, 14, 1, 20, 20, 1)},
      // UTF-8: each non-ASCII character counts once as East, never in characters.
      {"ab \xE4\xB8\xAD\xE6\x96\x87 c\xC3\xA9", Report(2, 3, 3, 2, 5, 13, 0)},
      // Legacy double-byte text: East characters are East bytes / 2; byte 128 is a character.
      {"\xD6\xD0\xCE\xC4x\x80", Report(1, 2, 1, 0, 2, 6, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(TextStatistics(c.text), c.report) << c.text;
}

TEST(TextStatisticsTest, CharacterCounts) {
  struct Case {
    std::string text;
    size_t count;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"", 0, true},
      {"abc", 3, true},
      {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", 3, true},  // three CJK characters
      {"\x80", 1, false},                                // a lone byte 128
      {"a\xC3", 2, false},                               // cut-off sequence
      {"\xC0\xAF", 2, false},                            // overlong "/"
      {"\xED\xA0\x80", 3, false},                        // surrogate
      {"\xF0\x9F\x98\x80!", 2, true},                    // emoji
      {"\xF4\x90\x80\x80", 4, false},                    // above U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MbcsCharCount(c.text), c.count) << c.text;
    EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
  }
}

}  // namespace
}  // namespace core::util
