// wrapped_line.cc
//
// Word wrapping of the first paragraph at shrinking widths.

#include "core/util/wrapped_line.h"

#include <vector>

#include "core/util/text_statistics.h"
#include "core/util/utf8.h"

namespace core::util {

namespace {

constexpr int kStartWidth = 1000;
constexpr int kWidthStep = 8;
constexpr int kAverageCharWidth = 7;
// A 1000-pixel line never holds more characters than this; longer
// paragraphs are cut before measuring.
constexpr size_t kMaxMeasuredChars = 4096;

// Byte offsets where characters start, plus the end.
std::vector<size_t> CharBoundaries(std::string_view text) {
  std::vector<size_t> b;
  size_t i = 0;
  while (i < text.size() && b.size() < kMaxMeasuredChars) {
    b.push_back(i);
    size_t length = Utf8SequenceLength(text, i);
    i += length == 0 ? 1 : length;
  }
  b.push_back(i);
  return b;
}

std::string_view TrimRightBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The first line of para at the given width.
std::string_view LineAt(std::string_view para, const std::vector<size_t>& bounds, int width,
                        const TextWidthFunction& text_width) {
  size_t chars = bounds.size() - 1;
  if (chars == 0) return para.substr(0, 0);
  // The largest character count whose prefix fits (at least one character).
  size_t lo = 1, hi = chars;
  if (text_width(para.substr(0, bounds[chars])) <= width) return para.substr(0, bounds[chars]);
  while (lo < hi) {
    size_t mid = (lo + hi + 1) / 2;
    if (text_width(para.substr(0, bounds[mid])) <= width) lo = mid;
    else hi = mid - 1;
  }
  size_t fit = lo;
  // Blanks may hang past the edge: the line breaks after them.
  size_t end = fit;
  while (end < chars && para[bounds[end]] == ' ') ++end;
  if (end > fit) return para.substr(0, bounds[end]);
  for (size_t k = fit; k > 0; --k) {
    if (para[bounds[k - 1]] == ' ') return para.substr(0, bounds[k]);
  }
  return para.substr(0, bounds[fit]);  // one word wider than the box
}

}  // namespace

std::string FirstLineAtWidth(std::string_view text, int width,
                             const TextWidthFunction& text_width) {
  std::string_view para = text.substr(0, text.find_first_of("\r\n"));
  const std::vector<size_t> bounds = CharBoundaries(para);
  para = para.substr(0, bounds.back());
  return std::string(TrimRightBlanks(LineAt(para, bounds, width, text_width)));
}

std::string FirstWrappedLine(std::string_view text, int max_chars,
                             const TextWidthFunction& text_width) {
  size_t eol = text.find_first_of("\r\n");
  std::string_view para = text.substr(0, eol);
  std::vector<size_t> bounds = CharBoundaries(para);
  para = para.substr(0, bounds.back());
  std::string_view line = para;
  for (int width = kStartWidth; width > 0; width -= kWidthStep) {
    line = TrimRightBlanks(LineAt(para, bounds, width, text_width));
    if (MbcsCharCount(line) <= static_cast<size_t>(max_chars < 0 ? 0 : max_chars)) break;
  }
  return std::string(line);
}

std::string FirstWrappedLine(std::string_view text, int max_chars) {
  return FirstWrappedLine(text, max_chars, [](std::string_view piece) {
    return static_cast<int>(MbcsCharCount(piece)) * kAverageCharWidth;
  });
}

}  // namespace core::util
