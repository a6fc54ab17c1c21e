// reader_items_test.cc
//
// What the reader window shows of an item: kind, icon, link clicks, the
// related and category lists, attachments and the files written for them.

#include "core/reader/reader_items.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/reader/reader_fixture.h"
#include "support/temp_dir.h"

namespace core::reader {
namespace {

using reader_test::DatabaseBuilder;
using reader_test::ReadAll;

TEST(ReaderItemsTest, KindsByExtension) {
  struct Case {
    const char* ext;
    ReaderKind kind;
  } cases[] = {
      {".h", ReaderKind::kWeb},    {".htm", ReaderKind::kWeb},     {".HTML", ReaderKind::kWeb},
      {".gif", ReaderKind::kWeb},  {".pdf", ReaderKind::kWeb},     {".c", ReaderKind::kText},
      {".cpp", ReaderKind::kText}, {".txt", ReaderKind::kText},    {".rtf", ReaderKind::kText},
      {".doc", ReaderKind::kOffice}, {".wps", ReaderKind::kOffice}, {".png", ReaderKind::kPicture},
      {".swf", ReaderKind::kPicture}, {".JPG", ReaderKind::kPicture}, {".xls", ReaderKind::kOther},
      {"", ReaderKind::kOther},    {".zip", ReaderKind::kOther},
  };
  // Extensions are matched without regard to case, as ".HTML" and ".JPG" show. An empty or
  // unlisted extension gives kOther.
  for (const Case& c : cases) EXPECT_EQ(c.kind, ReaderItemKind(c.ext)) << c.ext;
  // The text check ignores case as well. The category extension ".lbmgr" and the empty extension
  // do not count as text.
  EXPECT_TRUE(IsReaderTextExtension(".TXT"));
  EXPECT_FALSE(IsReaderTextExtension(".lbmgr"));
  EXPECT_FALSE(IsReaderTextExtension(""));
}

TEST(ReaderItemsTest, TreeIcons) {
  // The offsets and ids are arbitrary, and no store is opened. The icons depend only on where a
  // node sits in the tree and on the extension passed in.
  database::ItemTree tree;
  auto* root = tree.Add(nullptr, "Custom Categories", 600, 0);
  auto* bin = tree.Add(root, "Recycle Bin", 720, 1);
  auto* category = tree.Add(root, "Reading", 840, 5);
  auto* folder = tree.Add(nullptr, "Folder", 960, 6);
  auto* leaf = tree.Add(folder, "Leaf", 1080, 7);
  struct Case {
    const database::TreeNode* node;
    const char* ext;
    int icon;
    int selected;
  } cases[] = {
      {root, ".rtf", kIconCategoriesRoot, kIconFolderOpen},
      {bin, ".rtf", kIconRecycleBin, kIconRecycleBin},
      {category, ".jpg", kIconCategory, kIconCategory},
      {folder, ".jpg", kIconFolder, kIconFolderOpen},
      {leaf, ".jpg", kIconPicture, kIconPicture},
      {leaf, ".mht", kIconWeb, kIconWeb},
      {leaf, ".doc", kIconWord, kIconWord},
      {leaf, ".xls", kIconSheet, kIconSheet},
      {leaf, ".wps", kIconWps, kIconWps},
      {leaf, ".txt", kIconItem, kIconItemSelected},
  };
  for (const Case& c : cases) {
    const int icon = ReaderTreeIcon(*c.node, c.ext);
    EXPECT_EQ(c.icon, icon) << c.node->title << c.ext;
    EXPECT_EQ(c.selected, ReaderSelectedIcon(*c.node, icon)) << c.node->title << c.ext;
  }
}

TEST(ReaderItemsTest, LinkClicks) {
  using Kind = ReaderLinkAction::Kind;
  struct Case {
    const char* text;
    Kind kind;
    const char* target;
    int64_t id;
  } cases[] = {
      {"http://", Kind::kNone, "", 0},  // seven characters: ignored
      {"https://example.org/ ", Kind::kOpen, "https://example.org/", 0},
      {"mailto:a@b.c", Kind::kOpen, "mailto:a@b.c", 0},
      {"Roses<ilink:12>", Kind::kSelectItem, "", 12},
      {"Note: see<iLink:12.>", Kind::kSelectItem, "", 12},
      {"<ilink:1.5>", Kind::kNone, "", 0},
      {"Plan<ilink:/home/u/plan.txt>", Kind::kOpen, "/home/u/plan.txt", 0},
      {"just some text", Kind::kNone, "", 0},
      {"x<ilink:99999999999>", Kind::kNone, "", 0},
  };
  for (const Case& c : cases) {
    const ReaderLinkAction a = ReaderLinkClick(c.text);
    EXPECT_EQ(c.kind, a.kind) << c.text;
    EXPECT_EQ(c.target, a.target) << c.text;
    // The item id is only checked for selections, because other actions do not set it.
    if (c.kind == Kind::kSelectItem) {
      EXPECT_EQ(c.id, a.item_id) << c.text;
    }
  }
}

class ReaderListsTest : public ::testing::Test {
 protected:
  // "Page" gets Alpha and Beta as related items and three attachments. Two attachments have names
  // or extensions with path separators. The category lists Beta, then the offset 999999, which no
  // record has, then Alpha.
  void SetUp() override {
    DatabaseBuilder b(dir_.File("l.qvnb"));
    auto* a = b.Add(nullptr, "Alpha", "a");
    auto* beta = b.Add(nullptr, "Beta", "b");
    auto* page = b.Add(nullptr, "Page", "<html></html>", ".htm");
    b.SetRelated(page, {a, beta});
    b.SetAttachments(page, {{"logo", ".gif", "GIF89a"},
                            {"../../escape", ".txt", "outside?"},
                            {"notes", "/../x", "odd extension"}});
    b.AddCategory("Reading", {beta->offset, 999999, a->offset});
    EXPECT_TRUE(b.Finish());
    ASSERT_TRUE(store_.OpenFile(dir_.File("l.qvnb")));
    database::TreeLists lists;
    ASSERT_TRUE(store_.ReadTreeBlocks(&lists.offsets, &lists.text, &lists.ids));
    database::TreeFromLists(lists, &tree_, nullptr);
  }

