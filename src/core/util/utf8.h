// utf8.h
//
// Walking UTF-8 text: one code point decoded or encoded, characters
// counted, and the byte offsets of character boundaries. Bytes read from a
// database may be malformed; every routine takes any bytes and never reads
// past the end.
//
//   continuation byte  0x80-0xBF: continues a character, never starts one
//   character          a byte that is not a continuation byte, with the
//                      continuation bytes that follow it
//   well-formed        the shortest form of a code point up to U+10FFFF
//                      that is not a surrogate
//
// Thread safety: stateless; every function may be called concurrently.

#ifndef QV_CORE_UTIL_UTF8_H_
#define QV_CORE_UTIL_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace core::util {

inline constexpr char32_t kReplacementChar = 0xFFFD;

constexpr bool IsUtf8Continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of the well-formed sequence starting at text[i], or 0 when
// none starts there.
size_t Utf8SequenceLength(std::string_view text, size_t i);

// Decodes the code point at *pos (< text.size()) and advances *pos past it.
// A byte that starts no well-formed sequence gives U+FFFD and advances by
// one.
char32_t NextUtf8(std::string_view text, size_t* pos);

// Appends the UTF-8 form of c; surrogates and values above U+10FFFF become
// U+FFFD.
void AppendUtf8(char32_t c, std::string* out);

// True when text is a series of well-formed sequences.
bool IsValidUtf8(std::string_view text);

// The number of characters: the bytes that are not continuation bytes.
size_t Utf8CharCount(std::string_view text);

// The byte offset `chars` characters on from byte `from`, each step one
// byte and the continuation bytes after it; text.size() at the most.
//   Utf8Advance("a\xC3\xA9z", 0, 2) == 3
size_t Utf8Advance(std::string_view text, size_t from, size_t chars);

// The start of the character that byte `pos` belongs to: pos moved back
// over continuation bytes (to 0 at the most). A pos at or past the end is
// returned unchanged.
size_t Utf8CharStart(std::string_view text, size_t pos);

}  // namespace core::util

#endif  // QV_CORE_UTIL_UTF8_H_
