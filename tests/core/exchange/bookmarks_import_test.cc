// A browser's bookmarks file as listing items.

#include "core/exchange/bookmarks_import.h"

#include <gtest/gtest.h>

#include "core/database/operations/editor_fixture.h"
#include "core/platform/atomic_file.h"

namespace core::exchange {
namespace {

// At the top level there are two links and the folder "Recipes". That folder holds a web link, a
// javascript: bookmarklet and an empty folder. The last link uses lower-case tags and single
// quotes.
constexpr char kBookmarks[] = R"html(<!DOCTYPE NETSCAPE-Bookmark-file-1>
<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks Menu</H1>
<DL><p>
    <DT><A HREF="https://example.org/" ADD_DATE="1">Example &amp; Co</A>
    <DT><H3 ADD_DATE="2">Recipes</H3>
    <DL><p>
        <DT><A HREF="http://food.example/soup">Soup &#8211; winter</A>
        <DT><A HREF="javascript:alert(1)">Bookmarklet</A>
        <DT><H3>Empty</H3>
        <DL><p>
        </DL><p>
    </DL><p>
    <DT><a href='https://last.example/'>Last</a>
</DL>
)html";

TEST(BookmarksParseTest, FoldersLinksAndTheirListing) {
  const BookmarkFolder top = ParseBookmarksHtml(kBookmarks);
  // Each link is a pair: first is the title with entities decoded, second is the address.
  ASSERT_EQ(2u, top.links.size());
  EXPECT_EQ("Example & Co", top.links[0].first);
  EXPECT_EQ("https://last.example/", top.links[1].second);
  ASSERT_EQ(1u, top.folders.size());
  EXPECT_EQ("Recipes", top.folders[0].title);
  // The numeric reference &#8211; comes out as its UTF-8 bytes.
  EXPECT_EQ("Soup \xe2\x80\x93 winter", top.folders[0].links[0].first);
  // Numbers count every bookmark; only web addresses are listed.
  EXPECT_EQ("1.Example & Co\r\nhttps://example.org/\r\nNotes:\r\n\r\n"
            "2.Last\r\nhttps://last.example/\r\nNotes:\r\n\r\n"
            "3.Soup \xe2\x80\x93 winter\r\nhttp://food.example/soup\r\nNotes:\r\n\r\n",
            BookmarkListing(top));
  // The empty folder has no links and no subfolders, so its listing is empty.
  EXPECT_EQ("", BookmarkListing(top.folders[0].folders[0]));
  // Damaged input: no crash, whatever can be read.
  EXPECT_TRUE(BookmarkListing(ParseBookmarksHtml("<DL><DT><A HREF=\"http://x")).empty());
  std::string unclosed;  // a megabyte of links without their ends: read at once
  for (int i = 0; i < 40000; ++i) unclosed += "<A HREF=\"http://u.example\">title ";
  // Each of the 40,000 anchors still counts as a link even though none is closed.
  EXPECT_EQ(40000u, ParseBookmarksHtml(unclosed).links.size());
  std::string deep;
  // This nests 10,000 folders. The link at the bottom must still appear in the listing.
  for (int i = 0; i < 10000; ++i) deep += "<DT><H3>f</H3><DL>";
  deep += "<A HREF=\"http://deep.example\">d</A>";
  EXPECT_NE(std::string::npos, BookmarkListing(ParseBookmarksHtml(deep)).find("deep.example"));
}

class BookmarksImportTest : public database::EditorTest {};

TEST_F(BookmarksImportTest, ItemsFollowTheFolders) {
  ResetToFixedTop();
  const std::string path = dir_.File("firefox-bookmarks.html");
  ASSERT_TRUE(platform::ReplaceFileAtomically(path, kBookmarks).ok());
  database::TreeNode* created = nullptr;
  // An item named after the file without its extension goes to the top level, and a child item is
  // created for "Recipes". The empty folder gets no item, so the report counts 2 items.
  const ImportReport report = ImportBookmarks(*editor_, path, nullptr, &created);
  ASSERT_TRUE(report.failure.ok()) << report.failure.ToString();
  EXPECT_EQ(2, report.items);
  EXPECT_EQ("firefox-bookmarks(0)Recipes(1)", Shape());
  ASSERT_NE(nullptr, created);
  // The created item's content starts with the numbered listing of the top-level links.
  EXPECT_EQ(0u, Content(*created).find("1.Example & Co\r\n"));
  EXPECT_FALSE(ImportBookmarks(*editor_, dir_.File("missing.html"), nullptr).failure.ok());
}

}  // namespace
}  // namespace core::exchange
