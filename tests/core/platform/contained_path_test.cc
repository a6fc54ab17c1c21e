// Tests of IsInsideFolder: which local files a stored page may reach.

#include "core/platform/contained_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace core::platform {
namespace {

TEST(ContainedPathTest, ResolvesDotsLinksAndSegmentBoundaries) {
  testing_support::TempDir dir;
  const std::string root = dir.path();  // ends with "/"
  std::filesystem::create_directories(root + "page/pics");
  std::filesystem::create_directories(root + "page2");
  std::ofstream(root + "secret.txt") << "x";
  std::ofstream(root + "page/pics/a.png") << "x";
  // A link inside the folder pointing out of it, and one pointing in.
  ASSERT_EQ(::symlink((root + "secret.txt").c_str(), (root + "page/out").c_str()), 0);
  ASSERT_EQ(::symlink((root + "page/pics").c_str(), (root + "in").c_str()), 0);
  const std::string folder = root + "page";

  struct Case {
    std::string path;
    bool inside;
  };
  const Case cases[] = {
      {root + "page/pics/a.png", true},
      {root + "page/missing/b.css", true},  // not there yet: still inside
      {root + "page", true},
      {root + "page/", true},
      {root + "page/./pics/../pics/a.png", true},
      {root + "in/a.png", true},  // a link from outside into the folder
      {root + "page/../secret.txt", false},
      {root + "page/pics/../../secret.txt", false},
      {root + "page/out", false},  // a link out of the folder
      {root + "page2/x", false},   // same prefix, other folder
      {root + "secret.txt", false},
      {"/etc/passwd", false},
      {"page/pics/a.png", false},  // relative
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsInsideFolder(c.path, folder), c.inside) << c.path;
    EXPECT_EQ(IsInsideFolder(c.path, folder + "/"), c.inside) << c.path << " (folder with /)";
  }
  EXPECT_FALSE(IsInsideFolder(root + "page/pics/a.png", ""));
  EXPECT_FALSE(IsInsideFolder(root + "page/pics/a.png", "page"));
}

}  // namespace
}  // namespace core::platform
