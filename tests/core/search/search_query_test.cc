// Queries, matching, the date filter and menu, and the search history.

#include <gtest/gtest.h>

#include <cmath>

#include "core/platform/atomic_file.h"
#include "core/search/date_period.h"
#include "core/search/search_history.h"
#include "core/search/search_query.h"
#include "support/temp_dir.h"

namespace core::search {
namespace {

using namespace std::chrono;

// The split is at the last operator that stands as its own uppercase word, and everything before
// it becomes left. So "x OR y AND z" is an AND of "x OR y" and "z". Lowercase words, "ANDROID" and
// boolean=false all stay plain with empty sides. The full text is always kept.
TEST(SearchQueryTest, BooleanOperatorsAreWordsOfTheirOwn) {
  struct Case {
    const char* text;
    bool boolean;
    QueryMode mode;
    const char* left;
    const char* right;
  } cases[] = {
      {"aaa OR bbb", true, QueryMode::kOr, "aaa", "bbb"},
      {"a AND b", true, QueryMode::kAnd, "a", "b"},
      {"aa  NOT   bb", true, QueryMode::kNot, "aa", "bb"},
      {"ANDROID", true, QueryMode::kPlain, "", ""},
      {"MORE NOTES AND OR", true, QueryMode::kAnd, "MORE NOTES", "OR"},
      {"x OR y AND z", true, QueryMode::kAnd, "x OR y", "z"},
      {"a AND b", false, QueryMode::kPlain, "", ""},
      {"a and b", true, QueryMode::kPlain, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Query q = ParseQuery(c.text, c.boolean);
    EXPECT_EQ(c.mode, q.mode);
    EXPECT_EQ(c.text, q.text);
    EXPECT_EQ(c.left, q.left);
    EXPECT_EQ(c.right, q.right);
  }
}

// Each case builds a Matcher from the parsed query and {match case, whole word}.
TEST(SearchQueryTest, MatchesTexts) {
  struct Case {
    const char* query;
    bool boolean, match_case, whole_word;
    const char* text;
    bool expected;
  } cases[] = {
      {"Fox", false, false, false, "the quick brown FOX", true},
      {"Fox", false, true, false, "the quick brown FOX", false},
      {"FOX", false, true, false, "the quick brown FOX", true},
      {"cat", false, false, true, "concatenate and cat", true},   // every place examined
      {"cat", false, false, true, "concatenate", false},
      {"cat", false, false, true, "cat5 c", true},                // digits end a word
      {"caf", false, false, true, "un café", false},              // UTF-8 letters belong to the word
      {"Cat", false, true, true, "the cat sat", false},           // case still counts
      {"x", false, false, false, "", false},
      {"a AND b", true, false, false, "b then A", true},
      {"a AND b", true, false, false, "only a", false},
      {"fox NOT dog", true, false, false, "fox", true},
      {"fox NOT dog", true, false, false, "fox and dog", false},
      {"cat OR dog", true, false, true, "hotdog and a cat", true},
      {"cat OR dog", true, false, true, "hotdog and catalogue", false},
      {"a AND", true, false, false, "a", false},                  // an empty term never occurs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " in " + c.text);
    const Matcher m(ParseQuery(c.query, c.boolean), {c.match_case, c.whole_word});
    EXPECT_EQ(c.expected, m.Matches(c.text));
  }
}

TEST(DatePeriodTest, FilterAndMenu) {
  // 2026-12-16 is OLE day 46372.
  const double dec16 = 46372.75;
  DatePeriod p{2026y / December / 16, 2026y / December / 20, false};
  // With created false, PassesDatePeriod checks its third argument. Dec 15 falls before From, and
  // dec16 + 5 is Dec 21, past the inclusive To of Dec 20.
  EXPECT_TRUE(PassesDatePeriod(p, 0, dec16));
  EXPECT_FALSE(PassesDatePeriod(p, 0, dec16 - 1));
  EXPECT_FALSE(PassesDatePeriod(p, dec16, dec16 + 5));
  p.created = true;
  // With created set, the second argument (Dec 16) is checked instead, so the same pair passes.
  EXPECT_TRUE(PassesDatePeriod(p, dec16, dec16 + 5));
  p.from = 2027y / January / 1;  // From later than To: everything passes
  EXPECT_TRUE(PassesDatePeriod(p, dec16 - 400, 0));
  p = DatePeriod{2026y / December / 1, 2026y / December / 2, false};
  // A NaN date isn't filtered out.
  EXPECT_TRUE(PassesDatePeriod(p, 0, std::nan("")));

  const year_month_day wednesday = 2026y / December / 16;
  const year_month_day sunday = 2026y / December / 20;
  EXPECT_EQ(2026y / December / 15, DateMenuDate(DateMenuEntry::kYesterday, wednesday));
  // Weeks start on Monday: from Wednesday the 16th back to Monday the 14th. Sunday the 20th
  // belongs to the same week, and last week starts seven days earlier, on the 7th.
  EXPECT_EQ(2026y / December / 14, DateMenuDate(DateMenuEntry::kThisWeek, wednesday));
  EXPECT_EQ(2026y / December / 14, DateMenuDate(DateMenuEntry::kThisWeek, sunday));
  EXPECT_EQ(2026y / December / 7, DateMenuDate(DateMenuEntry::kLastWeek, sunday));
  EXPECT_EQ(2026y / December / 1, DateMenuDate(DateMenuEntry::kThisMonth, wednesday));
  EXPECT_EQ(2026y / January / 1, DateMenuDate(DateMenuEntry::kThisYear, wednesday));
  // Last month from January 9, 2026 crosses the year back to December 1, 2025.
  EXPECT_EQ(2025y / December / 1, DateMenuDate(DateMenuEntry::kLastMonth, 2026y / January / 9));
  EXPECT_EQ(2025y / January / 1, DateMenuDate(DateMenuEntry::kLastYear, wednesday));

  // ParseIsoDate trims blanks and accepts a single-digit month. It rejects an impossible day,
  // slash separators and trailing characters.
  EXPECT_EQ(2026y / March / 5, ParseIsoDate(" 2026-3-05 "));
  EXPECT_FALSE(ParseIsoDate("2026-02-30"));
  EXPECT_FALSE(ParseIsoDate("2026/02/03"));
  EXPECT_FALSE(ParseIsoDate("2026-02-03x"));
}

// WithSearchText puts the text first, drops any earlier copy and keeps kSearchHistoryLength
// entries.
TEST(SearchHistoryTest, NewestFirstWithoutRepeatsAtMostTwenty) {
  testing_support::TempDir dir;
  const std::string path = dir.File("search.log");
  EXPECT_TRUE(ReadSearchHistory(path).empty());

  std::vector<std::string> history;
  // After 25 inserts the list runs "text 24" down to "text 5". Moving "text 20" to the front keeps
  // 20 entries. The two-line text, stored with a space, then pushes "text 5" off the end, leaving
  // "text 6" last.
  for (int i = 0; i < 25; ++i) history = WithSearchText(history, "text " + std::to_string(i));
  history = WithSearchText(history, "text 20");
  history = WithSearchText(history, "two\nlines");
  ASSERT_EQ(kSearchHistoryLength, history.size());
  EXPECT_EQ("two lines", history[0]);
  EXPECT_EQ("text 20", history[1]);
  EXPECT_EQ("text 24", history[2]);
  EXPECT_EQ("text 6", history.back());

  ASSERT_TRUE(WriteSearchHistory(path, history).ok());
  EXPECT_EQ(history, ReadSearchHistory(path));
  // Reading accepts CRLF line ends and skips blank lines.
  ASSERT_TRUE(platform::ReplaceFileAtomically(path, "a\r\n\r\nb\n").ok());
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), ReadSearchHistory(path));
}

}  // namespace
}  // namespace core::search
