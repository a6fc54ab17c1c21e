// Item kinds by extension.

#include "core/window/item_kind.h"

#include <gtest/gtest.h>

#include "core/util/settings_keys.h"

namespace core::window {
namespace {

// Each row is checked with util::kDefaultAllowExt passed as the text-extension list, so which
// extensions count as text here comes from that default setting, not from the test.
TEST(ItemKindTest, KindsFollowTheListsInOrder) {
  const struct {
    const char* extension;
    ItemKind kind;
  } cases[] = {
      {".htm", ItemKind::kWebPage},   // also a text extension: web pages win
      {".HTML", ItemKind::kWebPage},  // lower-cased first
      {".url", ItemKind::kWebPage},
      {".rtf", ItemKind::kText},
      {".c", ItemKind::kText},
      {".TXT", ItemKind::kText},
      {".doc", ItemKind::kOffice},
      {".docx", ItemKind::kOffice},
      {".xls", ItemKind::kOffice},
      {".jpeg", ItemKind::kPicture},
      {".ppt", ItemKind::kOther},
      {".zip", ItemKind::kOther},
      {"", ItemKind::kOther},
  };
  for (const auto& c : cases) {
    // The extension is streamed after a failure so the message names the failing row; the empty
    // extension falls through every list to kOther.
    EXPECT_EQ(c.kind, GetItemKind(c.extension, util::kDefaultAllowExt)) << c.extension;
  }
}

// The second argument is the text list as one string of dot-led extensions; ".txt.MD" makes ".md"
// text, so entries in this list are matched without regard to case.
TEST(ItemKindTest, TextListComesFromTheSetting) {
  EXPECT_EQ(ItemKind::kOther, GetItemKind(".md", util::kDefaultAllowExt));
  EXPECT_EQ(ItemKind::kText, GetItemKind(".md", ".txt.MD"));
}

// ".GIF" passing shows this list is matched without case; ".htm" failing shows plain web pages are
// kept out of it; an empty extension matches nothing.
TEST(ItemKindTest, PlainWebViewerExtensions) {
  EXPECT_TRUE(ShownInPlainWebViewer(".GIF"));
  EXPECT_TRUE(ShownInPlainWebViewer(".swf"));
  EXPECT_FALSE(ShownInPlainWebViewer(".htm"));
  EXPECT_FALSE(ShownInPlainWebViewer(""));
}

// The expected views follow a fixed order: plain web viewer extensions first (".MHT" even though
// it is a web page), then ".url" as a link, then the item kind, and kOutsideProgram for anything
// left.
TEST(ItemKindTest, ViewsFollowTheBareViewerLinksThenTheKind) {
  const struct {
    const char* extension;
    ItemView view;
  } cases[] = {
      {".MHT", ItemView::kWebViewer},  // before the web page kind
      {".png", ItemView::kWebViewer},
      {".url", ItemView::kLink},       // a web page and a text extension too
      {".html", ItemView::kHtmlEditor},
      {".rtf", ItemView::kRichText},
      {".doc", ItemView::kDocumentViewer},
      {".xlsx", ItemView::kDocumentViewer},
      {".odt", ItemView::kDocumentViewer},
      {".jpg", ItemView::kPictureViewer},
      {".zip", ItemView::kOutsideProgram},
      {"", ItemView::kOutsideProgram},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.view, ViewFor(c.extension, util::kDefaultAllowExt)) << c.extension;
  }
}

}  // namespace
}  // namespace core::window
