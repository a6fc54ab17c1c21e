// The address a capture starts from: command line, then clipboard, then
// the primary selection; only single-line http(s) addresses count.

#include "core/capture/capture_address.h"

#include <gtest/gtest.h>

namespace core::capture {
namespace {

TEST(CaptureAddressTest, FirstWebAddressWinsInOrder) {
  struct Case {
    const char* command_line;
    const char* clipboard;
    const char* selection;
    const char* chosen;
  } cases[] = {
      {"http://given.example/", "http://clip.example/", "http://sel.example/",
       "http://given.example/"},
      {"", "  HTTPS://clip.example/a?b=1 \n", "http://sel.example/", "HTTPS://clip.example/a?b=1"},
      {"", "some words", "https://sel.example/x", "https://sel.example/x"},
      {"ftp://f.example/", "file:///etc/passwd", "javascript:alert(1)", ""},
      {"", "http://", "http://a.example/\nhttp://b.example/", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.chosen, ChooseCaptureAddress(c.command_line, c.clipboard, c.selection))
        << c.command_line << " | " << c.clipboard << " | " << c.selection;
  }
}

}  // namespace
}  // namespace core::capture
