// Tests of the HTML-to-text token rules.

#include "core/util/html_to_text.h"

#include <gtest/gtest.h>

namespace core::util {
namespace {

const std::string kDot = "\xC2\xB7";
const std::string kOpenTitle = "\xE3\x80\x8A";
const std::string kCloseTitle = "\xE3\x80\x8B";

struct Case {
  std::string html;
  std::string text;
};

TEST(HtmlToTextTest, TokenRules) {
  const std::vector<Case> cases = {
      // Text without angle brackets comes back as it is, line breaks included.
      {"plain\ntext & more\r", "plain\ntext & more\r"},
      {"<b>x</b>", "x"},
      // Source line breaks join without a blank, whatever their form.
      {"a\r\nb\nc\rd<i></i>", "abcd"},
      // Entities.
      {"<p>&nbsp;&quot;&GT;&lt;&amp;&amp &copy;&trade;&middot;", "\r\n\r\n \"><&& (c) TM " + kDot},
      {"<b>AT&T</b>", "AT"},
      {"x<i>&#65;&unknown;&</i>y", "xy"},
      {"a&amp b<br>", "a& b\r\n"},
      // Only the exact <br> breaks a line.
      {"a<br/>b<BR >c<Br>d", "abc\r\nd"},
      {"<param name=x>", "\r\n\r\n"},
      {"<hr size=1>", "\r\n" + std::string(40, '_') + "\r\n"},
      {"<ul><li>one</li><LI>two</ul>", "\r\n" + kDot + "one\r\n" + kDot + "two"},
      {"<ol><link rel=x>", "\r\n" + kDot},
      {"<table><tr><td>a</td><td>b</td></tr></table>", "\r\na\tb\t\r\n"},
      {"<title>T</title>body", kOpenTitle + "T" + kCloseTitle + "\r\n\r\nbody"},
      {"<title lang=en>T", "T"},
      // Preformatted text keeps its line breaks until </pre>.
      {"<pre>a\nb</pre>c\nd", "\r\na\r\nbcd"},
      {"<PRE class=x>a\r\nb</PRE>c", "\r\na\r\nbc"},
      // Style blocks vanish; without an end the rest of the page goes.
      {"a<style>p{}</style>b", "ab"},
      {"a<STYLE type=x>p{} <b>bold</b></Style>b", "ab"},
      {"a<style>p{color:red}<p>gone", "a"},
      // Scripts: quotes and comments may hide "</script>".
      {"a<script>x=\"</script>\";</script>b", "ab"},
      {"a<script><!-- </script> --></script>b", "ab"},
      {"a<script>if(a<b)c();</SCRIPT>b", "ab"},
      {"a<script>unterminated \"</script>", "a"},
      {"a<script><!-- never closed", "a"},
      // A tag running to the end, and a lone ">".
      {"a<b", "a"},
      {"a > b", "a > b"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlToText(c.html), c.text) << c.html;
}

TEST(HtmlToTextTest, LongInputStaysLinear) {
  std::string html;
  for (int i = 0; i < 50000; ++i) html += "<p>x&amp;<script>\"";
  std::string text = HtmlToText(html);  // must not take quadratic time
  EXPECT_EQ(text.substr(0, 7), "\r\n\r\nx&");
}

}  // namespace
}  // namespace core::util
