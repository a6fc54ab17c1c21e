// The items a capture makes: titles and extensions of each save, and
// making them in the database whole or not at all.

#include "core/capture/captured_items.h"

#include <gtest/gtest.h>

#include "core/database/operations/editor_fixture.h"

namespace core::capture {
namespace {

// Gives TextItemTitle a width of 7 pixels per byte, so the wrap points in the cases below can be
// counted by hand.
int SevenPixels(std::string_view text) { return static_cast<int>(text.size()) * 7; }

TEST(CapturedItemsTest, TitlesAndExtensionsOfEachSave) {
  // Colons, slashes and question marks are dropped from the page title: "News: A/B?" loses ':',
  // '/' and '?' and becomes "News AB".
  EXPECT_EQ("News AB", PageItemTitle("News: A/B?", "http://x.example/"));
  // A title that is empty once those characters and the spaces are gone falls back to the host,
  // without the user part and the port.
  EXPECT_EQ("x.example", PageItemTitle(" ?:/ ", "https://user@x.example:8080/p"));
  // Dots are not dropped but replaced by underscores, so ".." becomes "__".
  EXPECT_EQ("__", PageItemTitle("..", "http://x.example/"));

  const CapturedItem shortcut = ShortcutItem("Home", "http://x.example/a");
  EXPECT_EQ(".url", shortcut.extension);
  EXPECT_EQ("http://x.example/a", shortcut.content);
  EXPECT_TRUE(shortcut.link);
  EXPECT_EQ(".mht", WebArchiveItem("Home", "http://x.example/", "MIME").extension);
  EXPECT_EQ(".jpg", PagePictureItem("Home", "http://x.example/", "JPEG").extension);

  // Download titles come from the last path segment, percent-decoded, without the query. The
  // extension is taken at the last dot and lowercased. It is cut to eight characters including the
  // dot, as ".verylon" shows. An encoded "../" path keeps only "passwd", with no extension. An
  // address with no path falls back to the host.
  struct Case {
    const char* address;
    const char* title;
    const char* extension;
  } downloads[] = {
      {"http://h.example/img/Sea%20View.PNG?s=1", "Sea View", ".png"},
      {"http://h.example/photo[1].jpg", "photo[1]", ".jpg"},
      {"http://h.example/a/..%2F..%2Fetc%2Fpasswd", "passwd", ""},
      {"http://h.example/files/archive.tar.gz", "archive.tar", ".gz"},
      {"http://h.example/x.verylongextension", "x", ".verylon"},
      {"http://h.example/", "h.example", ""},
      {"http://h.example", "h.example", ""},
  };
  for (const Case& c : downloads) {
    const CapturedItem item = DownloadedItem(c.address, "bytes");
    EXPECT_EQ(c.title, item.title) << c.address;
    EXPECT_EQ(c.extension, item.extension) << c.address;
  }
}

TEST(CapturedItemsTest, TextTitleIsTheFirstWrappedLine) {
  // 160 pixels hold 22 characters of 7 pixels.
  struct Case {
    const char* text;
    const char* title;
  } cases[] = {
      {"\r\n  \r\n  Short heading\r\nbody", "Short heading"},
      {"The quick brown fox jumps over the lazy dog", "The quick brown fox"},
      {"Supercalifragilisticexpialidocious", "Supercalifragilisticex"},
      {"a: b / c", "a b  c"},
  };
  // Time 0 is passed because every case text has a line to use as the title.
  for (const Case& c : cases) EXPECT_EQ(c.title, TextItemTitle(c.text, 0, SevenPixels)) << c.text;
  // mktime counts tm_mon from 0, so 2 is March. tm_isdst -1 lets it decide daylight saving itself,
  // so the title shows 12:05:06 in local time.
  std::tm noon{};
  noon.tm_year = 2026 - 1900;
  noon.tm_mon = 2;
  noon.tm_mday = 4;
  noon.tm_hour = 12;
  noon.tm_min = 5;
  noon.tm_sec = 6;
  noon.tm_isdst = -1;
  // Text holding only whitespace and line breaks has no line to use, so the title is the capture
  // time.
  EXPECT_EQ("2026-03-04 12:05:06", TextItemTitle(" \r\n\t\n", std::mktime(&noon), SevenPixels));
  const CapturedItem text = TextItem("Body text", 0, SevenPixels);
  EXPECT_EQ(".rtf", text.extension);
  EXPECT_EQ("Body text", text.content);
}

// Each test starts from a fixed top level that holds the single item "page".
class SaveCapturedItemTest : public database::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ResetToFixedTop();
    page_ = Add(nullptr, "page");
  }
  database::TreeNode* page_ = nullptr;
};

// Going by the expected shape, true saves the item one level below page, and false saves it beside
// page, after it.
TEST_F(SaveCapturedItemTest, ChildOrSiblingWithContentAndLinkMark) {
  database::TreeNode* node = nullptr;
  ASSERT_TRUE(SaveCapturedItem(*editor_, page_, true, WebArchiveItem("Arch", "http://x/", "MHT"),
                               &node).ok());
  ASSERT_TRUE(SaveCapturedItem(*editor_, page_, false, ShortcutItem("Link", "http://x/"), &node)
                  .ok());
  EXPECT_EQ("page(0)Arch(1)Link(0)", Shape());
  // node was filled by the second save, so it is the shortcut.
  EXPECT_EQ("http://x/", Content(*node));
  EXPECT_TRUE(Record(*node).is_link());
  EXPECT_EQ(".url", Record(*node).extension());
  // A null place with false adds the item at the end of the top level, and the out-pointer may be
  // left out.
  ASSERT_TRUE(SaveCapturedItem(*editor_, nullptr, false, TextItem("Words", 0, SevenPixels)).ok());
  EXPECT_EQ("page(0)Arch(1)Link(0)Words(0)", Shape());
  // The text item is the last top-level item and, unlike the shortcut, carries no link mark.
  EXPECT_FALSE(Record(*tree().top().back()).is_link());

  // Everything reached the file: it reads back after a reopen.
  Reopen();
  EXPECT_EQ("page(0)Arch(1)Link(0)Words(0)", Shape());
}

// Three refusals are checked: a download with no bytes, a child of no item, and any save into a
// read-only database.
TEST_F(SaveCapturedItemTest, RefusalsLeaveTheTreeAsItWas) {
  EXPECT_TRUE(SaveCapturedItem(*editor_, page_, false, DownloadedItem("http://x/e.png", ""))
                  .IsRefused());
  EXPECT_TRUE(SaveCapturedItem(*editor_, nullptr, true, DownloadedItem("http://x/e.png", "P"))
                  .IsRefused());
  editor_->set_read_only(true);
  EXPECT_TRUE(SaveCapturedItem(*editor_, page_, true, DownloadedItem("http://x/e.png", "P"))
                  .IsRefused());
  // None of the refused saves added an item.
  EXPECT_EQ("page(0)", Shape());
}

}  // namespace
}  // namespace core::capture
