// Tests of link items (the address of a ".url" file, which addresses are
// opened) and of the frame size read from Flash movie headers.

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "core/window/link_item.h"
#include "core/window/swf_header.h"

namespace core::window {
namespace {

// Only the URL key inside an InternetShortcut section counts, with the section and key matched
// without case, leading bytes before the section header allowed and spaces around the value
// trimmed. A URL in another section, or in a text with no such section, gives nothing. So does an
// empty value. A text with no section whose only content is an address is taken whole, with inner
// spaces kept.
TEST(LinkItemTest, AddressFromInternetShortcutSection) {
  struct Case {
    const char* text;
    std::optional<std::string> address;
  };
  const Case cases[] = {
      {"[InternetShortcut]\r\nURL=http://example.com/a?b=1\r\n", "http://example.com/a?b=1"},
      {"[DEFAULT]\nBASEURL=http://other/\n[InternetShortcut]\nIconIndex=0\nURL=https://x.org/\n",
       "https://x.org/"},
      {"\xEF\xBB\xBF[internetshortcut]\n  url = ftp://f/  \n", "ftp://f/"},
      {"[Other]\nURL=http://wrong/\n[InternetShortcut]\nURL=http://right/\n", "http://right/"},
      {"[InternetShortcut]\nIconFile=x\n[Other]\nURL=http://wrong/\n", std::nullopt},
      {"  http://bare.example/a b\r\n", "http://bare.example/a b"},  // the address alone
      {"line one\nURL=http://nosection/\n", std::nullopt},
      {"[InternetShortcut]\nURL=\n", std::nullopt},
      {"", std::nullopt},
      {"\x01\x02 binary \xff", std::nullopt},
  };
  // The input text is streamed on failure so a failing row can be found.
  for (const Case& c : cases) EXPECT_EQ(LinkAddress(c.text), c.address) << c.text;
}

// Accepted are http, https and ftp with an address after "://", and mailto with something after
// the colon, with the scheme matched without case. A bare scheme, a look-alike scheme such as
// "httpx", a local path and schemes such as file, javascript, smb and data are all refused.
TEST(LinkItemTest, OnlyBrowserSchemesAreOpened) {
  for (const char* yes : {"http://a", "HTTPS://a/b", "ftp://f", "mailto:me@x.org"}) {
    EXPECT_TRUE(IsOpenableLink(yes)) << yes;
  }
  for (const char* no : {"file:///etc/passwd", "javascript:alert(1)", "http:", "mailto:", "",
                         "smb://host/share", "/usr/bin/xterm", "httpx://a", "data:text/html,x"}) {
    EXPECT_FALSE(IsOpenableLink(no)) << no;
  }
}

// An SWF header with the given rectangle (twips) and nbits.
std::string SwfRectBytes(int nbits, int x0, int x1, int y0, int y1) {
  std::vector<bool> bits;
  // Appends the low count bits of value, highest first, so a negative field goes in as its
  // two's-complement bits truncated to count.
  auto put = [&bits](uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits.push_back((value >> i) & 1u);
  };
  // An SWF rectangle starts with a 5-bit field giving the width of each of the four fields that
  // follow: Xmin, Xmax, Ymin, Ymax.
  put(static_cast<uint32_t>(nbits), 5);
  for (int v : {x0, x1, y0, y1}) put(static_cast<uint32_t>(v), nbits);
  // Rounds up to whole bytes, with the unused trailing bits left zero: with nbits 15 the rectangle
  // takes 5 + 60 = 65 bits, so 9 bytes.
  std::string out((bits.size() + 7) / 8, '\0');
  for (size_t i = 0; i < bits.size(); ++i) {
    // Bit i is placed in byte i / 8, filling each byte from its high bit down.
    if (bits[i]) out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
  }
  return out + std::string("\x00\x18\x01\x00", 4);  // frame rate and count
}

// Builds the 8-byte file header (3-byte signature, version byte, 4-byte length) and appends the
// body, which is zlib-compressed only when the signature is CWS.
std::string Swf(const char* signature, const std::string& body) {
  std::string out = signature;
  out += '\x0A';  // version 10
  // The length field is a fixed value, not computed from the body.
  out += std::string("\x40\x00\x00\x00", 4);
  if (std::string(signature) == "CWS") {
    // compressBound gives the worst-case output size; compress writes the real size back into
    // size, and the buffer is then cut to it.
    uLongf size = compressBound(body.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size,
             reinterpret_cast<const Bytef*>(body.data()), body.size());
    packed.resize(size);
    return out + packed;
  }
  return out + body;
}

TEST(SwfHeaderTest, FrameSizeOfPlainAndCompressedMovies) {
  // 550 x 400 pixels = 11000 x 8000 twips, 15 bits per field.
  const std::string rect = SwfRectBytes(15, 0, 11000, 0, 8000);
  for (const char* signature : {"FWS", "CWS"}) {
    // The rectangle is followed by 5000 filler bytes, and both signatures must give the same size
    // and the version byte from the header.
    const auto size = ReadSwfFrameSize(Swf(signature, rect + std::string(5000, 'z')));
    ASSERT_TRUE(size.has_value()) << signature;
    EXPECT_EQ(size->width, 550);
    EXPECT_EQ(size->height, 400);
    EXPECT_EQ(size->version, 10);
  }
  // Non-zero minimum (negative fields) and a large field width.
  const auto offset = ReadSwfFrameSize(Swf("FWS", SwfRectBytes(31, -200, 1800, 20, 420)));
  // Width is (1800 - (-200)) / 20 = 100 pixels and height is (420 - 20) / 20 = 20. A width of 31
  // bits is the largest the 5-bit count allows.
  ASSERT_TRUE(offset.has_value());
  EXPECT_EQ(offset->width, 100);
  EXPECT_EQ(offset->height, 20);
}

TEST(SwfHeaderTest, DamagedOrUnsupportedHeadersGiveNothing) {
  const std::string rect = SwfRectBytes(15, 0, 11000, 0, 8000);
  const std::string compressed = Swf("CWS", rect);
  // Every row must give nothing: empty or signature-only data, a rectangle of 3 bytes, an unread
  // or wrong signature, a compressed body cut to 2 bytes after the header, a non-zlib body, and an
  // Xmax below Xmin.
  const std::string cases[] = {
      "",
      "FWS",
      Swf("FWS", rect.substr(0, 3)),            // rectangle cut short
      Swf("ZWS", rect),                         // LZMA: not read
      Swf("GIF", rect),                         // not a movie
      compressed.substr(0, 10),                 // compressed, cut short
      std::string("CWS\x0A\x40\0\0\0garbage!", 16),  // not zlib
      Swf("FWS", SwfRectBytes(15, 500, 100, 0, 10)),  // max below min
  };
  for (const std::string& data : cases) {
    // The data size is printed instead of the data because most rows are binary.
    EXPECT_FALSE(ReadSwfFrameSize(data).has_value()) << data.size();
  }
}

}  // namespace
}  // namespace core::window
