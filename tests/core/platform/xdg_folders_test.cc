// Tests of the freedesktop folder look-ups.

#include "core/platform/xdg_folders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/platform/folders.h"
#include "core/platform/process.h"
#include "core/platform/scoped_env.h"
#include "support/temp_dir.h"

namespace core::platform {
namespace {

// The trailing slash is trimmed from HOME. A relative XDG_DATA_HOME is ignored in favour of the
// default, and an unset XDG_DATA_DIRS gives the two standard folders. Relative entries in
// XDG_CONFIG_DIRS are dropped.
TEST(XdgFoldersTest, BaseDirectoriesAndTheirDefaults) {
  testing_support::ScopedEnv env;
  env.Set("HOME", "/home/someone/");
  env.Unset("XDG_CONFIG_HOME");
  env.Set("XDG_DATA_HOME", "not/absolute");
  env.Unset("XDG_DATA_DIRS");
  env.Set("XDG_CONFIG_DIRS", "/a:relative:/b/");
  EXPECT_EQ(HomeFolder(), "/home/someone");
  EXPECT_EQ(ConfigHome(), "/home/someone/.config");
  EXPECT_EQ(DataHome(), "/home/someone/.local/share");
  EXPECT_EQ(DataDirs(), (std::vector<std::string>{"/usr/local/share", "/usr/share"}));
  EXPECT_EQ(ConfigDirs(), (std::vector<std::string>{"/a", "/b"}));
  env.Set("XDG_CONFIG_HOME", "/cfg");
  env.Set("XDG_DATA_HOME", "/data/");
  EXPECT_EQ(ConfigHome(), "/cfg");
  EXPECT_EQ(DataHome(), "/data");
}

TEST(XdgFoldersTest, DocumentsFolderFromUserDirsElseHomeDocuments) {
  testing_support::TempDir dir;
  testing_support::ScopedEnv env;
  std::string home = dir.File("home");
  ASSERT_TRUE(MakeFolders(home + "/.config"));
  env.Set("HOME", home);
  env.Unset("XDG_CONFIG_HOME");
  // Without a user-dirs.dirs file, documents default to "Documents" under the home folder.
  EXPECT_EQ(DocumentsFolder(), home + "/Documents");
  // The user-dirs lookup depends on the xdg-user-dir program, so the rest of the test is skipped
  // when it is absent.
  if (FindProgram("xdg-user-dir").empty()) GTEST_SKIP() << "xdg-user-dir is not installed";
  // $HOME in the file is expanded to the home folder, and a name with a space is kept whole.
  std::ofstream(home + "/.config/user-dirs.dirs")
      << "XDG_DOCUMENTS_DIR=\"$HOME/My Papers\"\nXDG_DESKTOP_DIR=\"$HOME/\"\n";
  EXPECT_EQ(DocumentsFolder(), home + "/My Papers");
  // A user dir set to the home folder itself means "not configured".
  EXPECT_EQ(UserDir("DESKTOP"), "");
  // Because the desktop entry counts as not configured, DesktopFolder falls back to "Desktop"
  // under home.
  EXPECT_EQ(DesktopFolder(), home + "/Desktop");
}

}  // namespace
}  // namespace core::platform
