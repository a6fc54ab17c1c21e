// text_statistics.h
//
// The "Word Count" report of the rich text editor and the character count
// the editors use to turn byte lengths into character positions.
//
// Text is UTF-8 when it is valid UTF-8; otherwise it is taken as legacy
// double-byte text where a byte above 128 starts a two-byte character.
//
// Thread safety: stateless.

#ifndef QV_CORE_UTIL_TEXT_STATISTICS_H_
#define QV_CORE_UTIL_TEXT_STATISTICS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace core::util {

// The statistics report. Scanning the bytes with an in-word flag:
//   A-Z, a-z        letters + 1, characters + 1, inside a word;
//   blank           characters + 1, blanks + 1, the word ends;
//   CR              characters + 1, paragraphs + 1, the word ends;
//   other <= 128    characters + 1, the word ends;
//   above 128       (UTF-8: every byte from 128 up) an East byte, the word
//                   ends, not counted in characters.
// Each word that ends (also at the end of the text) counts one English word.
// East characters: the number of non-ASCII UTF-8 characters, or for legacy
// text the East bytes divided by 2.
// The report has eight lines; all but the last end with CR LF, and the last,
// "           Lines : ", is left for the caller to finish with its own line
// count:
//   "   English Words : " words
//   " East Characters : " east characters followed by six blanks
//   "         Letters : " letters
//   "Blank Characters : " blanks
//   "      Characters : " characters
//   "           Bytes : " the byte length
//   "      Paragraphs : " paragraphs
//   "           Lines : "
std::string TextStatistics(std::string_view text);

// The number of characters: every well-formed UTF-8 sequence counts one, and
// so does every byte that is not part of one (a lone byte 0x80 counts one).
size_t MbcsCharCount(std::string_view text);

}  // namespace core::util

#endif  // QV_CORE_UTIL_TEXT_STATISTICS_H_
