// rtf_scan.h
//
// The lexical pieces every RTF pass shares: control words and where a group
// ends. The reader and the quick plain-text pass both step over the input
// with these, so they agree on what is a word, an escape and a brace.
//
// Thread safety: stateless.

#ifndef QV_CORE_FORMATS_RTF_SCAN_H_
#define QV_CORE_FORMATS_RTF_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace core::formats {

inline constexpr int kMaxRtfParam = 1'000'000'000;

inline bool IsRtfLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The value of a hexadecimal digit; -1 for any other character.
inline int RtfHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A control word of the input: a backslash, letters, an optional number
// (a "-" belongs to it only before a digit) and one blank that ends it.
//   "\\fs24 x"  => name "fs", number 24, end at "x"
//   "\\b-x"     => name "b", no number, end at "-x"
struct ControlWord {
  std::string_view name;
  bool has_param = false;
  bool negative = false;
  int64_t value = 0;  // the number's magnitude, kMaxRtfParam at the most
  size_t end = 0;     // offset just after the word

  int param() const { return static_cast<int>(negative ? -value : value); }
  // The bytes of data that follow "\\binN": N; none for any other word.
  size_t binary_length() const {
    return name == "bin" && has_param && !negative ? static_cast<size_t>(value) : 0;
  }
};

// REQUIRES: data[pos] is a backslash and data[pos + 1] a letter.
ControlWord ScanControlWord(std::string_view data, size_t pos);

// The end of the run of text that starts at data[pos]: the next brace,
// backslash or line break (which the text does not include).
size_t TextRunEnd(std::string_view data, size_t pos);

// The byte of the escape "\\'hh" whose hex digits start at data[*pos]:
// both digits are consumed (*pos moves past them) and their value returned;
// -1, with *pos unchanged, when they are not two hex digits.
int ScanHexByte(std::string_view data, size_t* pos);

// What is left of a run of text after the fallback characters of a \uN
// still to be skipped (*skip) are taken from its start.
std::string_view SkipFallback(std::string_view run, int* skip);

// How far the group opened at data[open] ('{') reaches. Escapes and control
// words are stepped over whole and the data of "\\binN" is skipped, so a
// brace inside them is no brace.
struct GroupExtent {
  size_t end = 0;          // just after its closing brace, or data.size()
  int missing_braces = 0;  // closing braces the input lacks
  size_t whole = 0;        // end, or where the input cuts an escape or binary data short
};
GroupExtent FindGroupExtent(std::string_view data, size_t open);

}  // namespace core::formats

#endif  // QV_CORE_FORMATS_RTF_SCAN_H_
