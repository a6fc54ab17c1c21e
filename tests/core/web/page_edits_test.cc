// page_edits_test.cc
//
// The text edits of the HTML editor that need no browser: the empty page,
// the table of "Insert Table", the body tag's properties and the declared
// character set.

#include <gtest/gtest.h>

#include "core/web/body_properties.h"
#include "core/web/empty_page.h"
#include "core/web/page_charset.h"
#include "core/web/table_html.h"
#include "core/web/working_folder.h"

namespace core::web {
namespace {

// The page is compared exactly: CRLF follows only the DOCTYPE and the html start tag, and the head
// declares UTF-8 in a self-closed meta.
TEST(EmptyPageTest, IsXhtml11WithCrLfAfterDeclarationAndHtmlTag) {
  EXPECT_EQ(EmptyXhtmlPage(),
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
            "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\">\r\n"
            "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />"
            "<title></title></head><body></body></html>");
}

// A default TableSpec gives 2 rows by 2 columns, border 1, 100% width and id "table1". Each column
// gets 100 / 2 = 50%, each cell holds "&nbsp;", and every line ends in CRLF except the closing
// "</table>".
TEST(TableHtmlTest, DefaultTwoByTwo) {
  const std::string cell = "<td width=\"50%\">&nbsp;</td>\r\n";
  const std::string row = "<tr>\r\n" + cell + cell + "</tr>\r\n";
  EXPECT_EQ(TableHtml(TableSpec{}),
            "<table id=\"table1\" border=\"1\" width=\"100%\">\r\n" + row + row + "</table>");
}

// Each case changes a default spec through a captureless lambda. It checks only the first line,
// the table start tag, and that some row opens with the given cell tag.
TEST(TableHtmlTest, OptionsGiveTheirAttributes) {
  struct Case {
    const char* what;
    void (*set)(TableSpec*);
    const char* start_tag;   // expected start tag
    const char* cell_tag;    // expected cell start tag
  };
  // Three columns give each cell 100 / 3, written as 33%.
  const Case cases[] = {
      {"three fixed columns", [](TableSpec* s) { s->columns = 3; },
       "<table id=\"table1\" border=\"1\" width=\"100%\">", "<td width=\"33%\">"},
      {"pixels, height, cell height, right text",
       [](TableSpec* s) {
         // With percent off the width is written in pixels. Turning fixed_cell_width off drops the
         // cell width, so cells carry only height and align.
         s->percent = false;
         s->width = 400;
         s->height_set = true;
         s->height = 50;
         s->cell_height_set = true;
         s->cell_height = 20;
         s->fixed_cell_width = false;
         s->text_alignment = CellTextAlignment::kRight;
       },
       "<table id=\"table1\" border=\"1\" width=\"400\" height=\"50\">",
       "<td height=\"20\" align=\"right\">"},
      {"padding, spacing, colours, collapse",
       [](TableSpec* s) {
         // The start tag keeps the order border, cellpadding, cellspacing, bordercolor, style,
         // bgcolor. A spacing of 0 is still written, and width_set false leaves width out.
         s->padding = 4;
         s->spacing = 0;
         s->border = 2;
         s->border_colour = "#FF0000";
         s->collapse = true;
         s->background_colour = "#00FF00";
         s->width_set = false;
         s->text_alignment = CellTextAlignment::kJustify;
       },
       "<table id=\"table1\" border=\"2\" cellpadding=\"4\" cellspacing=\"0\" bordercolor=\"#FF0000\" "
       "style=\"border-collapse: collapse\" bgcolor=\"#00FF00\">",
       "<td width=\"50%\">"},
      {"background image with blanks and quotes",
       [](TableSpec* s) {
         s->width_set = false;
         // In the file URL the blank becomes %20 and the quotes %22, so the value cannot end the
         // background attribute early.
         s->background_image = "/home/me/my \"pic\".png";
       },
       "<table id=\"table1\" border=\"1\" background=\"file:///home/me/my%20%22pic%22.png\">",
       "<td width=\"50%\">"},
      {"a colour that is not one is left out",
       [](TableSpec* s) { s->border_colour = "red\" onclick=\"x"; },
       "<table id=\"table1\" border=\"1\" width=\"100%\">", "<td width=\"50%\">"},
  };
  // In the last case the border colour would close the attribute and add another, so it is dropped
  // and the default start tag is expected.
  for (const Case& c : cases) {
    TableSpec spec;
    c.set(&spec);
    const std::string html = TableHtml(spec);
    // The start tag is whatever comes before the first CRLF; none of these cases aligns the table,
    // so no div comes first.
    EXPECT_EQ(html.substr(0, html.find("\r\n")), c.start_tag) << c.what;
    EXPECT_NE(html.find(std::string("<tr>\r\n") + c.cell_tag + "&nbsp;</td>\r\n"), std::string::npos)
        << c.what << "\n" << html;
  }
}

// Rows 0 and columns 100000 are clamped: the count of "<td" equals kMaxTableColumns, which means
// one row of the most columns. A centred table is wrapped in a div, and the closing
// "</table>\r\n</div>\r\n" is exactly 18 characters, which the substr takes.
TEST(TableHtmlTest, AlignedTableIsWrappedAndSizeIsClamped) {
  TableSpec spec;
  spec.table_alignment = TableAlignment::kCenter;
  spec.rows = 0;
  spec.columns = 100000;
  const std::string html = TableHtml(spec);
  EXPECT_EQ(html.rfind("<div align=\"center\"><table", 0), 0u);
  EXPECT_EQ(html.substr(html.size() - 18), "</table>\r\n</div>\r\n");
  size_t cells = 0;
  for (size_t at = html.find("<td"); at != std::string::npos; at = html.find("<td", at + 1)) ++cells;
  EXPECT_EQ(cells, static_cast<size_t>(kMaxTableColumns));  // one row of the most columns
  // Each channel is written as two upper-case hex digits. 300 comes out as FF, so it is clamped;
  // 300 mod 256 would have given 2C.
  EXPECT_EQ(HtmlColour(255, 8, 300), "#FF08FF");
}

// Attribute names match regardless of case, and values may be single-quoted, double-quoted or
// unquoted; colours come back upper-case. "red" falls back to the start background, and a margin
// "x" that is no number is read as empty. With no body tag, link keeps its start value.
TEST(BodyPropertiesTest, ReadsColoursAndMarginsApart) {
  const BodyProperties p = ReadBodyProperties(
      "<html><BODY Link='#00ff00' vlink=\"#112233\" text=#abcdef topmargin=\"5\" "
      "leftmargin=x bgcolor=\"red\">hi</body></html>");
  EXPECT_EQ(p.link, "#00FF00");
  EXPECT_EQ(p.visited, "#112233");
  EXPECT_EQ(p.text, "#ABCDEF");
  EXPECT_EQ(p.background, kStartBackground);  // "red" is not a colour of the dialog
  EXPECT_EQ(p.top, "5");
  EXPECT_EQ(p.left, "");
  EXPECT_EQ(ReadBodyProperties("<p>no body").link, kStartLink);
}

// Only the body start tag changes. A changed attribute is written lower-case, with an upper-case
// colour, in its old place; the others keep their spelling, case and order.
TEST(BodyPropertiesTest, EditsReplaceAddOrRemoveAttributes) {
  struct Case {
    const char* what;
    const char* page;
    void (*edit)(BodyEdits*);
    const char* expected;
  };
  const Case cases[] = {
      {"a changed colour replaces the attribute, others keep their case",
       "<body Class=\"Main\" LINK=\"#000000\" background=\"Pic.PNG\">x</body>",
       [](BodyEdits* e) { e->link = "#ff0000"; },
       "<body Class=\"Main\" link=\"#FF0000\" background=\"Pic.PNG\">x</body>"},
      {"a new colour is added, unless it is the start colour", "<body>x</body>",
       [](BodyEdits* e) {
         e->background = "#FFFFFF";
         e->text = "#123456";
       },
       "<body text=\"#123456\">x</body>"},
      {"margins are set and removed", "<body topmargin=\"3\" leftmargin=\"2\">",
       [](BodyEdits* e) {
         // An empty value removes topmargin, left replaces leftmargin in place, and the new
         // bottommargin is appended after it.
         e->top = "";
         e->left = "10";
         e->bottom = "7";
       },
       "<body leftmargin=\"10\" bottommargin=\"7\">"},
      {"values that are neither colours nor numbers are not written", "<body>",
       [](BodyEdits* e) {
         // Both values would break out of the attribute; since neither is a colour or a number,
         // neither is written.
         e->text = "\"><script>";
         e->top = "1 onload=x";
       },
       "<body>"},
      {"a page without a complete body tag is left alone", "<body link=\"#000000",
       [](BodyEdits* e) { e->link = "#FF0000"; }, "<body link=\"#000000"},
  };
  for (const Case& c : cases) {
    BodyEdits edits;
    c.edit(&edits);
    EXPECT_EQ(ApplyBodyEdits(c.page, edits), c.expected) << c.what;
  }
}

// An existing http-equiv content or meta charset is edited in place, keeping its case and quoting;
// otherwise a new http-equiv meta is inserted right after "<head>". An empty charset removes ";
// charset=..." from the content. A meta inside the body does not count, and with no head the new
// meta goes at the very start.
TEST(PageCharsetTest, SetsReplacesOrInsertsTheDeclaration) {
  struct Case {
    const char* what;
    const char* page;
    const char* charset;
    const char* expected;
  };
  const Case cases[] = {
      {"http-equiv content",
       "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" /></head>",
       "koi8-r", "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\" /></head>"},
      {"meta charset", "<html><head><META CHARSET=utf-8></head>", "big5",
       "<html><head><META CHARSET=big5></head>"},
      {"inserted after head", "<html><head><title>t</title></head>", "gb2312",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />"
       "<title>t</title></head>"},
      {"none removes the charset part",
       "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>", "",
       "<head><meta http-equiv=\"Content-Type\" content=\"text/html\"></head>"},
      {"a name that is not one changes nothing", "<head></head>", "x\"><script>", "<head></head>"},
      {"a meta in the body is not the page's", "<body><meta charset=utf-8>", "big5",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\" /><body><meta charset=utf-8>"},
  };
  for (const Case& c : cases) EXPECT_EQ(SetPageCharset(c.page, c.charset), c.expected) << c.what;
  // CharsetEntryIndex gives an entry's position in the list, or -1 when it is absent. The last
  // entry maps to the empty charset, the one that removes the declaration.
  EXPECT_EQ(CharsetEntryIndex("utf-8"), 23);
  EXPECT_EQ(CharsetEntryIndex("nothing"), -1);
  EXPECT_EQ(CharsetOfEntry(CharsetEntries().back()), "");
}

// The two titles are joined with "_" and blanks become "_"; ":", "/" and "?" are dropped, so
// "Plan: a/b?" becomes "Plan_ab". In "db" + "..", each dot becomes "_", so the name cannot point
// at a parent folder; ".htm" is then added.
TEST(WorkingFolderTest, PageNameIsOneSafeFileName) {
  EXPECT_EQ(WorkingPageName("My Notes", "Plan: a/b?"), "My_Notes_Plan_ab.htm");
  EXPECT_EQ(WorkingPageName("db", ".."), "db___.htm");
}

}  // namespace
}  // namespace core::web
