// rtf_font_names.cc
//
// Looking up a font's display name in the font name table (see
// rtf_font_names.h).

#include "core/formats/rtf_font_names.h"

#include <cctype>

namespace core::formats {
namespace {

// Lower-cases byte by byte through std::tolower, so the result always has exactly as many bytes as
// s and any index found in it is also valid in s.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string FontDisplayName(std::string_view table, std::string_view font_name) {
  if (font_name.empty()) return {};
  const std::string wanted = ":" + Lower(font_name);
  size_t start = 0;
  while (start < table.size()) {
    size_t end = table.find('\n', start);
    if (end == std::string_view::npos) end = table.size();
    std::string_view line = table.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Because Lower keeps the byte length, `at` indexes the original line, and the display name
    // keeps its own case: "Song:SimSun" searched for "simsun" finds ":simsun" at 4 and returns
    // "Song".
    const size_t at = Lower(line).find(wanted);
    if (at != std::string::npos) return std::string(line.substr(0, at));
    start = end + 1;
  }
  return {};
}

}  // namespace core::formats
