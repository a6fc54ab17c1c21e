// Tests of the first wrapped line of a text.

#include "core/util/wrapped_line.h"

#include <gtest/gtest.h>

namespace core::util {
namespace {

// Every character 25 pixels wide: a 1000-pixel line holds exactly 40.
int Wide(std::string_view s) { return static_cast<int>(s.size()) * 25; }

TEST(FirstWrappedLineTest, BreaksLikeAWordWrappingBox) {
  struct Case {
    std::string text;
    int max_chars;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"Short title", 40, "Short title"},
      {"First line\r\nsecond line", 40, "First line"},
      {"one two three four five six seven eight nine ten", 40, "one two three four five six seven eight"},
      {"one two three four five six seven eight nine ten", 10, "one two"},
      {std::string(60, 'x'), 40, std::string(40, 'x')},        // a word wider than the box
      {"word " + std::string(60, 'y'), 40, "word"},
      {"exactly forty characters in this line..", 40, "exactly forty characters in this line.."},
      {"", 40, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstWrappedLine(c.text, c.max_chars, Wide), c.line) << c.text;
}

TEST(FirstWrappedLineTest, DefaultMeasureAndMultiByteText) {
  std::string long_text;
  for (int i = 0; i < 30; ++i) long_text += "word ";
  std::string line = FirstWrappedLine(long_text, 40);
  EXPECT_LE(line.size(), 40u);
  EXPECT_EQ(line.back(), 'd');
  // Three-byte characters count as one each.
  std::string cjk;
  for (int i = 0; i < 50; ++i) cjk += "\xE4\xB8\xAD";
  EXPECT_EQ(FirstWrappedLine(cjk, 40, [](std::string_view s) {
              return static_cast<int>(s.size() / 3) * 25;
            }),
            cjk.substr(0, 120));
}

}  // namespace
}  // namespace core::util
