// The plain text and outline exports over a small database.

#include "core/exchange/text_export.h"

#include <gtest/gtest.h>

#include "core/database/operations/editor_fixture.h"
#include "core/platform/atomic_file.h"

namespace core::exchange {
namespace {

// Top holds two RTF paragraphs with bold text. Under it are a web page, a JPEG and an empty text
// item, and Other sits at the top level.
class TextExportTest : public database::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ResetToFixedTop();
    top_ = Add(nullptr, "Top", "{\\rtf1 top \\b text\\b0\\par second}", ".rtf");
    Add(top_, "Page", "<p>web</p>", ".htm");
    Add(top_, "Picture", "jpegbytes", ".jpg");
    Add(top_, "Empty", "", ".txt");
    other_ = Add(nullptr, "Other", "other text", ".txt");
  }
  // The read result is ignored, so a missing file reads as an empty string.
  std::string Read(const std::string& path) {
    std::string bytes;
    platform::ReadWholeFile(path, &bytes);
    return bytes;
  }
  database::TreeNode *top_, *other_;
};

// The branch keeps Top and Page: the JPEG and the empty text item add nothing. RTF is turned into
// plain lines while HTML is kept as is. Each item is its title line then its text, with two blank
// lines before the next item and none after the last.
TEST_F(TextExportTest, BranchAndAllCollectTextItemsWithTheirTitles) {
  const std::string branch = dir_.File("branch.txt");
  TextExportResult r = ExportPlainText(store(), ExportScope(tree(), top_), branch);
  ASSERT_TRUE(r.status.ok()) << r.status.ToString();
  EXPECT_EQ(2, r.items);
  EXPECT_EQ("Top\r\ntop text\r\nsecond\r\n\r\n\r\nPage\r\n<p>web</p>", Read(branch));

  const std::string all = dir_.File("all.txt");
  // Across the whole database Top, Page and Other make 3 items.
  r = ExportPlainText(store(), ExportScope(tree(), nullptr), all);
  EXPECT_EQ(3, r.items);
  EXPECT_NE(std::string::npos, Read(all).find("\r\n\r\n\r\nOther\r\nother text"));
  // Nothing from the categories branch or the recycle bin.
  EXPECT_EQ(std::string::npos, Read(all).find("Custom Categories"));
}

// A branch without text gives 0 items and no file. Progress returning false once one item is done
// cancels the export before anything is written.
TEST_F(TextExportTest, NoTextItemsNoFileAndCancelWritesNothing) {
  database::TreeNode* pictures = Add(nullptr, "Pictures", "", ".rtf");
  Add(pictures, "Photo", "bytes", ".jpg");
  const std::string path = dir_.File("none.txt");
  EXPECT_EQ(0, ExportPlainText(store(), ExportScope(tree(), pictures), path).items);
  EXPECT_FALSE(platform::FileExists(path));
  const TextExportResult r = ExportPlainText(store(), ExportScope(tree(), top_), path,
                                             [](size_t done, size_t) { return done < 1; });
  EXPECT_TRUE(r.cancelled);
  EXPECT_FALSE(platform::FileExists(path));
}

// Every title is listed, including the JPEG and the empty item, indented four spaces per level
// with CRLF line ends.
TEST_F(TextExportTest, OutlineIndentsFourBlanksPerLevel) {
  const std::string outline = OutlineText(tree());
  EXPECT_NE(std::string::npos,
            outline.find("Top\r\n    Page\r\n    Picture\r\n    Empty\r\nOther\r\n"));
}

}  // namespace
}  // namespace core::exchange
