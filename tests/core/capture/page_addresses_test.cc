// The address list of a captured page, its three lists, the picture
// filters and the counters.

#include "core/capture/page_addresses.h"

#include <gtest/gtest.h>

namespace core::capture {
namespace {

using List = std::vector<std::string>;

// Only absolute http and https addresses are kept, whatever the case of the scheme. Relative,
// protocol-relative and data: sources are dropped. So is a path that only contains an address in
// its query. The repeated one.jpg keeps its first place.
TEST(PageAddressesTest, ListsWholeWebAddressesOnceInDocumentOrder) {
  const List sources = {"http://a.example/one.jpg", "two.png", "//cdn.example/three.gif",
                        "https://a.example/movie.swf", "http://a.example/one.jpg",
                        "data:image/png;base64,AAAA", "http://a.example/app.js",
                        "/redirect?to=http://b.example/x.jpg", "HTTPS://a.example/Four.PNG"};
  EXPECT_EQ((List{"http://a.example/one.jpg", "https://a.example/movie.swf",
                  "http://a.example/app.js", "HTTPS://a.example/Four.PNG"}),
            ListedAddresses(sources));
}

// Extensions come from the path alone, lowercased, without query or fragment. A dot in the host or
// in a folder name gives none, and ".jp" is an extension but not a picture.
TEST(PageAddressesTest, ExtensionsAndLists) {
  struct Case {
    const char* address;
    const char* extension;
    bool picture;
    bool flash;
  } cases[] = {
      {"http://a/p/Photo.JPG?w=2#top", ".jpg", true, false},
      {"http://a/p/pic.jpeg", ".jpeg", true, false},
      {"https://a/x.gif", ".gif", true, false},
      {"https://a/x.webp", ".webp", true, false},
      {"https://a/x.svg", ".svg", true, false},
      {"http://a/x.bmp", ".bmp", true, false},
      {"http://a/m/movie.SWF", ".swf", false, true},
      {"http://a/play?file=movie.swf", "", false, true},
      {"http://a/doc.pdf", ".pdf", false, false},
      {"http://a.example/", "", false, false},
      {"http://a.example", "", false, false},
      {"http://a/v1.2/picture", "", false, false},
      {"http://a/x.jp", ".jp", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.extension, AddressExtension(c.address)) << c.address;
    EXPECT_EQ(c.picture, IsPictureAddress(c.address)) << c.address;
    // Flash is also recognised from a query value, as "play?file=movie.swf" shows, though that
    // address has no extension.
    EXPECT_EQ(c.flash, IsFlashAddress(c.address)) << c.address;
  }
  // Within each list the input order is kept.
  const AddressLists lists = SortAddresses(
      {"http://a/1.png", "http://a/m.swf", "http://a/d.pdf", "http://a/2.jpg"});
  EXPECT_EQ((List{"http://a/1.png", "http://a/2.jpg"}), lists.pictures);
  EXPECT_EQ((List{"http://a/m.swf"}), lists.flashes);
  // A Flash movie is not a picture, so it is offered under other items too.
  EXPECT_EQ((List{"http://a/m.swf", "http://a/d.pdf"}), lists.others);
}

// Names are matched without regard to case. kFilterJpeg ticks both .jpg and .jpeg. Of these
// filters, only kFilterAll ticks .webp, and a mask of 0 ticks nothing.
TEST(PageAddressesTest, FiltersTickExactlyTheirPictures) {
  const List pictures = {"http://a/1.bmp", "http://a/2.GIF", "http://a/3.jpg",
                         "http://a/4.jpeg", "http://a/5.png", "http://a/6.webp"};
  using Checks = std::vector<bool>;
  EXPECT_EQ((Checks{true, true, true, true, true, true}), FilterChecks(pictures, kFilterAll));
  EXPECT_EQ((Checks{false, false, true, true, false, false}), FilterChecks(pictures, kFilterJpeg));
  EXPECT_EQ((Checks{true, true, false, false, true, false}),
            FilterChecks(pictures, kFilterBmp | kFilterGif | kFilterPng));
  EXPECT_EQ((Checks{false, false, false, false, false, false}), FilterChecks(pictures, 0));
  // The counter is the first number, a slash and the second, with no padding, even at zero.
  EXPECT_EQ("0/6", CounterText(0, 6));
  EXPECT_EQ("2/6", CounterText(2, 6));
}

}  // namespace
}  // namespace core::capture
