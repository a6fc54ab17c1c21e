// Folder listings: the text of a listing, favourites, and the items of
// the import placed by depth.

#include "core/exchange/listing_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/database/operations/editor_fixture.h"
#include "core/platform/atomic_file.h"

namespace core::exchange {
namespace {

// Files are written under a "docs" folder in the test directory, on top of the editor fixture, and
// each test lists or imports that folder.
class ListingImportTest : public database::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ResetToFixedTop();
    root_ = dir_.path() + "docs";
  }
  void Write(const std::string& name, const std::string& bytes) {
    // The parent folders are made first so that nested names such as "sub/c.txt" can be written,
    // and a failed write stops the test at once.
    std::filesystem::create_directories(std::filesystem::path(root_ + "/" + name).parent_path());
    ASSERT_TRUE(platform::ReplaceFileAtomically(root_ + "/" + name, bytes).ok());
  }
  std::string root_;
};

// Entries are numbered by name, so a.pdf is 1 and b.txt is 2 even though b.txt was written first;
// the file in the subfolder comes after them as 3. Each entry is the name without its extension,
// an ilink tag with the full path, then Modified, File Size and Notes lines.
TEST_F(ListingImportTest, ListingNumbersEveryFileBelowTheFolder) {
  Write("b.txt", "12345");
  Write("a.pdf", "1");
  Write("sub/c.txt", "");
  const std::string listing = BuildListing(root_, ListingMode::kFiles);
  EXPECT_EQ(0u, listing.find("1.a<ilink:" + root_ + "/a.pdf>\r\nModified:"));
  EXPECT_NE(std::string::npos, listing.find(" File Size: 5\r\nNotes:\r\n\r\n3.c<ilink:"));
  EXPECT_NE(std::string::npos, listing.find("2.b<ilink:" + root_ + "/b.txt>"));
}

// Only shortcuts with a web address are listed. Beta's file address is left out but still uses up
// number 2, so Gamma is 3. Gamma's address comes from BASEURL under [DEFAULT].
TEST_F(ListingImportTest, FavoritesListWebAddressesAndKeepNumbers) {
  Write("Alpha.url", "[InternetShortcut]\r\nURL=https://example.org/a\r\n");
  Write("Beta.url", "[InternetShortcut]\r\nURL=file:///etc/passwd\r\n");
  Write("Gamma.url", "[DEFAULT]\r\nBASEURL=http://example.com/g\r\n");
  Write("notes.txt", "not a shortcut");
  EXPECT_EQ("1.Alpha\r\nhttps://example.org/a\r\nNotes:\r\n\r\n"
            "3.Gamma\r\nhttp://example.com/g\r\nNotes:\r\n\r\n",
            BuildListing(root_, ListingMode::kFavorites));
}

// Only folders become items, and the created one sits beside the selected item. Six items result:
// docs, one, deep, empty, .keep-not-a-file and three. The content numbers every file below in
// order a, b, c, x, d, so d is 5.
TEST_F(ListingImportTest, ItemsArePlacedByDepthAndEmptyFoldersLeftOut) {
  Write("a.txt", "a");
  Write("one/b.txt", "b");
  Write("one/deep/c.txt", "c");
  Write("one/empty/.keep-not-a-file/x.txt", "x");  // a folder whose files are further down
  std::filesystem::create_directories(root_ + "/two");  // nothing in it: no item
  Write("three/d.txt", "d");
  database::TreeNode* selected = Add(nullptr, "Selected", "s");
  database::TreeNode* created = nullptr;
  const ImportReport report = ImportListing(*editor_, root_, ListingMode::kFiles, selected, &created);
  ASSERT_TRUE(report.failure.ok()) << report.failure.ToString();
  ASSERT_NE(nullptr, created);
  EXPECT_EQ("Selected(0)docs(0)one(1)deep(2)empty(2).keep-not-a-file(3)three(1)", Shape());
  EXPECT_EQ(6, report.items);
  EXPECT_NE(std::string::npos, Content(*created).find("5.d<ilink:"));  // every file below
  EXPECT_EQ(".rtf", Record(*created).extension());

  // A read-only editor makes the import fail.
  editor_->set_read_only(true);
  EXPECT_FALSE(ImportListing(*editor_, root_, ListingMode::kFiles, selected).failure.ok());
}

}  // namespace
}  // namespace core::exchange
