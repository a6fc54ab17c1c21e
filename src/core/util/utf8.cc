// utf8.cc
//
// UTF-8 decoding, encoding and character stepping (see utf8.h).

#include "core/util/utf8.h"

namespace core::util {

// Returns 0 for a byte that cannot start a well-formed sequence, which includes stray continuation
// bytes, the overlong leads 0xC0 and 0xC1, and leads from 0xF5 upward.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
  if (i >= text.size()) return 0;
  unsigned char c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  size_t length;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // Here i is below the size, so the subtraction is safe, and a sequence cut off by the end of the
  // text is rejected.
  if (text.size() - i < length) return 0;
  unsigned char second = static_cast<unsigned char>(text[i + 1]);
  // Only the second byte has a narrowed range, for example ED A0 80 fails because A0 is above 9F.
  if (second < lo || second > hi) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (!IsUtf8Continuation(text[i + k])) return 0;
  }
  return length;
}

char32_t NextUtf8(std::string_view text, size_t* pos) {
  const size_t i = *pos;
  const size_t length = Utf8SequenceLength(text, i);
  if (length == 0) {
    *pos = i + 1;
    return kReplacementChar;
  }
  // The lead byte keeps 7, 5, 4 or 3 value bits; every further byte 6.
  static constexpr unsigned char kLeadBits[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  // The table is indexed by the sequence length; E2 82 AC gives 2, then 0x82, then 0x20AC.
  char32_t c = static_cast<unsigned char>(text[i]) & kLeadBits[length];
  for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  *pos = i + length;
  return c;
}

void AppendUtf8(char32_t c, std::string* out) {
  // Surrogates and values above U+10FFFF cannot be encoded and become kReplacementChar.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementChar;
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // U+00E9 gives 0xC0|3 = C3, then 0x80|0x29 = A9.
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

size_t Utf8CharCount(std::string_view text) {
  size_t count = 0;
  // Every byte that is not a continuation byte counts one; unlike MbcsCharCount, stray
  // continuation bytes in invalid text are not counted.
  for (char c : text) count += !IsUtf8Continuation(c);
  return count;
}

size_t Utf8Advance(std::string_view text, size_t from, size_t chars) {
  size_t pos = from;
  for (; pos < text.size() && chars > 0; --chars) {
    // Each step takes one byte, then skips the continuation bytes after it; the result is clamped
    // to the text size.
    ++pos;
    while (pos < text.size() && IsUtf8Continuation(text[pos])) ++pos;
  }
  return pos < text.size() ? pos : text.size();
}

size_t Utf8CharStart(std::string_view text, size_t pos) {
  // A position at or past the end is returned unchanged; otherwise the walk goes back to the lead
  // byte and stops at 0.
  if (pos >= text.size()) return pos;
  while (pos > 0 && IsUtf8Continuation(text[pos])) --pos;
  return pos;
}

}  // namespace core::util
