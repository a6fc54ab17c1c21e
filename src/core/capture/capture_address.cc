// capture_address.cc

#include "core/capture/capture_address.h"

#include "core/util/text_utils.h"

namespace core::capture {

std::optional<std::string> AsWebAddress(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  const std::string lower = util::ToLowerAscii(text.substr(0, 8));
  size_t scheme = 0;
  if (lower.rfind("http://", 0) == 0) scheme = 7;
  if (lower.rfind("https://", 0) == 0) scheme = 8;
  if (scheme == 0 || text.size() <= scheme) return std::nullopt;
  for (char c : text) {
    if (static_cast<unsigned char>(c) < ' ') return std::nullopt;  // more than one line
  }
  return std::string(text);
}

std::string ChooseCaptureAddress(std::string_view command_line, std::string_view clipboard,
                                 std::string_view selection) {
  // The first candidate that passes wins; the later ones are not looked at.
  for (std::string_view candidate : {command_line, clipboard, selection}) {
    if (std::optional<std::string> address = AsWebAddress(candidate)) return *address;
  }
  return {};
}

}  // namespace core::capture
