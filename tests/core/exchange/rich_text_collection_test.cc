// Appending rich text documents, and collecting the text items of a small
// database into one rich text file.

#include "core/exchange/rich_text_collection.h"

#include <gtest/gtest.h>

#include "core/base/messages.h"
#include "core/database/operations/editor_fixture.h"
#include "core/formats/rtf_append.h"
#include "core/formats/rtf_reader.h"
#include "core/formats/rtf_writer.h"
#include "core/platform/atomic_file.h"

namespace core::exchange {
namespace {

using formats::Color;
using formats::RtfDocument;
using formats::Span;
using formats::SpanKind;

// A parse failure fails the test, but the document is still returned so that the later checks can
// run.
RtfDocument Read(std::string_view rtf) {
  RtfDocument doc;
  EXPECT_TRUE(formats::ReadRtf(rtf, &doc));
  return doc;
}

// The first text span holding text.
const Span* SpanWith(const RtfDocument& doc, std::string_view text) {
  for (const auto& p : doc.paragraphs) {
    for (const Span& s : p.spans) {
      if (s.kind == SpanKind::kText && s.text.find(text) != std::string::npos) return &s;
    }
  }
  return nullptr;
}

// This returns "(none)" when no span holds the text or its font number is outside the font table,
// so a bad number fails the comparison instead of indexing out of range.
std::string FontOf(const RtfDocument& doc, std::string_view text) {
  const Span* s = SpanWith(doc, text);
  if (!s || s->format.font < 0 || static_cast<size_t>(s->format.font) >= doc.fonts.size()) {
    return "(none)";
  }
  return doc.fonts[static_cast<size_t>(s->format.font)].name;
}

// Arial is font 0 and red is colour 1.
constexpr char kRedArial[] =
    "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
    "\\f0\\cf1 red arial\\par}";
// Courier New under the number Arial has above; Arial again under another;
// a link field and a picture.
constexpr char kBlueCourier[] =
    "{\\rtf1{\\fonttbl{\\f0\\fmodern Courier New;}{\\f1\\fswiss Arial;}}"
    "{\\colortbl ;\\red0\\green0\\blue255;}\\f0\\cf1 blue courier \\cf0{\\f1 plain arial} "
    "{\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}{\\fldrslt site}} "
    "{\\pict\\pngblip\\picw1\\pich1 89504e470d0a1a0a}\\par}";

// Both sources use font number 0 for different fonts, so appending must renumber the runs. Three
// source paragraphs come out as "\r\r" between documents because an empty paragraph is put between
// them. The picture shows in the flat text as a single placeholder character.
TEST(AppendRtfDocument, RunsKeepTheirFontsAndColoursFieldsAndPicturesSurvive) {
  RtfDocument all;
  formats::AppendRtfDocument(&all, Read(kRedArial));
  formats::AppendRtfDocument(&all, Read(kBlueCourier));
  // Written and read back, as the file holds it.
  const RtfDocument back = Read(formats::WriteRtf(all));
  EXPECT_EQ(formats::FlatText(back), "red arial\r\rblue courier plain arial site \xEF\xBF\xBC");
  EXPECT_EQ(FontOf(back, "red arial"), "Arial");
  EXPECT_EQ(FontOf(back, "blue courier"), "Courier New");
  EXPECT_EQ(FontOf(back, "plain arial"), "Arial");
  // The second document's Arial is matched to the first one's entry instead of being added again.
  EXPECT_EQ(all.fonts.size(), 2u);  // Arial shared
  EXPECT_EQ(SpanWith(back, "red arial")->format.color, (Color{255, 0, 0}));
  EXPECT_EQ(SpanWith(back, "blue courier")->format.color, (Color{0, 0, 255}));
  // The \cf0 in the source turns colour off, so this run has no colour.
  EXPECT_FALSE(SpanWith(back, "plain arial")->format.color.has_value());

  const Span* site = SpanWith(back, "site");
  ASSERT_NE(site, nullptr);
  // Field numbers count from 1, and 0 means the span is in no field.
  ASSERT_GT(site->format.field, 0u);
  EXPECT_EQ(formats::HyperlinkTarget(back.fields[site->format.field - 1].instruction),
            "https://example.org");
  const Span* picture = nullptr;
  for (const Span& s : back.paragraphs.back().spans) {
    if (s.kind == SpanKind::kPicture) picture = &s;
  }
  ASSERT_NE(picture, nullptr);
  // The hex digits of the picture group end up as raw bytes in the picture data.
  EXPECT_EQ(picture->picture->data, std::string("\x89PNG\r\n\x1a\n", 8));
}

// Three one-paragraph documents give five paragraphs, because of the empty paragraphs put between
// them, so the sources sit at 0, 2 and 4. The appended style numbers are kept only when the style
// sheet matches the target's, and only the target's header group remains.
TEST(AppendRtfDocument, DifferentStyleSheetDropsTheAppendedStyleReferences) {
  RtfDocument all = Read("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 Heading;}}\\s1 head\\par}");
  formats::AppendRtfDocument(&all, Read("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 Quote;}}\\s1 quoted\\par}"));
  formats::AppendRtfDocument(&all, Read("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 Heading;}}\\s1 again\\par}"));
  ASSERT_EQ(all.paragraphs.size(), 5u);
  EXPECT_EQ(all.paragraphs[0].format->style, 1);
  EXPECT_EQ(all.paragraphs[2].format->style, -1);  // "Quote" is not the target's style 1
  EXPECT_EQ(all.paragraphs[4].format->style, 1);   // the same style sheet
  EXPECT_EQ(all.header_groups.size(), 1u);
}

// Top and Notes are at the top level. Under Top are an RTF item, a web page, a JPEG, and a text
// item that is marked as a link.
class RichTextCollectionTest : public database::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ResetToFixedTop();
    top_ = Add(nullptr, "Top", kRedArial, ".rtf");
    Add(top_, "Courier", kBlueCourier, ".rtf");
    Add(top_, "Page", "<p>web <b>page</b></p>", ".htm");
    Add(top_, "Picture", "jpegbytes", ".jpg");
    database::TreeNode* link = Add(top_, "Link", "linked text", ".txt");
    storage::ItemRecord r = Record(*link);
    r.set_link(true);
    // The record is stored again with the link flag set, so the item counts as a link when
    // collecting.
    EXPECT_TRUE(store().WriteItem(&r).ok());
    Add(nullptr, "Notes", "plain note", ".TXT");
  }

