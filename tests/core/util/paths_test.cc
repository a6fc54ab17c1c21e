// Tests of the path helpers.

#include "core/util/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/platform/scoped_env.h"

namespace core::util {
namespace {

// Each row splits one path with every helper; a trailing slash means the path names a folder, so
// name, title and extension are empty while LastPathPart still gives the last folder.
TEST(PathsTest, PathPieces) {
  struct Case {
    std::string path, with_separator, last_part, name, title, extension, folder;
  };
  // The title drops only the final extension, so arch.tar.gz keeps arch.tar; a leading dot as in
  // .profile belongs to the title, and a dot in a folder name such as x.d is ignored.
  const std::vector<Case> cases = {
      {"/a/b/c.txt", "/a/b/c.txt/", "c.txt", "c.txt", "c", ".txt", "/a/b/"},
      {"/a/b/", "/a/b/", "b", "", "", "", "/a/b/"},
      {"", "", "", "", "", "", ""},
      {"/", "/", "", "", "", "", "/"},
      {"file", "file/", "file", "file", "file", "", ""},
      {"/x/arch.tar.gz", "/x/arch.tar.gz/", "arch.tar.gz", "arch.tar.gz", "arch.tar", ".gz", "/x/"},
      {"/x/.profile", "/x/.profile/", ".profile", ".profile", ".profile", "", "/x/"},
      {"/x.d/noext", "/x.d/noext/", "noext", "noext", "noext", "", "/x.d/"},
      {"/x/My File.QVNB", "/x/My File.QVNB/", "My File.QVNB", "My File.QVNB", "My File", ".QVNB", "/x/"},
  };
  for (const Case& c : cases) {
    // IncludeBackslash appends "/" unless the path already ends with one; the empty path stays
    // empty.
    EXPECT_EQ(IncludeBackslash(c.path), c.with_separator) << c.path;
    EXPECT_EQ(LastPathPart(c.path), c.last_part) << c.path;
    EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    EXPECT_EQ(FileTitle(c.path), c.title) << c.path;
    EXPECT_EQ(FileExtension(c.path), c.extension) << c.path;
    // FileFolder keeps the trailing slash and is empty for a bare name such as file.
    EXPECT_EQ(FileFolder(c.path), c.folder) << c.path;
  }
  // ChangeFileExtension replaces the last extension or appends one when there is none;
  // ExcludeTrailingSeparator leaves the root "/" as it is, so it never becomes empty.
  EXPECT_EQ(ChangeFileExtension("/a/b.idxa", ".idxb"), "/a/b.idxb");
  EXPECT_EQ(ChangeFileExtension("/a/b", ".qvnb"), "/a/b.qvnb");
  EXPECT_EQ(ExcludeTrailingSeparator("/a/"), "/a");
  EXPECT_EQ(ExcludeTrailingSeparator("/"), "/");
}

TEST(PathsTest, ProgramAndShellFolders) {
  std::string folder = AppFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // AppFolder is the running program's folder with a trailing slash, and AppFile is an executable
  // inside it.
  EXPECT_EQ(FileFolder(AppFile()), folder);
  EXPECT_TRUE(FolderExists(folder));
  EXPECT_EQ(::access(AppFile().c_str(), X_OK), 0);

  // ShellFolder maps names without regard to case ("desktop") onto Documents and Desktop under
  // HOME and onto XDG_DATA_HOME and XDG_CONFIG_HOME, and answers "-1" for names it has no mapping
  // for.
  testing_support::ScopedEnv env;
  env.Set("HOME", "/nonexistent-home");
  env.Set("XDG_DATA_HOME", "/data");
  env.Set("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(ShellFolder("Personal"), "/nonexistent-home/Documents");
  EXPECT_EQ(ShellFolder("desktop"), "/nonexistent-home/Desktop");
  EXPECT_EQ(ShellFolder("Local AppData"), "/data");
  EXPECT_EQ(ShellFolder("AppData"), "/cfg");
  EXPECT_EQ(ShellFolder("Favorites"), "-1");
  EXPECT_EQ(ShellFolder("No Such Folder"), "-1");
}

}  // namespace
}  // namespace core::util
