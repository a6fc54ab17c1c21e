// link_item.cc
//
// A line-by-line walk of the INI text that remembers the current section.

#include "core/window/link_item.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace core::window {

namespace {

std::string_view Trim(std::string_view text) {
  // The casts keep bytes above 0x7F from reaching isspace as negative values, which it does not
  // accept.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> LinkAddress(std::string_view text) {
  // A UTF-8 byte order mark before the first section.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // A shortcut saved from a browser page holds the bare address: one line
  // of printable text and no section.
  const std::string_view whole = Trim(text);
  // Every byte must be 0x20 or above and not DEL, so a TAB or an inner line break rules the text
  // out and sends it to the INI walk. Bytes above 0x7F pass.
  if (!whole.empty() && whole.front() != '[' &&
      std::all_of(whole.begin(), whole.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
      })) {
    return std::string(whole);
  }
  bool in_section = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    // The last line has no line feed. A CR before a line feed is removed by Trim.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      // Each section header sets the state afresh, so keys are read only until the next header. A
      // "[" without "]" leaves the walk outside any section.
      in_section = close != std::string_view::npos &&
                   EqualsNoCase(Trim(line.substr(1, close - 1)), "InternetShortcut");
      continue;
    }
    if (!in_section) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (!EqualsNoCase(Trim(line.substr(0, equals)), "URL")) continue;
    const std::string_view value = Trim(line.substr(equals + 1));
    // The first URL key of the section decides: an empty value gives nullopt even if a later key
    // holds an address.
    if (value.empty()) return std::nullopt;
    return std::string(value);
  }
  return std::nullopt;
}

bool IsOpenableLink(std::string_view address) {
  static constexpr std::array<std::string_view, 4> kSchemes = {"http:", "https:", "ftp:",
                                                               "mailto:"};
  address = Trim(address);
  for (std::string_view scheme : kSchemes) {
    // The strict > requires at least one character after the scheme, so "http:" alone is not
    // openable. The scheme is compared without regard to case.
    if (address.size() > scheme.size() &&
        EqualsNoCase(address.substr(0, scheme.size()), scheme)) {
      return true;
    }
  }
  return false;
}

}  // namespace core::window
