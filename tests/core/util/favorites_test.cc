// Tests of the favourite databases list kept in the registry.

#include "core/util/favorites.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/platform/registry.h"
#include "core/platform/scoped_env.h"
#include "support/temp_dir.h"

namespace core::util {
namespace {

class FavoritesTest : public ::testing::Test {
 protected:
  // Points the registry at a file inside the temporary folder for as long as env_ lives.
  FavoritesTest() { env_.Set("QV_REGISTRY_FILE", dir_.File("registry")); }
  std::string File(const std::string& name) {
    std::string path = dir_.File(name);
    // Creates a one-byte file so the returned path exists.
    std::ofstream(path) << "x";
    return path;
  }
  testing_support::TempDir dir_;
  testing_support::ScopedEnv env_;
};

TEST_F(FavoritesTest, ListIsKeptInOrderAndShrinks) {
  EXPECT_TRUE(Favorites().empty());
  // The empty entry is dropped, and the order of the rest is kept.
  ASSERT_TRUE(SetFavorites({"/a.qvnb", "", "/b.qvnb", "/c.qvnb"}));
  EXPECT_EQ((std::vector<std::string>{"/a.qvnb", "/b.qvnb", "/c.qvnb"}), Favorites());
  // A shorter list leaves no stale entries behind.
  ASSERT_TRUE(SetFavorites({"/c.qvnb"}));
  EXPECT_EQ((std::vector<std::string>{"/c.qvnb"}), Favorites());
  // An empty list reads back as empty.
  ASSERT_TRUE(SetFavorites({}));
  EXPECT_TRUE(Favorites().empty());
}

TEST_F(FavoritesTest, AppendTakesExistingFilesOnce) {
  const std::string one = File("one.qvnb");
  const std::string two = File("two.qvnb");
  std::vector<std::string> list = {one};
  // Only two is new: one is already in the list, the missing file and the folder are skipped, and
  // the second two is a duplicate.
  EXPECT_EQ(1, AppendFavorites(&list, {one, two, dir_.File("missing.qvnb"), dir_.path(), two}));
  EXPECT_EQ((std::vector<std::string>{one, two}), list);
}

}  // namespace
}  // namespace core::util
