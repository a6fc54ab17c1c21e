// The font name table: which display name a font box shows for a font.

#include <gtest/gtest.h>

#include "core/formats/rtf_font_names.h"

namespace {

TEST(FontDisplayNameTest, FirstLineNamingTheFontGivesItsDisplayName) {
  const char table[] =
      "Song:SimSun\r\n"
      "Hei:SimHei\n"
      "Other Song:simsun\n"
      "Broken line without colon\n"
      "Mono:DejaVu Sans Mono";
  struct {
    const char* font;
    const char* display;
  } cases[] = {
      {"SimSun", "Song"},          // the first of two lines naming it
      {"simhei", "Hei"},           // case does not matter
      {"DejaVu Sans Mono", "Mono"},  // last line, no line end
      {"DejaVu Sans", "Mono"},     // a name the line's name starts with
      {"Arial", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(core::formats::FontDisplayName(table, c.font), c.display) << c.font;
  }
  EXPECT_EQ(core::formats::FontDisplayName("", "SimSun"), "");
}

}  // namespace
