// Tests of UTF-8 decoding, encoding and stepping over characters.

#include "core/util/utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace core::util {
namespace {

TEST(Utf8Test, DecodesWellFormedSequencesAndReplacesEachBadByte) {
  struct Case {
    std::string text;
    std::u32string decoded;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"a\xC3\xA9", U"a\u00E9", true},
      {"\xE4\xB8\xAD\xF0\x9F\x98\x80", U"\u4E2D\U0001F600", true},
      {"\xEF\xBF\xBD", U"\uFFFD", true},                         // a genuine U+FFFD
      {"\xC0\xAF", U"\uFFFD\uFFFD", false},                       // overlong "/"
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false},             // surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // above U+10FFFF
      {"\xE4\xB8", U"\uFFFD\uFFFD", false},                       // cut off by the end
      {"\xE4" "a", U"\uFFFDa", false},                            // cut off by a letter
  };
  for (const Case& c : cases) {
    std::u32string decoded;
    for (size_t pos = 0; pos < c.text.size();) decoded.push_back(NextUtf8(c.text, &pos));
    EXPECT_EQ(c.decoded, decoded) << c.text;
    EXPECT_EQ(c.valid, IsValidUtf8(c.text)) << c.text;
  }
}

TEST(Utf8Test, EncodesEveryLengthAndReplacesWhatIsNoCodePoint) {
  for (char32_t c : {U'\0', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFF', U'\x10000',
                     U'\x10FFFF'}) {
    std::string bytes;
    AppendUtf8(c, &bytes);
    size_t pos = 0;
    EXPECT_EQ(c, NextUtf8(bytes, &pos)) << static_cast<uint32_t>(c);
    EXPECT_EQ(bytes.size(), pos);
  }
  for (char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
    std::string bytes;
    AppendUtf8(c, &bytes);
    EXPECT_EQ("\xEF\xBF\xBD", bytes) << static_cast<uint32_t>(c);
  }
}

TEST(Utf8Test, StepsOverWholeCharactersWithinTheText) {
  const std::string text = "a\xC3\xA9\xE4\xB8\xAD" "b";  // a é 中 b: bytes 0, 1-2, 3-5, 6
  EXPECT_EQ(4u, Utf8CharCount(text));
  struct Case {
    size_t from, chars, offset;
  };
  for (const Case& c : std::vector<Case>{
           {0, 0, 0}, {0, 1, 1}, {0, 2, 3}, {0, 3, 6}, {0, 4, 7}, {0, 99, 7}, {1, 1, 3}, {7, 1, 7}}) {
    EXPECT_EQ(c.offset, Utf8Advance(text, c.from, c.chars)) << c.from << "+" << c.chars;
  }
  const std::vector<size_t> starts = {0, 1, 1, 3, 3, 3, 6, 7, 8};  // 7, 8: at or past the end
  for (size_t pos = 0; pos < starts.size(); ++pos) {
    EXPECT_EQ(starts[pos], Utf8CharStart(text, pos)) << pos;
  }
  // Stray continuation bytes: each counts as a step, never as a character start.
  EXPECT_EQ(0u, Utf8CharCount("\x80\x80"));
  EXPECT_EQ(2u, Utf8Advance("\x80\x80" "a", 0, 1));
  EXPECT_EQ(0u, Utf8CharStart("\x80\x80" "a", 1));
}

}  // namespace
}  // namespace core::util
