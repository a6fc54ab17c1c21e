// Tests of the size and date texts.

#include "core/util/file_texts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/temp_dir.h"

namespace core::util {
namespace {

TEST(FileSizeTextTest, ThresholdsAndRounding) {
  struct Case {
    int64_t size;
    const char* text;
  };
  // Bytes stay bytes through 101, while 102 already shows as 0.1KB; MB and GB switch in the same
  // way just below 0.1 of the next unit. Up to two decimals are kept (500 / 1024 = 0.488 gives
  // 0.49), and GB is the largest unit (5 TB gives 5120GB).
  const std::vector<Case> cases = {
      {0, "0B"},
      {99, "99B"},
      {101, "101B"},
      {102, "0.1KB"},  // one tenth of a KB
      {500, "0.49KB"},
      {1024, "1KB"},
      {1536, "1.5KB"},
      {1029, "1KB"},      // 1.0049 rounds down
      {1030, "1.01KB"},   // 1.0059 rounds up
      {104856, "102.4KB"},
      {104857, "0.1MB"},
      {1048576, "1MB"},
      {107374181, "102.4MB"},
      {107374182, "0.1GB"},
      {1073741824, "1GB"},
      {5LL * 1099511627776LL, "5120GB"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileSizeText(c.size), c.text) << c.size;
}

TEST(FileDateTextTest, TimesInUtcWithoutLeadingZeros) {
  testing_support::TempDir dir;
  std::string path = dir.File("f.txt");
  std::ofstream(path) << "x";
  // 2021-03-04 05:06:07 UTC as last access, 2009-11-12 13:14:15 UTC as last write.
  struct timespec times[2] = {{1614834367, 0}, {1258031655, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_EQ(FileDateText(path, FileTime::kLastAccess), "2021-3-4 5:6:7");
  EXPECT_EQ(FileDateText(path, FileTime::kLastWrite), "2009-11-12 13:14:15");
  // A creation time exists, but its value depends on the platform, so only non-empty is checked.
  EXPECT_FALSE(FileDateText(path, FileTime::kCreation).empty());
  EXPECT_EQ(FileDateText(dir.File("missing"), FileTime::kLastWrite), "");
  // A FileTime outside the known values gives an empty text.
  EXPECT_EQ(FileDateText(path, static_cast<FileTime>(7)), "");
}

}  // namespace
}  // namespace core::util
