// Tests of the system facts.

#include "core/util/system_info.h"

#include <gtest/gtest.h>

namespace core::util {
namespace {

// CharsetForLocale picks a number from the language and region, so zh_TW and zh_HK differ from
// zh_CN and a bare zh; in these cases the encoding suffix does not change the result, and en_US, C
// and empty locales give 1.
TEST(SystemInfoTest, CharsetFromLocale) {
  struct Case {
    const char* locale;
    int charset;
  };
  const std::vector<Case> cases = {{"zh_TW.UTF-8", 136}, {"zh_HK", 136}, {"zh_CN.GB2312", 134},
                                   {"zh", 134},          {"ja_JP.UTF-8", 128}, {"ko_KR", 129},
                                   {"el_GR", 161},       {"tr_TR", 162}, {"he_IL", 177},
                                   {"ar_EG", 178},       {"ru_RU.KOI8-R", 204}, {"th_TH", 222},
                                   {"en_US.UTF-8", 1},   {"C.UTF-8", 1}, {"", 1}};
  for (const Case& c : cases) EXPECT_EQ(CharsetForLocale(c.locale), c.charset) << c.locale;
}

// CodePageNumber accepts names in any case and treats GBK and gb2312 as 936; names it does not
// know, including the bare prefix CP, give 1252.
TEST(SystemInfoTest, CodePageNumbers) {
  struct Case {
    const char* name;
    int page;
  };
  const std::vector<Case> cases = {{"WINDOWS-1252", 1252}, {"windows-1251", 1251}, {"CP936", 936},
                                   {"GBK", 936},           {"gb2312", 936},       {"BIG5", 950},
                                   {"SHIFT_JIS", 932},     {"UTF-8", 65001},      {"nonsense", 1252},
                                   {"CP", 1252}};
  for (const Case& c : cases) EXPECT_EQ(CodePageNumber(c.name), c.page) << c.name;
}

TEST(SystemInfoTest, VersionAndFont) {
  std::string dotted = ProgramVersion(true);
  std::string plain = ProgramVersion(false);
  int dots = 0;
  for (char c : dotted) dots += c == '.';
  // The dotted version has four parts, hence three dots; the plain form is the same digits with
  // the dots removed.
  EXPECT_EQ(dots, 3);
  std::string undotted;
  for (char c : dotted) {
    if (c != '.') undotted.push_back(c);
  }
  EXPECT_EQ(plain, undotted);
  // TrimWorkingSet is only called, to show it returns; nothing about memory is checked.
  TrimWorkingSet();
}

}  // namespace
}  // namespace core::util
