// rtf_scan.cc
//
// Control words and group ends of RTF input.

#include "core/formats/rtf_scan.h"

#include <algorithm>

namespace core::formats {

ControlWord ScanControlWord(std::string_view data, size_t pos) {
  const size_t n = data.size();
  ControlWord w;
  size_t j = pos + 1;
  while (j < n && IsRtfLetter(data[j])) ++j;
  w.name = data.substr(pos + 1, j - pos - 1);
  if (j + 1 < n && data[j] == '-' && data[j + 1] >= '0' && data[j + 1] <= '9') {
    w.negative = true;
    ++j;
  }
  while (j < n && data[j] >= '0' && data[j] <= '9') {
    w.has_param = true;
    // Digits past the cap are still consumed but no longer added, so the value goes at most one
    // step over and fits int64: 999999999 followed by 9 becomes 9999999999, which the next line
    // brings back to 1000000000.
    if (w.value < kMaxRtfParam) w.value = w.value * 10 + (data[j] - '0');
    ++j;
  }
  if (w.value > kMaxRtfParam) w.value = kMaxRtfParam;
  // One space is the word's delimiter and belongs to it; a second space is text.
  if (j < n && data[j] == ' ') ++j;
  w.end = j;
  return w;
}

size_t TextRunEnd(std::string_view data, size_t pos) {
  // data[pos] itself always counts as text, so a run is at least one byte long.
  size_t end = pos + 1;
  while (end < data.size()) {
    const char d = data[end];
    if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n') break;
    ++end;
  }
  return end;
}

int ScanHexByte(std::string_view data, size_t* pos) {
  if (*pos + 1 >= data.size()) return -1;
  const int hi = RtfHexValue(data[*pos]);
  const int lo = RtfHexValue(data[*pos + 1]);
  if (hi < 0 || lo < 0) return -1;
  *pos += 2;
  return hi * 16 + lo;
}

std::string_view SkipFallback(std::string_view run, int* skip) {
  if (*skip <= 0) return run;
  // With *skip 3 and run "ab", both bytes go, "" is returned and *skip is left at 1 for the next
  // run.
  const size_t take = std::min<size_t>(static_cast<size_t>(*skip), run.size());
  *skip -= static_cast<int>(take);
  return run.substr(take);
}

GroupExtent FindGroupExtent(std::string_view data, size_t open) {
  const size_t n = data.size();
  GroupExtent g;
  g.whole = n;
  int depth = 0;
  size_t i = open;
  while (i < n) {
    const char c = data[i];
    if (c == '{') {
      ++depth;
      ++i;
    } else if (c == '}') {
      ++i;
      if (--depth == 0) {
        g.end = g.whole = i;
        return g;
      }
    } else if (c != '\\') {
      ++i;
    } else if (i + 1 >= n) {
      g.whole = i;  // a lone backslash at the end
      break;
    } else if (!IsRtfLetter(data[i + 1])) {
      // A control symbol such as "\{" is two bytes, so its brace leaves the depth alone.
      i += 2;
    } else {
      const ControlWord w = ScanControlWord(data, i);
      const size_t binary = w.binary_length();
      if (binary > n - w.end) {
        g.whole = i;  // binary data running past the end
        break;
      }
      i = w.end + binary;
    }
  }
  // Reached only when the input ends inside the group: "{a{b}" ends at depth 1, so missing_braces
  // is 1.
  g.end = n;
  g.missing_braces = depth;
  return g;
}

}  // namespace core::formats
