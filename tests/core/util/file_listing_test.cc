// Tests of file and folder listings and sizes.

#include "core/util/file_listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "core/platform/folders.h"
#include "support/temp_dir.h"

namespace core::util {
namespace {

class FileListingTest : public ::testing::Test {
 protected:
  FileListingTest() {
    root_ = dir_.File("root");
    Put("x.txt", 10);
    Put("y.TXT", 20);
    Put("z.cpp", 30);
    Put("noext", 40);
    Put("b/w.txt", 100);
    Put("b/c/deep.htm", 200);
    Put(".hidden/v.txt", 1000);
    ::symlink(root_.c_str(), (root_ + "/b/loop").c_str());        // a link back up: never followed
    ::symlink((root_ + "/x.txt").c_str(), (root_ + "/link.txt").c_str());
  }
  void Put(const std::string& rel, size_t size) {
    std::string path = root_ + "/" + rel;
    // Creates the parent folders first, since ofstream does not.
    platform::MakeFolders(path.substr(0, path.find_last_of('/')));
    std::ofstream(path) << std::string(size, 'x');
  }
  std::vector<std::string> Files(const std::string& exts, bool recursive) {
    std::vector<std::string> list;
    ListFiles(root_, exts, recursive, &list);
    // Removes root_ and its slash so the expected lists can use relative paths.
    for (std::string& p : list) p = p.substr(root_.size() + 1);
    return list;
  }

  testing_support::TempDir dir_;
  std::string root_;
};

TEST_F(FileListingTest, ListFilesByExtension) {
  // Extensions match without regard to case, and the file link is listed. The order is by name.
  EXPECT_EQ(Files(".txt", false), (std::vector<std::string>{"link.txt", "x.txt", "y.TXT"}));
  // The filter may chain extensions. Each folder's files come before its subfolders, which follow
  // in name order, the hidden one included.
  EXPECT_EQ(Files(".TXT.htm", true),
            (std::vector<std::string>{"link.txt", "x.txt", "y.TXT", ".hidden/v.txt", "b/w.txt",
                                      "b/c/deep.htm"}));
  // An extension counts when it occurs within the text: ".c" is inside ".cpp".
  EXPECT_EQ(Files(".cpp", false), (std::vector<std::string>{"z.cpp"}));
  // The file's extension ".cpp" does not occur within ".c.cp", so nothing matches.
  EXPECT_EQ(Files(".c.cp", false), (std::vector<std::string>{}));
  // Every top-level file, including one without an extension, and no folders.
  EXPECT_EQ(Files("*.*", false),
            (std::vector<std::string>{"link.txt", "noext", "x.txt", "y.TXT", "z.cpp"}));
  EXPECT_EQ(Files("", false), Files("*.*", false));
  std::vector<std::string> list = {"kept"};
  // A missing folder adds nothing, and what the list already held is kept, so results are appended
  // rather than replacing it.
  ListFiles(dir_.File("missing"), "", true, &list);
  EXPECT_EQ(list, std::vector<std::string>{"kept"});
}

TEST_F(FileListingTest, ListFoldersDepthFirst) {
  std::vector<std::string> list;
  // Depth-first with trailing slashes, the hidden folder included and the loop link not followed.
  ListFolders(root_ + "/", &list);
  EXPECT_EQ(list, (std::vector<std::string>{root_ + "/.hidden/", root_ + "/b/", root_ + "/b/c/"}));
}

TEST_F(FileListingTest, Sizes) {
  EXPECT_EQ(FolderSize(root_), 10 + 20 + 30 + 40 + 100 + 200);  // not the hidden folder
  // Only x.txt counts: y.TXT and link.txt add nothing to this size.
  EXPECT_EQ(FolderSize(root_ + "/*.txt"), 10);
  EXPECT_EQ(FolderSize(root_ + "/*.*"), FolderSize(root_));
  EXPECT_EQ(PathFileSize(root_ + "/z.cpp"), 30);
  EXPECT_EQ(PathFileSize(root_ + "/*.cpp"), 30);
  // A folder gives 0, while a missing path or a pattern with no match gives -1.
  EXPECT_EQ(PathFileSize(root_ + "/b"), 0);
  EXPECT_EQ(PathFileSize(root_ + "/*.none"), -1);
  EXPECT_EQ(PathFileSize(root_ + "/missing"), -1);
}

TEST(DrivesTest, RootComesFirst) {
  std::vector<std::string> drives = LogicalDrives();
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives[0], "/");
  // Every drive ends with a slash.
  for (const std::string& d : drives) EXPECT_EQ(d.back(), '/');
  std::string cd = CdromDrive();
  EXPECT_TRUE(cd.empty() || cd.back() == '/');
}

}  // namespace
}  // namespace core::util
