// text_utils.cc
//
// Small string routines.

#include "core/util/text_utils.h"

#include <algorithm>

namespace core::util {

namespace {

// Only A-Z change, and bytes above 0x7F are left as they are whether char is signed or not.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Fold(c);
  return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

std::string TrimBlanks(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return std::string(text.substr(begin, end - begin));
}

bool IsNumberText(std::string_view text) {
  if (text.empty()) return false;
  int dots = 0;
  for (char c : text) {
    if (c == '.') {
      // Only one "." is allowed anywhere, so "1.5", "12." and a lone "." pass but "1.2.3" fails.
      if (++dots > 1) return false;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

std::string ReplaceFirst(std::string_view text, std::string_view old_text,
                         std::string_view new_text) {
  size_t at = old_text.empty() ? std::string_view::npos : text.find(old_text);
  if (at == std::string_view::npos) return std::string(text);
  std::string out;
  // old_text was found inside text, so the subtraction cannot wrap.
  out.reserve(text.size() - old_text.size() + new_text.size());
  out.append(text.substr(0, at));
  out.append(new_text);
  out.append(text.substr(at + old_text.size()));
  return out;
}

std::string ReplaceAll(std::string_view text, std::string_view old_text,
                       std::string_view new_text) {
  if (old_text.empty()) return std::string(text);
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t at = text.find(old_text, pos);
    if (at == std::string_view::npos) break;
    out.append(text.substr(pos, at - pos));
    out.append(new_text);
    // The search resumes after the whole match, so replacing "aa" with "b" in "aaa" gives "ba".
    pos = at + old_text.size();
  }
  out.append(text.substr(pos));
  return out;
}

size_t PosFrom(std::string_view pattern, std::string_view text, size_t start) {
  if (pattern.empty()) return 0;
  // Start 0 and start 1 both search from the first byte; for example, PosFrom("lo", "hello", 1)
  // finds index 3 and returns 4.
  size_t from = start < 1 ? 0 : start - 1;
  // A start past the end gives 0 rather than searching.
  if (from >= text.size()) return 0;
  size_t at = text.find(pattern, from);
  return at == std::string_view::npos ? 0 : at + 1;
}

size_t CountOccurrences(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return 0;
  size_t count = 0;
  size_t at = text.find(pattern);
  while (at != std::string_view::npos) {
    ++count;
    // Stepping one byte instead of the pattern length lets hits overlap.
    at = text.find(pattern, at + 1);
  }
  return count;
}

std::string RepeatText(std::string_view text, int n) {
  std::string out;
  if (n <= 0 || text.empty()) return out;
  // n is positive here, so the cast cannot produce a huge size.
  out.reserve(text.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.append(text);
  return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      // A CR directly followed by LF is consumed as one separator, so "a\r\nb" gives two lines,
      // while "a\n\nb" gives three with an empty middle line.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // Trailing text without a separator still forms a line, and empty text gives no lines.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string UniqueSortedLines(std::string_view text) {
  std::vector<std::string> lines = SplitLines(text);
  std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    std::string la = ToLowerAscii(a);
    std::string lb = ToLowerAscii(b);
    // Case-folded order first, then byte order, so "B", "a", "A" sort as "A", "a", "B"; this keeps
    // the ordering strict and weak.
    return la != lb ? la < lb : a < b;
  });
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Only byte-equal neighbours are dropped, so "A" and "a" are both kept.
    if (i > 0 && lines[i] == lines[i - 1]) continue;
    out += lines[i];
    out += "\r\n";
  }
  return out;
}

namespace {

// Returns -1 for a non-hex byte, which tells PercentDecoded to keep the "%".
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist, so a "%" in either of the last two bytes is copied as it is.
    const int hi = text[i] == '%' && i + 2 < text.size() ? HexDigitValue(text[i + 1]) : -1;
    const int lo = hi >= 0 ? HexDigitValue(text[i + 2]) : -1;
    if (lo < 0) {
      out.push_back(text[i]);
      continue;
    }
    // "a%20b" gives "a b"; "%00" emits nothing but still skips its three bytes.
    if (const char c = static_cast<char>(hi * 16 + lo); c != '\0') out.push_back(c);
    i += 2;
  }
  return out;
}

}  // namespace core::util
