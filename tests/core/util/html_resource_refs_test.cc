// Tests of the local resource references of a page.

#include "core/util/html_resource_refs.h"

#include <gtest/gtest.h>

namespace core::util {
namespace {

struct Case {
  std::string html;
  std::vector<std::string> refs;
};

TEST(HtmlResourceRefsTest, FindsBackgroundsStyleSheetsAndSources) {
  const std::vector<Case> cases = {
      {"<body background=\"Img/Back.GIF\">", {"Img/Back.GIF"}},
      {"<td BACKGROUND='a b.png' x>", {"a b.png"}},
      {"<td background=bg.jpg>", {"bg.jpg"}},
      {"<img src=pic.gif alt=x><img\nsrc=two.png\nwidth=3>", {"pic.gif", "two.png"}},
      {"<img SRC=\"Pics/One.JPG\"><img src=\"pics/one.jpg\">", {"Pics/One.JPG"}},
      // The lengths: more than 3 characters, more than 5 for src.
      {"<td background=a.b><td background=ab.c><img src=a.gif><img src=ab.gif>",
       {"ab.c", "ab.gif"}},
      // Web addresses, values with "=" and scripts are left out; local file URLs stay.
      {"<img src=\"http://x.org/a.gif\"><img src='HTTPS://x.org/b.gif'><img src=\"file:///c/d.gif\">",
       {"file:///c/d.gif"}},
      {"<img src=\"show.php?id=1\"><img src=\"pic.PHP\"><img src=\"a.gif?x=1\">", {}},
      // Style sheets: the first url(...css) and the first quoted ".css" value.
      {"<style>@import url(style/main.css); @import url(two.css);</style>"
       "<link href=\"Site.CSS\"><link href='other.css'>",
       {"style/main.css", "Site.CSS"}},
      {"<link href=\"http://cdn.org/s.css\">", {}},
      // Trimming and an attribute that never closes.
      {"<img src=\"  spaced.gif  \">", {"spaced.gif"}},
      {"<img src=\"unterminated.gif", {"unterminated.gif"}},
      {"no references at all", {}},
      {"src=", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlResourceRefs(c.html), c.refs) << c.html;
}

TEST(HtmlResourceRefsTest, HostileRepetitionStaysFast) {
  std::string html;
  for (int i = 0; i < 50000; ++i) html += "src=background=";
  EXPECT_TRUE(HtmlResourceRefs(html).empty());
}

}  // namespace
}  // namespace core::util
