// Tests of the private temporary folder: where it is, and that a folder
// someone else could control is refused.

#include "core/platform/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "core/platform/scoped_env.h"
#include "support/temp_dir.h"

namespace core::platform {
namespace {

// QV_TEMP_DIR wins, with its trailing slash dropped. Next comes an absolute XDG_RUNTIME_DIR plus
// "quillvane". A relative runtime dir counts as unset, so the fallback is /tmp/quillvane-<uid>.
TEST(TempFolderTest, LocationFollowsOverrideThenRuntimeDirThenTmp) {
  testing_support::ScopedEnv env;
  env.Set("QV_TEMP_DIR", "/x/y/");
  EXPECT_EQ(TempFolderPath(), "/x/y");
  env.Unset("QV_TEMP_DIR");
  env.Set("XDG_RUNTIME_DIR", "/run/user/1234");
  EXPECT_EQ(TempFolderPath(), "/run/user/1234/quillvane");
  env.Set("XDG_RUNTIME_DIR", "relative/dir");
  EXPECT_EQ(TempFolderPath(), "/tmp/quillvane-" + std::to_string(::getuid()));
  env.Unset("XDG_RUNTIME_DIR");
  EXPECT_EQ(TempFolderPath(), "/tmp/quillvane-" + std::to_string(::getuid()));
}

// The runtime folder skips QV_TEMP_DIR, even when it is set, and uses the same
// runtime-dir-then-/tmp order.
TEST(TempFolderTest, RuntimeFolderIgnoresTheTempOverrideAndNamesWhatItRefuses) {
  testing_support::TempDir dir;
  testing_support::ScopedEnv env;
  env.Set("QV_TEMP_DIR", "/x/y");
  env.Set("XDG_RUNTIME_DIR", "/run/user/1234");
  EXPECT_EQ(RuntimeFolderPath(), "/run/user/1234/quillvane");
  env.Unset("XDG_RUNTIME_DIR");
  EXPECT_EQ(RuntimeFolderPath(), "/tmp/quillvane-" + std::to_string(::getuid()));

  env.Set("XDG_RUNTIME_DIR", dir.path());
  // A plain file holds the folder's name, so PrivateRuntimeFolder gives "" and its reason quotes
  // that path in single quotes.
  std::ofstream(dir.File("quillvane")) << "a file where the folder belongs";
  std::string why;
  EXPECT_EQ(PrivateRuntimeFolder(&why), "");
  EXPECT_NE(why.find("'" + dir.File("quillvane") + "'"), std::string::npos) << why;
}

TEST(TempFolderTest, CreatesAPrivateFolder) {
  testing_support::TempDir dir;
  testing_support::ScopedEnv env;
  env.Set("QV_TEMP_DIR", dir.File("new/private"));
  // The missing parent "new" is created as well, and the returned path ends with a slash.
  EXPECT_EQ(PrivateTempFolder(), dir.File("new/private/"));
  struct stat st;
  // lstat rather than stat, so a symlink would not pass as a folder.
  ASSERT_EQ(::lstat(dir.File("new/private").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(PrivateTempFolder(), dir.File("new/private/"));  // an existing good folder is reused
}

// Each candidate breaks one rule: a symlink, mode 0755, group-writable 0770, or a regular file.
// When running as root, a folder owned by uid 65534 is added.
TEST(TempFolderTest, RefusesFoldersOthersCouldControl) {
  testing_support::TempDir dir;
  // mkdir modes are reduced by the umask, so each folder's exact mode is set afterwards with
  // chmod.
  ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(dir.File("real").c_str(), dir.File("link").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.File("open").c_str(), 0700), 0);
  ASSERT_EQ(::chmod(dir.File("open").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir.File("group").c_str(), 0700), 0);
  ASSERT_EQ(::chmod(dir.File("group").c_str(), 0770), 0);
  std::ofstream(dir.File("file")) << "x";
  std::vector<std::string> refused = {"link", "open", "group", "file"};
  if (::geteuid() == 0) {
    // Only root can hand a folder to another user.
    ASSERT_EQ(::mkdir(dir.File("foreign").c_str(), 0700), 0);
    ASSERT_EQ(::chown(dir.File("foreign").c_str(), 65534, 65534), 0);
    refused.push_back("foreign");
  }
  for (const std::string& name : refused) {
    std::string why;
    EXPECT_FALSE(PreparePrivateFolder(dir.File(name), &why)) << name;
    EXPECT_FALSE(why.empty()) << name;
    // The environment object lives inside the loop, so QV_TEMP_DIR is restored after each
    // candidate.
    testing_support::ScopedEnv env;
    env.Set("QV_TEMP_DIR", dir.File(name));
    EXPECT_EQ(PrivateTempFolder(), "") << name;
  }
  // The refused folder was not repaired behind the user's back.
  struct stat st;
  ASSERT_EQ(::stat(dir.File("open").c_str(), &st), 0);
  // A refused folder keeps its 0755 mode; preparing it does not tighten the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // The symlink's target, a real 0700 folder owned by the user, is accepted; this overload takes
  // no reason argument.
  EXPECT_TRUE(PreparePrivateFolder(dir.File("real")));
}

}  // namespace
}  // namespace core::platform