  // Returns the record of the first node with the given title, in depth-first order. An unknown
  // title, or a record that cannot be read, gives a default record.
  storage::ItemRecord Record(const std::string& title) {
    storage::ItemRecord r;
    tree_.ForEach([&](database::TreeNode* n) {
      if (n->title != title) return true;
      r = store_.ReadItemRecord(n->offset).value_or(storage::ItemRecord());
      return false;
    });
    return r;
  }

  testing_support::TempDir dir_;
  storage::Store store_;
  database::ItemTree tree_;
};

// Related entries keep the stored order, and each ref is the related item's id. An item with no
// related list gives false and leaves the output vector empty, not holding the previous result.
TEST_F(ReaderListsTest, RelatedItemsCarryTheirIds) {
  std::vector<ReaderEntry> entries;
  ASSERT_TRUE(ReadRelatedEntries(store_, Record("Page"), &entries));
  ASSERT_EQ(2u, entries.size());
  EXPECT_EQ("Alpha", entries[0].title);
  EXPECT_EQ(tree_.top()[1]->item_id, entries[0].ref);
  EXPECT_EQ("Beta", entries[1].title);
  EXPECT_FALSE(ReadRelatedEntries(store_, Record("Alpha"), &entries));
  EXPECT_TRUE(entries.empty());
}

// Members keep the order of the stored list, and each takes its title from the tree. The missing
// 999999 is skipped. The callback still runs once for each of the three listed offsets, and a
// category entry's ref is the record offset, not the item id.
TEST_F(ReaderListsTest, CategoryMembersTakeTreeTitlesAndSkipMissingRecords) {
  int between = 0;
  const std::vector<ReaderEntry> entries =
      ReadCategoryEntries(store_, tree_, Record("Reading"), [&] { ++between; });
  ASSERT_EQ(2u, entries.size());
  EXPECT_EQ("Beta", entries[0].title);
  EXPECT_EQ("Alpha", entries[1].title);
  EXPECT_EQ(tree_.top()[1]->offset, entries[1].ref);
  EXPECT_EQ(3, between);
}

TEST_F(ReaderListsTest, AttachmentRowsAndFilesStayInsideTheirFolder) {
  const storage::ItemRecord page = Record("Page");
  ASSERT_TRUE(HasAttachmentList(page));
  std::vector<AttachmentRow> rows;
  ASSERT_TRUE(ReadAttachmentRows(store_, page, &rows));
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ("logo", rows[0].name);
  EXPECT_EQ(".gif", rows[0].extension);
  EXPECT_GT(rows[0].data_size, 0);

  // Files are written directly under this folder.
  const std::string folder = dir_.File("out/");
  ::mkdir(folder.c_str(), 0700);
  // Slashes are removed from attachment names and extensions. So "../../escape" is written as
  // "....escape.txt" and the extension "/../x" becomes "..x", and no file lands outside the
  // folder. TempContentPath strips slashes from the extension the same way.
  EXPECT_EQ(3, WriteAllAttachments(store_, page, folder));
  EXPECT_EQ("GIF89a", ReadAll(folder + "logo.gif"));
  EXPECT_EQ("outside?", ReadAll(folder + "....escape.txt"));
  EXPECT_EQ("odd extension", ReadAll(folder + "notes..x"));
  EXPECT_FALSE(platform::FileExists(dir_.File("escape.txt")));
  EXPECT_EQ("/t/tmp.gif", TempContentPath("/t/", ".gif"));
  EXPECT_EQ("/t/tmp..x", TempContentPath("/t/", "/../x"));

  // Categories and items without attachments write nothing.
  EXPECT_EQ(0, WriteAllAttachments(store_, Record("Reading"), folder));
  // The category's content is its member list, not an attachment list, so neither it nor Alpha has
  // anything to write.
  EXPECT_EQ(0, WriteAllAttachments(store_, Record("Alpha"), folder));
}

TEST_F(ReaderListsTest, UndecodableAttachmentListIsAReadingError) {
  storage::ItemRecord page = Record("Page");
  // Moving the names block by one byte makes it impossible to decode. The read must fail and leave
  // no partial rows.
  page.set_names(page.names_offset() + 1, page.names_size());
  std::vector<AttachmentRow> rows;
  EXPECT_FALSE(ReadAttachmentRows(store_, page, &rows));
  EXPECT_TRUE(rows.empty());
}

}  // namespace
}  // namespace core::reader
