// Rich text as HTML (escaping, link safety, lists, tables, pictures, item
// links) and a small database written as a folder of web pages.

#include "core/exchange/html_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/database/operations/editor_fixture.h"
#include "core/formats/rtf_html.h"
#include "core/formats/rtf_reader.h"
#include "core/platform/atomic_file.h"
#include "core/storage/password.h"
#include "core/util/settings_keys.h"
#include "core/window/attachments.h"

namespace core::exchange {
namespace {

namespace fs = std::filesystem;
using formats::RtfToHtml;

std::string HtmlOf(std::string_view rtf, const formats::RtfHtmlOptions& options = {}) {
  formats::RtfDocument doc;
  EXPECT_TRUE(formats::ReadRtf(rtf, &doc));
  // The EXPECT only records a parse failure. The conversion still runs on whatever was read.
  return RtfToHtml(doc, options);
}

bool Has(const std::string& html, std::string_view part) {
  return html.find(part) != std::string::npos;
}

TEST(RtfHtmlTest, TextIsEscapedAndOnlySafeLinksBecomeAnchors) {
  struct Case {
    std::string rtf_body;
    std::string expected;   // must appear
    std::string forbidden;  // must not appear (empty: no check)
  };
  // This builds an RTF HYPERLINK field whose shown text is text and whose target is target.
  auto field = [](const std::string& target, const std::string& text) {
    return "{\\field{\\*\\fldinst{HYPERLINK \"" + target + "\"}}{\\fldrslt{" + text + "}}}";
  };
  const std::vector<Case> cases = {
      {"a<b>&\\'22c'<script>", "a&lt;b&gt;&amp;&quot;c&#39;&lt;script&gt;", "<script"},
      {field("https://example.org/?a=1&b=2", "site"),
       "<a href=\"https://example.org/?a=1&amp;b=2\">site</a>", ""},
      {field("MAILTO:me@example.org", "mail"), "<a href=\"MAILTO:me@example.org\">mail</a>", ""},
      {field("file:///home/me/a b.txt", "f"), "<a href=\"file:///home/me/a%20b.txt\">f</a>", ""},
      {field("javascript:alert(1)", "js"), ">js<", "<a"},
      {field(" JavaScript:alert(1)", "js"), ">js<", "javascript"},
      {field("java\tscript:alert(1)", "js"), ">js<", "<a"},
      {field("data:text/html,<b>x</b>", "data"), ">data<", "<a"},
      {field("vbscript:x", "vb"), ">vb<", "<a"},
      {field("page.html", "rel"), ">rel<", "<a"},
      {field("http://x/?q=<b>'", "q"), "<a href=\"http://x/?q=&lt;b&gt;&#39;\">q</a>", "<b>"},
  };
  for (const Case& c : cases) {
    const std::string html = HtmlOf("{\\rtf1\\ansi " + c.rtf_body + "\\par}");
    EXPECT_TRUE(Has(html, c.expected)) << c.rtf_body << "\n" << html;
    if (!c.forbidden.empty()) {
      std::string lower = html;
      // The forbidden part is searched in a lower-case copy, so "JavaScript" or "<A" would be
      // caught too.
      std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
      EXPECT_FALSE(Has(lower, c.forbidden)) << c.rtf_body << "\n" << html;
    }
  }
  // Bytes that are not UTF-8 and control characters never reach the page.
  EXPECT_EQ("x\xEF\xBF\xBDy&lt;", formats::HtmlEscaped("x\xFF\x01y<"));
}

TEST(RtfHtmlTest, FormatsListsAndTablesKeepTheirStructure) {
  formats::RtfDocument doc;
  // Font 1's name carries a quote and a semicolon. Both are removed, giving 'Courierx', and its
  // "fmodern" family maps to monospace, as "fswiss" maps to sans-serif.
  doc.fonts = {{0, "Arial", "fswiss"}, {1, "Courier\";x", "fmodern"}};
  auto paragraph = [&](std::string text, formats::NumberStyle style = formats::NumberStyle::kNone,
                       int level = 0) {
    formats::Paragraph p;
    formats::ParagraphFormat f;
    f.numbering.style = style;
    f.numbering.level = level;
    p.format = f;
    formats::Span s;
    s.format.font = 0;
    // Size 20 is in half-points, which the page shows as 10pt.
    s.format.size = 20;
    s.text = std::move(text);
    p.spans.push_back(s);
    return p;
  };
  formats::Paragraph styled = paragraph("plain ");
  formats::Span bold;
  bold.format.font = 1;
  bold.format.size = 20;
  bold.format.bold = true;
  bold.format.color = formats::Color{255, 0, 0};
  // The \v inside the span becomes <br>.
  bold.text = "red\vnext";
  styled.spans.push_back(bold);
  styled.format.Edit().alignment = formats::Alignment::kCenter;
  doc.paragraphs.push_back(styled);
  // Level 1 bullets make a <ul>. The level-2 lower-alpha paragraph opens an <ol type="a"> inside
  // the preceding <li>, and the list closes before "two" continues at level 1.
  doc.paragraphs.push_back(paragraph("one", formats::NumberStyle::kBullet, 1));
  doc.paragraphs.push_back(paragraph("one.a", formats::NumberStyle::kLowerAlpha, 2));
  doc.paragraphs.push_back(paragraph("two", formats::NumberStyle::kBullet, 1));
  // A table row: a cell merged over two columns, then one more cell.
  for (const char* text : {"wide", "", "last"}) {
    formats::Paragraph cell = paragraph(text);
    cell.format.Edit().in_table = true;
    cell.end = formats::ParagraphEnd::kCell;
    doc.paragraphs.push_back(cell);
  }
  formats::Paragraph row;
  row.format.Edit().in_table = true;
  row.end = formats::ParagraphEnd::kRow;
  auto layout = std::make_shared<formats::RowFormat>();
  layout->cells.resize(3);
  // Right edges are in twips, at 20 per point. The merged cell reaches 2000, which is 100pt with
  // colspan 2. The last cell spans 3000 - 2000 = 1000, which is 50pt. The empty continued cell
  // writes no <td>.
  layout->cells[0].right_edge = 1000;
  layout->cells[0].merge = formats::CellMerge::kFirst;
  layout->cells[1].right_edge = 2000;
  layout->cells[1].merge = formats::CellMerge::kContinue;
  layout->cells[2].right_edge = 3000;
  row.row = layout;
  // The paragraph that ends the row carries the cell layout for the cells before it.
  doc.paragraphs.push_back(row);
  doc.paragraphs.push_back(paragraph("after"));

  EXPECT_EQ(
      "<div class=\"rtf\" style=\"font-family:&#39;Arial&#39;,sans-serif;font-size:10pt;\">\n"
      "<p style=\"text-align:center;\">plain <span style=\"font-family:&#39;Courierx&#39;,"
      "monospace;color:#ff0000;\"><b>red<br>next</b></span></p>\n"
      "<ul><li>one<ol type=\"a\"><li>one.a</li></ol></li><li>two</li></ul>\n"
      "<table>\n"
      "<tr><td colspan=\"2\" style=\"width:100pt;\"><p>wide</p></td>"
      "<td style=\"width:50pt;\"><p>last</p></td></tr>\n"
      "</table>\n"
      "<p>after</p>\n"
      "</div>\n",
      RtfToHtml(doc));
}

TEST(RtfHtmlTest, ItemLinksAndPicturesGoThroughTheCaller) {
  formats::RtfHtmlOptions options;
  // ID 6 has a title but its item_url is empty. It stays plain text while its hidden marker is
  // still removed. Other IDs have no title at all.
  options.title_of = [](int64_t id) -> std::optional<std::string> {
    if (id == 5) return "Target";
    if (id == 6) return "Gone";
    return std::nullopt;
  };
  options.item_url = [](int64_t id) { return id == 5 ? std::string("item-5.html") : std::string(); };
  std::vector<formats::PictureKind> asked;
  // The caller is asked once for each picture. The PNG gets an address, and the EMF's empty answer
  // leaves it out of the page.
  options.picture_url = [&](const formats::Picture& p) {
    asked.push_back(p.kind);
    return p.kind == formats::PictureKind::kPng ? std::string("item-1_files/picture-1.png")
                                                 : std::string();
  };
  const std::string html = HtmlOf(
      "{\\rtf1\\ansi see Target{\\v <ilink:5>} and Gone{\\v <ILINK:6>} "
      "{\\pict\\pngblip\\picw10\\pich20 89504e47}{\\pict\\emfblip\\picw10\\pich20 0100}\\par}",
      options);
  // picw and pich come out as the width and height attributes, and alt is empty.
  EXPECT_TRUE(Has(html, "see <a href=\"item-5.html\">Target</a> and Gone <img "
                        "src=\"item-1_files/picture-1.png\" alt=\"\" width=\"10\" height=\"20\">"))
      << html;
  // No hidden <ilink:...> marker is left in the page, in either case.
  EXPECT_FALSE(Has(html, "ilink")) << html;
  EXPECT_EQ(2u, asked.size());
}

TEST(RtfHtmlTest, SafeAddressesAndPathEscapes) {
  // Surrounding spaces are trimmed and inner spaces become %20. Scripts are rejected even with a
  // line break inside, and so are control characters, addresses without a scheme, an empty scheme
  // and empty input. All of these return "".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://a.b/c", "http://a.b/c"}, {"  https://a.b  ", "https://a.b"},
      {"ftp://a.b/x y", "ftp://a.b/x%20y"}, {"javascript:x", ""}, {"JAVASCRIPT:x", ""},
      {"jav\nascript:x", ""}, {"http://a\x01.b", ""}, {"www.a.b", ""}, {":x", ""}, {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(out, formats::SafeLinkAddress(in)) << in;
  // Space, #, " and < are percent-escaped, while the path's slash is kept.
  EXPECT_EQ("a%20b%23%22%3C/c.html", formats::UrlPathEscaped("a b#\"</c.html"));
}

class HtmlExportTest : public database::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ResetToFixedTop();
    // The output sits two levels below "site", so the containment check can walk all of "site" and
    // catch any file written beside out_.
    out_ = dir_.path() + "site/out/";
  }
  std::string Read(const std::string& path) {
    std::string bytes;
    platform::ReadWholeFile(path, &bytes);
    return bytes;
  }
  std::string Page(const database::TreeNode* node) {
    // Each item's page is named after its item ID, such as item-7.html.
    return Read(out_ + "item-" + std::to_string(node->item_id) + ".html");
  }
  void Attach(const database::TreeNode* node, const std::string& name, const std::string& bytes) {
    const std::string path = dir_.path() + name;
    ASSERT_TRUE(platform::ReplaceFileAtomically(path, bytes).ok());
    window::AttachmentList list(store(), prompter_);
    list.Load(node->offset);
    int added = 0;
    ASSERT_EQ(database::EditResult::kDone, list.Add(node->offset, {path}, &added));
    // Exactly one file must be added, so a test that uses Attach cannot pass while its attachment
    // is missing.
    ASSERT_EQ(1, added);
  }
  HtmlExporter Exporter() {
    HtmlExportOptions options;
    options.text_extensions = util::kDefaultAllowExt;
    return HtmlExporter(store(), tree(), options);
  }
  std::string out_;
};

TEST_F(HtmlExportTest, PagesLinksPicturesAndAttachmentsStayInsideTheFolder) {
  database::TreeNode* top = Add(nullptr, "Top", "", ".rtf");
  database::TreeNode* other = Add(top, "Other", "a<b & c", ".txt");
  const std::string link = "{\\rtf1\\ansi See Other{\\v <ilink:" + std::to_string(other->item_id) +
                           ">}.\\par}";
  database::TreeNode* linking = Add(top, "Linking", link, ".rtf");
  database::TreeNode* picture = Add(top, "../../x", "JPEGBYTES", ".jpg");
  database::TreeNode* file = Add(top, "a/b", "PDFBYTES", ".pdf");
  Attach(file, "notes.txt", "attached");
  database::TreeNode* elsewhere = Add(nullptr, "Elsewhere", "not in the branch", ".txt");

  const HtmlExportReport report = Exporter().ExportBranch(*top, out_);
  ASSERT_TRUE(report.failure.ok()) << report.failure.ToString();
  EXPECT_FALSE(report.cancelled);
  // The five pages are top and its four children. Elsewhere lies outside the branch and gets no
  // page and no index entry.
  EXPECT_EQ(5, report.pages);
  EXPECT_TRUE(report.skipped.empty());
  EXPECT_EQ(out_ + "index.html", report.index_path);

  const std::string index = Read(out_ + "index.html");
  for (const database::TreeNode* n : {top, other, linking, picture, file}) {
    EXPECT_TRUE(Has(index, "href=\"item-" + std::to_string(n->item_id) + ".html\"")) << n->title;
  }
  EXPECT_FALSE(Has(index, "Elsewhere"));
  EXPECT_FALSE(fs::exists(out_ + "item-" + std::to_string(elsewhere->item_id) + ".html"));

  // The folder item lists its children; every page leads back to the index.
  const std::string top_page = Page(top);
  for (const database::TreeNode* n : {other, linking, picture, file}) {
    EXPECT_TRUE(Has(top_page, "<li><a href=\"item-" + std::to_string(n->item_id) + ".html\">"));
  }
  EXPECT_TRUE(Has(Page(other), "<a href=\"index.html\">Top</a> / <a href=\"item-" +
                                   std::to_string(top->item_id) + ".html\">Top</a>"));
  // A plain-text item is shown escaped inside <pre class="text">.
  EXPECT_TRUE(Has(Page(other), "<pre class=\"text\">a&lt;b &amp; c</pre>"));
  EXPECT_TRUE(Has(Page(linking),
                  "See <a href=\"item-" + std::to_string(other->item_id) + ".html\">Other</a>."));

  // The picture and the file are written beside their pages under clean
  // names; the attachment is copied and linked.
  const std::string pic_dir = out_ + "item-" + std::to_string(picture->item_id) + "_files/";
  // The title "../../x" loses its slashes, giving "....x.jpg" in the item's _files folder. "a/b"
  // below gives "ab.pdf".
  EXPECT_EQ("JPEGBYTES", Read(pic_dir + "....x.jpg"));
  EXPECT_TRUE(Has(Page(picture), "<img src=\"item-" + std::to_string(picture->item_id) +
                                     "_files/....x.jpg\""));
  const std::string file_dir = out_ + "item-" + std::to_string(file->item_id) + "_files/";
  EXPECT_EQ("PDFBYTES", Read(file_dir + "ab.pdf"));
  EXPECT_EQ("attached", Read(file_dir + "notes.txt"));
  EXPECT_TRUE(Has(Page(file), "_files/notes.txt\">notes.txt</a>"));

  // Nothing lies outside the folder, and no temporary file is left.
  for (const auto& e : fs::recursive_directory_iterator(dir_.path() + "site")) {
    const std::string path = e.path().string();
    // rfind(prefix, 0) == 0 means the path starts with out_ without its trailing slash. Every file
    // and folder under "site" must lie inside out_.
    EXPECT_EQ(0u, path.rfind(out_.substr(0, out_.size() - 1), 0)) << path;
    EXPECT_EQ(std::string::npos, path.find(".tmp")) << path;
  }
  // The title "../../x" did not lead to a file two levels up.
  EXPECT_FALSE(fs::exists(dir_.path() + "x.jpg"));
}

TEST_F(HtmlExportTest, ProtectedItemsGiveTheirTitleOnly) {
  database::TreeNode* secret = Add(nullptr, "Secret", "the hidden words", ".txt");
  database::TreeNode* below = Add(secret, "Below", "more hidden words", ".txt");
  database::TreeNode* open = Add(nullptr, "Open", "plain words", ".txt");
  storage::ItemRecord record = Record(*secret);
  // Only Secret gets the password. Below is also reported as skipped, so it is protected through
  // its parent.
  ASSERT_TRUE(storage::ApplyItemPassword(store(), &record, "pw", session_.password_key()).ok());

  HtmlExportReport report = Exporter().ExportDatabase(out_, "Notes");
  ASSERT_TRUE(report.failure.ok()) << report.failure.ToString();
  // Every item still gets a page, three in all. The two protected pages carry only the note and
  // not the text.
  EXPECT_EQ(3, report.pages);
  EXPECT_EQ(2u, report.skipped.size());
  for (const database::TreeNode* n : {secret, below}) {
    EXPECT_TRUE(Has(Page(n), kProtectedItemNote)) << n->title;
    EXPECT_FALSE(Has(Page(n), "hidden words")) << n->title;
  }
  EXPECT_TRUE(Has(Page(open), "plain words"));
  EXPECT_TRUE(Has(Read(out_ + "index.html"), "<title>Notes</title>"));

  // Unlocked by the caller, the content is written.
  HtmlExportOptions options;
  int asked = 0;
  // The callback counts its calls and always unlocks. It is asked once, and Below's content is
  // written after that single answer.
  options.unlock = [&](const database::TreeNode&) { return ++asked, true; };
  report = HtmlExporter(store(), tree(), options).ExportDatabase(out_, "Notes");
  EXPECT_EQ(1, asked);
  EXPECT_TRUE(Has(Page(below), "more hidden words"));
}

TEST_F(HtmlExportTest, AFailedWriteStopsAndCancelKeepsWhatWasWritten) {
  database::TreeNode* a = Add(nullptr, "A", "a", ".txt");
  database::TreeNode* b = Add(nullptr, "B", "b", ".txt");
  // A folder where b's page should go: its write fails and says where.
  const std::string blocked = out_ + "item-" + std::to_string(b->item_id) + ".html";
  // A non-empty folder sits at B's page path, so writing the page fails.
  fs::create_directories(blocked + "/inside");
  HtmlExportReport report = Exporter().ExportDatabase(out_, "Notes");
  EXPECT_FALSE(report.failure.ok());
  EXPECT_TRUE(Has(report.failure.ToString(), blocked)) << report.failure.ToString();
  // A's page was written before the failure and stays in place, so the report counts one page.
  EXPECT_EQ(1, report.pages);
  EXPECT_TRUE(Has(Page(a), ">A</h1>"));
  fs::remove_all(blocked);

  HtmlExportOptions options;
  // The callback returns false once done reaches 1, so the export stops after one page. The result
  // is a cancel and not a failure.
  options.progress = [](size_t done, size_t) { return done < 1; };
  report = HtmlExporter(store(), tree(), options).ExportDatabase(out_, "Notes");
  EXPECT_TRUE(report.cancelled);
  EXPECT_TRUE(report.failure.ok());
  EXPECT_EQ(1, report.pages);
  // B's page was never written, so the path stays free after the blocking folder was removed.
  EXPECT_FALSE(fs::exists(blocked));
}

}  // namespace
}  // namespace core::exchange
