// Tests of the colour conversions.

#include "core/util/colors.h"

#include <gtest/gtest.h>

namespace core::util {
namespace {

TEST(ColorsTest, HtmlTextBothWays) {
  struct Case {
    Color color;
    const char* html;
  };
  const std::vector<Case> cases = {{kWhite, "#FFFFFF"},
                                   {kBlack, "#000000"},
                                   {RgbColor(0x12, 0xAB, 0xEF), "#12ABEF"},
                                   {RgbColor(255, 0, 0), "#FF0000"}};
  for (const Case& c : cases) {
    // Each case is checked in both directions.
    EXPECT_EQ(ColorToHtml(c.color), c.html);
    EXPECT_EQ(HtmlToColor(c.html), c.color);
  }
  // The leading '#' is optional, and lower-case hex digits are accepted.
  EXPECT_EQ(HtmlToColor("12abef"), RgbColor(0x12, 0xAB, 0xEF));
  // Wrong lengths, non-hex digits, colour names and a doubled '#' all give nullopt.
  for (const char* bad : {"", "#", "#12345", "#1234567", "#GG0000", "red", "##123456"}) {
    EXPECT_EQ(HtmlToColor(bad), std::nullopt) << bad;
  }
}

TEST(ColorsTest, StoredAndSystemColours) {
  EXPECT_EQ(RedOf(RgbColor(1, 2, 3)), 1);
  EXPECT_EQ(BlueOf(RgbColor(1, 2, 3)), 3);
  // -16777211 read as an unsigned 32-bit value is 4294967296 - 16777211 = 0xFF000005.
  EXPECT_EQ(ColorFromStored(-16777211), 0xFF000005u);  // a stored 32-bit pattern
  // With a top byte of 0xFF, the low byte selects a system colour that is turned into its RGB
  // value; an unknown index gives black.
  EXPECT_EQ(ColorToHtml(0xFF000005), "#FFFFFF");        // the window colour
  EXPECT_EQ(ColorToHtml(0xFF000008), "#000000");        // window text
  EXPECT_EQ(ColorToHtml(0xFF00000F), "#F0F0F0");        // button face
  EXPECT_EQ(ColorToHtml(0xFF0000FF), "#000000");        // unknown index
}

}  // namespace
}  // namespace core::util
