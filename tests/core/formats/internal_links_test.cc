// Internal links: inserting, re-marking after a load, removing for export,
// following a click.

#include <gtest/gtest.h>

#include <map>

#include "core/formats/internal_links.h"
#include "core/formats/rtf_services.h"
#include "rtf_test_util.h"

namespace core::formats {
namespace {

using testing::Read;
using testing::Text;

// A tree with two items: 12 "Garden" and 40 "Ideas: spring".
std::optional<std::string> Titles(int64_t id) {
  static const std::map<int64_t, std::string> kTitles = {{12, "Garden"}, {40, "Ideas: spring"}};
  auto it = kTitles.find(id);
  if (it == kTitles.end()) return std::nullopt;
  return it->second;
}

// Characters of the flat text with `link` / `hidden` effects, as a mask:
// 'L' link only, 'H' link and hidden, 'h' hidden only, '.' neither.
std::string EffectMask(const RtfDocument& doc) {
  std::string mask;
  for (const Paragraph& p : doc.paragraphs) {
    for (const Span& s : p.spans) {
      if (s.kind != SpanKind::kText) continue;
      const char m = s.format.link ? (s.format.hidden ? 'H' : 'L') : (s.format.hidden ? 'h' : '.');
      mask.append(SpanChars(s), m);
    }
  }
  return mask;
}

TEST(InternalLinks, InsertedLinkIsDisplayTextAndHiddenTag) {
  RtfDocument doc = DocumentFromPlainText("Go here\nnext");
  const LinkInsertion ins = InsertLink(&doc, 3, "Garden", "12");
  EXPECT_EQ(Text(doc), "Go Garden<ilink:12> here\nnext");
  EXPECT_EQ(ins.start, 3u);
  EXPECT_EQ(ins.end, 3u + 6 + 10);
  EXPECT_EQ(ins.caret, ins.end + 1);
  EXPECT_EQ(EffectMask(doc), "..." + std::string(6, 'L') + std::string(10, 'H') + "....." + "....");
}

TEST(InternalLinks, InsertInLastParagraphAddsAnEmptyLine) {
  RtfDocument doc = DocumentFromPlainText("end");
  InsertLink(&doc, 3, "notes.txt", "/home/u/notes.txt");
  EXPECT_EQ(Text(doc), "endnotes.txt<ilink:/home/u/notes.txt> \n");
}

TEST(InternalLinks, RemarkingAfterLoad) {
  // As stored: the link effect is not kept, the tags are hidden.
  RtfDocument doc = Read(
      "{\\rtf1 See Garden{\\v <iLink:12>}, Ideas: spring{\\v <ilink:40>}, 99{\\v <ilink:99>}, "
      "{\\v <ilink:/data/plan.v2.odt>}, Old long title{\\v <ilink:12>} and {\\v secret}.\\par}");
  ASSERT_TRUE(RemarkLinks(&doc, Titles));
  const std::string text = Text(doc);
  EXPECT_EQ(text,
            "See Garden<iLink:12>, Ideas: spring<ilink:40>, 99<ilink:99>, <ilink:/data/plan.v2.odt>, "
            "Old long title<ilink:12> and secret.");
  // Expected: for each tag, `name` characters before it and the tag get the
  // link effect, the tag is hidden; everything else is plain.
  std::string expected(text.size(), '.');
  auto mark = [&](std::string_view tag, size_t name, size_t nth) {
    size_t at = 0;
    for (size_t k = 0; k <= nth; ++k) at = text.find(tag, k == 0 ? 0 : at + 1);
    const size_t end = at + tag.size();
    for (size_t i = at - name; i < end; ++i) expected[i] = (i < at && expected[i] != 'H') ? 'L' : 'H';
  };
  mark("<iLink:12>", 6, 0);                 // "Garden"
  mark("<ilink:40>", 13, 0);                // a title with ":" still links
  mark("<ilink:99>", 2, 0);                 // missing item: the digits
  mark("<ilink:/data/plan.v2.odt>", 11, 0); // "plan.v2.odt" reaches back over ", "
  mark("<ilink:12>", 6, 0);                 // only the last 6 of "Old long title"
  EXPECT_EQ(EffectMask(doc), expected);
}

TEST(InternalLinks, TagAtTheVeryFirstCharacterIsNotRemarked) {
  RtfDocument alone = Read("{\\rtf1{\\v <ilink:12>} text\\par}");
  EXPECT_FALSE(RemarkLinks(&alone, Titles));
  EXPECT_EQ(EffectMask(alone), std::string(10, 'h') + std::string(5, '.'));

  RtfDocument with_other = Read("{\\rtf1 <ilink:12> Garden<ilink:12>\\par}");
  EXPECT_TRUE(RemarkLinks(&with_other, Titles));
  EXPECT_EQ(EffectMask(with_other), std::string(11, '.') + std::string(6, 'L') + std::string(10, 'H'));
}

TEST(InternalLinks, AdjacentLinksAreBothRemovedForExport) {
  RtfDocument doc = Read("{\\rtf1 A{\\v <ilink:1>}B{\\v <ILINK:2>}<ilink:3> end <ilink:broken\\par}");
  EXPECT_EQ(RemoveLinkTags(&doc), 3u);
  EXPECT_EQ(Text(doc), "AB end <ilink:broken");
  EXPECT_EQ(RemoveLinkTagsFromText("x<ilink:1><ilink:2>y<ilink:/a/b>"), "xy");
}

TEST(InternalLinks, DisplayNames) {
  EXPECT_EQ(LinkDisplayName("12", Titles), "Garden");
  EXPECT_EQ(LinkDisplayName("12.0", Titles), "Garden");
  EXPECT_EQ(LinkDisplayName("7", Titles), "7");
  EXPECT_EQ(LinkDisplayName("1.5", Titles), "1.5");
  EXPECT_EQ(LinkDisplayName("/home/u/report.final.pdf", Titles), "report.final.pdf");
  EXPECT_EQ(LinkDisplayName("C:\\docs\\a.txt", Titles), "a.txt");
  EXPECT_EQ(LinkDisplayName("/home/u/Projects", Titles), "/home/u/Projects");
}

TEST(InternalLinks, FollowingAClick) {
  using Kind = LinkAction::Kind;
  struct Row {
    const char* text;
    Kind kind;
    const char* target;
  };
  const Row rows[] = {
      {"Garden<ilink:12>", Kind::kSelectItem, "12"},
      {"Ideas: x<ILINK:40> ", Kind::kSelectItem, "40"},
      {"plan.odt<ilink:/data/plan.odt>", Kind::kOpenPath, "/data/plan.odt"},
      {"https://example.org ", Kind::kOpenExternal, "https://example.org"},
      {"mailto:a@b.example", Kind::kOpenExternal, "mailto:a@b.example"},
      {"www.x.y", Kind::kNone, ""},                 // 7 characters or fewer
      {"a < b but no tag", Kind::kNone, ""},
      {"Quillvane help.chm", Kind::kHelp, ""},
  };
  for (const Row& r : rows) {
    const LinkAction a = ParseLinkClick(r.text);
    EXPECT_EQ(a.kind, r.kind) << r.text;
    EXPECT_EQ(a.target, r.target) << r.text;
  }
  EXPECT_EQ(ParseLinkClick("Garden<ilink:12>").item_id, 12);
  EXPECT_FALSE(ParseLinkClick("half<ilink:1.5>").item_id.has_value());
}

}  // namespace
}  // namespace core::formats
