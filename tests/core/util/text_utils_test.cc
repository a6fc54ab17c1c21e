// Tests of the small string routines.

#include "core/util/text_utils.h"

#include <gtest/gtest.h>

namespace core::util {
namespace {

// ReplaceFirst changes only the first match, and ReplaceAll resumes searching after each inserted
// text, so aaaa with aa gives bb, and xx with x replaced by xx gives xxxx instead of looping.
TEST(TextUtilsTest, ReplaceFirstAndAll) {
  struct Case {
    std::string text, old_text, new_text, first, all;
  };
  const std::vector<Case> cases = {
      {"a-b-c", "-", "+", "a+b-c", "a+b+c"},
      {"aaaa", "aa", "b", "baa", "bb"},      // no overlaps
      {"abc", "x", "y", "abc", "abc"},       // none
      {"abc", "", "y", "abc", "abc"},        // empty pattern changes nothing
      {"xx", "x", "xx", "xxx", "xxxx"},      // replacement holding the pattern
      {"", "a", "b", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceFirst(c.text, c.old_text, c.new_text), c.first) << c.text;
    EXPECT_EQ(ReplaceAll(c.text, c.old_text, c.new_text), c.all) << c.text;
  }
}

TEST(TextUtilsTest, PositionsAndCounts) {
  // PosFrom uses 1-based positions and returns 0 for no match: searching abcb from 3 finds the b
  // at 4, a start of 0 acts as 1, and a start past the end or an empty pattern gives 0.
  EXPECT_EQ(PosFrom("b", "abcb", 1), 2u);
  EXPECT_EQ(PosFrom("b", "abcb", 2), 2u);
  EXPECT_EQ(PosFrom("b", "abcb", 3), 4u);
  EXPECT_EQ(PosFrom("b", "abcb", 5), 0u);
  EXPECT_EQ(PosFrom("b", "abcb", 0), 2u);
  EXPECT_EQ(PosFrom("", "abc", 1), 0u);
  EXPECT_EQ(PosFrom("x", "abc", 1), 0u);
  EXPECT_EQ(CountOccurrences("aa", "aaa"), 2u);  // each search starts one after the last hit
  EXPECT_EQ(CountOccurrences("ab", "abxab"), 2u);
  EXPECT_EQ(CountOccurrences("", "abc"), 0u);
  EXPECT_EQ(CountOccurrences("z", "abc"), 0u);
  // RepeatText treats a zero or negative count as none.
  EXPECT_EQ(RepeatText("ab", 3), "ababab");
  EXPECT_EQ(RepeatText("ab", 0), "");
  EXPECT_EQ(RepeatText("ab", -2), "");
}

TEST(TextUtilsTest, NumberText) {
  struct Case {
    std::string text;
    bool number;
  };
  // IsNumberText accepts only digits with at most one dot anywhere, so . alone counts; signs,
  // exponents, blanks, commas and empty text make it false.
  const std::vector<Case> cases = {{"0", true},   {"123", true}, {"1.5", true},  {".5", true},
                                   {"5.", true},  {".", true},   {"", false},    {"1.2.3", false},
                                   {"-1", false}, {"1e3", false}, {" 1", false}, {"1,0", false}};
  for (const Case& c : cases) EXPECT_EQ(IsNumberText(c.text), c.number) << c.text;
}

TEST(TextUtilsTest, UniqueSortedLines) {
  // UniqueSortedLines splits on CRLF, LF or CR alone, drops repeats and sorts by byte, so B comes
  // before b and an empty line comes first; every line of the result ends with CRLF, and a final
  // break adds no empty line.
  EXPECT_EQ(UniqueSortedLines("b\r\na\nB\rb\r\na"), "a\r\nB\r\nb\r\n");
  EXPECT_EQ(UniqueSortedLines("x\r\n\r\nx\r\n"), "\r\nx\r\n");
  EXPECT_EQ(UniqueSortedLines(""), "");
  // SplitLines keeps an empty line between two breaks but adds none after a break at the very end;
  // TrimBlanks removes tabs, spaces and line breaks from both ends only.
  EXPECT_EQ(SplitLines("a\r\nb\n\nc\r"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(TrimBlanks("\t  a b \r\n"), "a b");
}

}  // namespace
}  // namespace core::util
