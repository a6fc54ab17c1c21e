// Tests of showing stored legacy text as UTF-8.

#include "core/util/legacy_text.h"

#include <gtest/gtest.h>

namespace core::util {
namespace {

// Each case pairs stored bytes with a code page name; the second case shows that bytes already
// forming valid UTF-8 come back unchanged, while other bytes are decoded with the named page.
TEST(LegacyTextTest, Utf8PassesAndLegacyBytesAreDecoded) {
  struct Case {
    std::string bytes;
    std::string code_page;
    std::string shown;
  };
  // Bytes the page cannot map, including a lead byte with no trail byte after it, become U+FFFD;
  // an unknown or empty page name decodes as Windows-1252.
  const std::vector<Case> cases = {
      {"plain", "WINDOWS-1252", "plain"},
      {"caf\xC3\xA9", "WINDOWS-1252", "caf\xC3\xA9"},         // already UTF-8
      {"caf\xE9", "WINDOWS-1252", "caf\xC3\xA9"},             // é
      {"\x80 \x93q\x94", "WINDOWS-1252", "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},  // € “q”
      {"\xD6\xD0\xCE\xC4", "CP936", "\xE4\xB8\xAD\xE6\x96\x87"},                  // 中文
      {"\xA1\xA4", "GBK", "\xC2\xB7"},                                           // middle dot
      {"a\x81z", "WINDOWS-1252", "a\xEF\xBF\xBDz"},           // undefined byte
      {"\xD6", "CP936", "\xEF\xBF\xBD"},                      // cut-off double byte
      {"caf\xE9", "NO-SUCH-CODE-PAGE", "caf\xC3\xA9"},        // falls back to Windows-1252
      {"caf\xE9", "", "caf\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(StoredTextToUtf8(c.bytes, c.code_page), c.shown) << c.bytes;
  // With no code page named, é must decode the same way as with Windows-1252.
  EXPECT_EQ(StoredTextToUtf8("caf\xE9"), "caf\xC3\xA9");
}

TEST(LegacyTextTest, LongTextCrossesConversionBuffers) {
  // Ten thousand é bytes each grow to two UTF-8 bytes, 10000 × 2 = 20000, so the output must be
  // joined across every conversion buffer; the last two bytes show the tail was not dropped.
  std::string bytes(10000, '\xE9');
  std::string shown = LegacyToUtf8(bytes, "WINDOWS-1252");
  EXPECT_EQ(shown.size(), 20000u);
  EXPECT_EQ(shown.substr(19998), "\xC3\xA9");
}

}  // namespace
}  // namespace core::util