  // A null top means the whole database, so all_items follows it. The extension list is set here
  // for every call and replaces whatever the caller passed.
  RichTextCollection Collect(const database::TreeNode* top, RichTextOptions options = {}) {
    options.text_extensions = ".txt.rtf.htm.html";
    options.all_items = top == nullptr;
    return CollectRichText(store(), ExportScope(tree(), top), prompter_, options);
  }

  database::TreeNode* top_;
};

// For all items the web page is left out, while the uppercase ".TXT" of Notes still matches. For a
// branch the page's text is taken, flattened to "web page". In both cases the JPEG and the link
// item add nothing, giving 3 items.
TEST_F(RichTextCollectionTest, AllItemsLeaveOutWebPagesBranchTakesThemAndLinksAreSkipped) {
  struct Case {
    bool all;
    int items;
    const char* text;
  };
  for (const Case& c : {
           Case{true, 3, "red arial\r\rblue courier plain arial site \xEF\xBF\xBC\r\rplain note"},
           Case{false, 3, "red arial\r\rblue courier plain arial site \xEF\xBF\xBC\r\rweb page"},
       }) {
    const RichTextCollection got = Collect(c.all ? nullptr : top_);
    EXPECT_EQ(got.items, c.items) << c.all;
    EXPECT_EQ(formats::FlatText(got.document), c.text) << c.all;
    EXPECT_FALSE(got.stopped || got.cancelled);
  }
  // With the default options no size question is asked.
  EXPECT_TRUE(prompter_.questions.empty());
}

// A limit of 1 is passed by the first item. The first Yes lets the second item in, then the
// question is asked again, and No stops before Notes, leaving 2 items.
TEST_F(RichTextCollectionTest, SizeQuestionAfterTheLimitAndNoStops) {
  RichTextOptions options;
  options.size_limit = 1;  // passed by the first item
  prompter_.answers = {platform::Answer::kYes, platform::Answer::kNo};
  const RichTextCollection got = Collect(nullptr, options);
  EXPECT_TRUE(got.stopped);
  EXPECT_EQ(got.items, 2);
  EXPECT_EQ(prompter_.questions,
            std::vector<std::string>(2, kRichTextSizeQuestion));
  EXPECT_EQ(formats::FlatText(got.document).find("plain note"), std::string::npos);

  // What was collected before No is still written.
  const std::string path = dir_.File("stopped.rtf");
  bool written = false;
  EXPECT_TRUE(WriteRichTextCollection(got, path, &written).ok());
  EXPECT_TRUE(written);
}

// Items appear in tree order (Top, Courier, then Notes), and the link item's text never appears.
TEST_F(RichTextCollectionTest, WrittenFileReadsBackWithEachItemInOrder) {
  const std::string path = dir_.File("all.rtf");
  bool written = false;
  ASSERT_TRUE(WriteRichTextCollection(Collect(nullptr), path, &written).ok());
  ASSERT_TRUE(written);
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(path, &bytes));
  const std::string text = formats::FlatText(Read(bytes));
  const size_t red = text.find("red arial");
  const size_t blue = text.find("blue courier");
  const size_t note = text.find("plain note");
  ASSERT_NE(note, std::string::npos);
  EXPECT_LT(red, blue);
  EXPECT_LT(blue, note);
  EXPECT_EQ(text.find("linked text"), std::string::npos);

  // A write that fails says why and leaves no file.
  const Status failed = WriteRichTextCollection(Collect(nullptr), dir_.File("missing/all.rtf"));
  EXPECT_FALSE(failed.ok());
  EXPECT_FALSE(platform::FileExists(dir_.File("missing/all.rtf")));
}

// The Pictures branch has only an empty RTF item and a JPEG, so nothing is written. Written is set
// false even though it started true.
TEST_F(RichTextCollectionTest, NothingWrittenWithoutTextItemsOrWhenCancelled) {
  database::TreeNode* pictures = Add(nullptr, "Pictures", "", ".rtf");
  Add(pictures, "Photo", "bytes", ".jpg");
  const std::string path = dir_.File("none.rtf");
  bool written = true;
  EXPECT_TRUE(WriteRichTextCollection(Collect(pictures), path, &written).ok());
  EXPECT_FALSE(written);

  RichTextOptions options;
  // Progress returns false once two items are done, which cancels the collection; a cancelled
  // collection is not written.
  options.progress = [](size_t done, size_t) { return done < 2; };
  const RichTextCollection cancelled = Collect(top_, options);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_TRUE(WriteRichTextCollection(cancelled, path, &written).ok());
  EXPECT_FALSE(written);
  EXPECT_FALSE(platform::FileExists(path));
}

}  // namespace
}  // namespace core::exchange
