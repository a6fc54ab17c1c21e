// Tests of the icon lookups by name and of the picture a node shows.

#include "core/database/icon_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/platform/atomic_file.h"
#include "editor_fixture.h"

namespace core::database {
namespace {

using storage::ItemRecord;
using storage::Store;

// A picture library of a fixed size that hands out new numbers for system
// icons.
class FakePictures : public IconPictures {
 public:
  explicit FakePictures(int count) : count_(count) {}
  int Count() const override { return count_; }
  int AppendSystemIcon(std::string_view extension) override {
    appended.emplace_back(extension);
    return count_++;
  }
  std::vector<std::string> appended;

 private:
  int count_;
};

class IconNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(user().c_str(), 0700);
    ::mkdir(shared().c_str(), 0700);
  }
  std::string user() { return dir_.path() + "user/"; }
  std::string shared() { return dir_.path() + "shared/"; }
  testing_support::TempDir dir_;
  testing_support::ScriptedPrompter prompter_;
};

TEST_F(IconNamesTest, LookupsByNameAndByKind) {
  ASSERT_TRUE(platform::ReplaceFileAtomically(shared() + "imgs.txt",
                                              "dir1,dir2,labelfolder,TXT\r\ndoc,image,music,movie,"));
  IconNames icons(user(), shared());
  struct Case {
    const char* name;
    int index;
  } cases[] = {
      {"", -1},
      {".txt", 3},         // names are lower-cased, line breaks separate too
      {"labelfolder", 2},  // a keyword
      {".DOCX", 4},        // read as ".doc"
      {".rtf", kImageDocument},
      {".jpg", 5},         // a picture type: "image"
      {".mp3", 6},         // "music"
      {".avi", 7},         // "movie"
      {".pdf", kImageDocument},  // no pictures to add the system's icon to
      {".qqq", kImageDocument},
      {"recycle2", kImageDocument},
  };
  for (const Case& c : cases) EXPECT_EQ(c.index, icons.GetIconIndex(c.name)) << c.name;

  // The user data folder's names file wins, and a changed file is read again.
  ASSERT_TRUE(platform::ReplaceFileAtomically(user() + "imgs.txt", "a,b,c,d,e,f,g,h,txt"));
  EXPECT_EQ(8, icons.GetIconIndex(".txt"));
}

TEST_F(IconNamesTest, NamesFollowThePictures) {
  ASSERT_TRUE(platform::ReplaceFileAtomically(user() + "imgs.txt", "dir1,dir2,txt,zip"));
  FakePictures three(3);
  IconNames icons(user(), shared(), &three);
  EXPECT_EQ(2, icons.GetIconIndex(".txt"));
  // "zip" is cut off with the fourth name; the system gives a picture, and
  // the names file gets its name at that number.
  EXPECT_EQ(3, icons.GetIconIndex(".zip"));
  EXPECT_EQ(std::vector<std::string>{".zip"}, three.appended);
  EXPECT_TRUE(icons.pictures_changed());
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile(user() + "imgs.txt", &text));
  EXPECT_EQ("dir1,dir2,txt,zip,", text);
  EXPECT_EQ(3, icons.GetIconIndex(".zip"));
  EXPECT_EQ(1u, three.appended.size());

  FakePictures none(0);
  IconNames empty_library(user(), shared(), &none);
  EXPECT_EQ(-1, empty_library.GetIconIndex(".txt"));
}

TEST_F(IconNamesTest, MissingNamesFileIsReportedOnEveryLookup) {
  IconNames icons(user(), shared(), nullptr, &prompter_);
  EXPECT_EQ(-1, icons.GetIconIndex(".txt"));
  EXPECT_EQ(-1, icons.GetIconIndex("lock"));
  ASSERT_EQ(2u, prompter_.errors.size());
  EXPECT_EQ("File '" + shared() + "imgs.txt' does not exist.", prompter_.errors[0]);
  // Stored icons fall back to the window's fixed pictures.
  EXPECT_EQ(kImageFullBin, StoredIconIndex(&icons, kIconFullBin));
  EXPECT_EQ(kImageEmptyBin, StoredIconIndex(nullptr, kIconEmptyBin));
  EXPECT_EQ(kImageCategoriesRoot, StoredIconIndex(nullptr, kIconLabelFolder));
  EXPECT_EQ(kImageCategory, StoredIconIndex(nullptr, kIconLabel));

  // Programs without the desktop program's data name the fixed pictures.
  testing_support::ScriptedPrompter quiet;
  IconNames fixed(user(), shared(), nullptr, &quiet);
  fixed.set_fallback_names(kFixedIconNames);
  EXPECT_EQ(kImageFullBin, fixed.GetIconIndex("recycle2"));
  EXPECT_EQ(kImageDocument, fixed.GetIconIndex(".htm"));
  EXPECT_TRUE(quiet.errors.empty());
}

// Node pictures, from records set up one field at a time.
TEST_F(EditorTest, NodePicturesFollowTheRecord) {
  struct Case {
    const char* what;
    bool children;
    void (*set)(ItemRecord*);
    int image;
    int selected;
  } cases[] = {
      {"folder", true, [](ItemRecord*) {}, kImageClosedFolder, kImageOpenFolder},
      {"category", true, [](ItemRecord* r) { r->set_category(true); }, kImageCategory, kImageOpenFolder},
      {"full bin", true, [](ItemRecord* r) { r->set_recycle_bin(true); r->set_content(600, 20); },
       kImageFullBin, kImageOpenFolder},
      {"protected folder", true, [](ItemRecord* r) { r->set_password(600, 10); }, 6, 6},
      {"chosen icon", false, [](ItemRecord* r) { r->set_icon_index(12); }, 12, 12},
      {"protected", false, [](ItemRecord* r) { r->set_password(600, 10); }, 7, 4},
      {"link", false, [](ItemRecord* r) { r->set_link(true); r->set_extension(".url"); }, 11, 11},
      {"rich text", false, [](ItemRecord*) {}, kImageDocument, kImageOpenText},
      {"web page", false, [](ItemRecord* r) { r->set_extension(".HTM"); }, 15, 15},
  };
  for (const Case& c : cases) {
    TreeNode* node = Add(nullptr, c.what, "", ".rtf");
    if (c.children) Add(node, "child");
    ItemRecord r = Record(*node);
    c.set(&r);
    ASSERT_TRUE(store().SaveItem(&r));
    EXPECT_EQ(c.image, GetNodeImage(store(), *node, &icons_)) << c.what;
    EXPECT_EQ(c.selected, GetNodeSelectedImage(store(), *node, &icons_)) << c.what;
  }
  TreeNode* root = FindCategoriesRoot(tree());
  EXPECT_EQ(kImageCategoriesRoot, GetNodeImage(store(), *root, &icons_));
  EXPECT_EQ(kImageCategoriesRoot, GetNodeSelectedImage(store(), *root, &icons_));
  EXPECT_EQ(kImageEmptyBin, GetNodeImage(store(), *Bin(), &icons_));  // a leaf: its stored icon
}

}  // namespace
}  // namespace core::database
