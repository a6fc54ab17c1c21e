// safe_file_title.cc
//
// Title to file name.

#include "core/util/safe_file_title.h"

#include "core/util/text_utils.h"

namespace core::util {

std::string SafeFileTitle(std::string_view title) {
  std::string trimmed = TrimBlanks(title);
  std::string out;
  out.reserve(trimmed.size());
  for (char ch : trimmed) {
    unsigned char c = static_cast<unsigned char>(ch);
    // NUL bytes are dropped, while the other control bytes become blanks.
    if (c == 0) continue;
    if (c < 0x20 || c == 0x7F) {
      out.push_back(' ');
      continue;
    }
    // Every byte here is at least 0x20, so bytes 0x80 and above, such as UTF-8 sequences, pass
    // through unchanged.
    switch (ch) {
      case '"': case '|': case '*': case ':': case '<': case '>': case '?': case '\\': case '/':
        continue;
      default:
        out.push_back(ch);
    }
  }
  // The second trim removes blanks that replacements or removals left at the ends: "a :" becomes
  // "a " and then "a".
  out = TrimBlanks(out);
  // assign keeps the length, so "." gives "_" and ".." gives "__".
  if (out == "." || out == "..") out.assign(out.size(), '_');
  return out;
}

}  // namespace core::util
