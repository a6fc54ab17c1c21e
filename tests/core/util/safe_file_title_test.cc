// Tests of titles made into file names, including the ones that try to
// leave the folder.

#include "core/util/safe_file_title.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <fstream>

#include "core/util/paths.h"
#include "support/temp_dir.h"

namespace core::util {
namespace {

// Characters not allowed in names (: / ? " | * < > \) and NUL are dropped, tabs and other control
// codes including DEL become blanks, and blanks are trimmed at both ends: \x1F\x7F between x and y
// leaves two spaces.
TEST(SafeFileTitleTest, Table) {
  struct Case {
    std::string title;
    std::string name;
  };
  // A result of exactly . or .. after dropping and trimming has each dot turned into an
  // underscore, so ./. gives __ by way of ..; longer dot runs such as ... and ..hidden are kept,
  // and a title left empty stays empty.
  const std::vector<Case> cases = {
      {"a:b/c?", "abc"},
      {"a\tb", "a b"},
      {"  padded  ", "padded"},
      {"\"q\"|*<>\\/", "q"},
      {"..", "__"},
      {".", "_"},
      {" .. ", "__"},
      {"./.", "__"},
      {"a/../b", "a..b"},
      {"../../etc/passwd", "....etcpasswd"},
      {"...", "..."},
      {"..hidden", "..hidden"},
      {std::string("a\0b", 3), "ab"},
      {"\x01\x02x\x1F\x7Fy", "x  y"},
      {"\xE4\xB8\xAD\xE6\x96\x87 title", "\xE4\xB8\xAD\xE6\x96\x87 title"},
      {"//", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeFileTitle(c.title), c.name) << c.title;
}

// Each title becomes a name, is written as a .txt file in target/, and the file's resolved path
// must lie directly in that folder; realpath resolves links and .. on both sides, so the
// comparison uses real paths.
TEST(SafeFileTitleTest, NoTitleReachesOutsideTheFolder) {
  testing_support::TempDir dir;
  std::string folder = dir.File("target/");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  char real_folder[PATH_MAX];
  ASSERT_NE(::realpath(folder.c_str(), real_folder), nullptr);
  std::vector<std::string> titles = {"..", ".", "a/../b", "../x", "/etc/passwd", "\\..\\x",
                                     "..\x01", "\x01..", " ../ ", "x/\0/y"};
  std::string all_controls;
  for (int c = 0; c < 32; ++c) all_controls.push_back(static_cast<char>(c));
  // All 32 control codes around .. check that they cannot hide the dots from the . and .. rule
  // once they become blanks and are trimmed.
  titles.push_back(all_controls + ".." + all_controls);
  for (const std::string& title : titles) {
    std::string name = SafeFileTitle(title);
    EXPECT_EQ(name.find('/'), std::string::npos) << title;
    EXPECT_NE(name, ".");
    EXPECT_NE(name, "..");
    // Empty names are skipped, so no file is made for them.
    if (name.empty()) continue;
    std::string path = folder + name + ".txt";
    std::ofstream(path) << "x";
    char real_file[PATH_MAX];
    ASSERT_NE(::realpath(path.c_str(), real_file), nullptr) << title;
    EXPECT_EQ(FileFolder(real_file), std::string(real_folder) + "/") << title;
  }
}

}  // namespace
}  // namespace core::util
