// text_utils.h
//
// Small string routines shared by both programs. Text is bytes; letter case
// is ASCII-only; positions are 1-based where the callers count that way.
//
// Thread safety: stateless; every function may be called concurrently.

#ifndef QV_CORE_UTIL_TEXT_UTILS_H_
#define QV_CORE_UTIL_TEXT_UTILS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace core::util {

std::string ToLowerAscii(std::string_view text);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EqualsNoCase(std::string_view a, std::string_view b);

// The text without the bytes 0x00-0x20 at both ends (blanks and control
// characters), as the programs trim every title and path they read.
std::string TrimBlanks(std::string_view text);

// True when text is not empty and holds only digits and at most one ".".
bool IsNumberText(std::string_view text);

// The text with the first occurrence of old_text replaced (unchanged when
// there is none or old_text is empty).
std::string ReplaceFirst(std::string_view text, std::string_view old_text,
                         std::string_view new_text);

// Every occurrence replaced, left to right, without overlaps.
std::string ReplaceAll(std::string_view text, std::string_view old_text,
                       std::string_view new_text);

// The 1-based position of the first occurrence of pattern in text at or
// after position start (values below 1 count as 1); 0 when there is none.
size_t PosFrom(std::string_view pattern, std::string_view text, size_t start);

// The number of occurrences, each search starting one character after the
// previous hit (so "aa" occurs twice in "aaa").
size_t CountOccurrences(std::string_view pattern, std::string_view text);

// text repeated n times (empty for n <= 0).
std::string RepeatText(std::string_view text, int n);

// The lines of text (separated by CR LF, LF or CR; a final separator does
// not start another line).
std::vector<std::string> SplitLines(std::string_view text);

// The lines sorted without regard to letter case (ties in byte order) with
// adjacent duplicates removed, each followed by CR LF.
std::string UniqueSortedLines(std::string_view text);

// text with every "%XX" escape (two hexadecimal digits) decoded; other
// "%" signs stay. A decoded NUL is dropped, so a decoded name or path is
// never cut short where the system reads it.
std::string PercentDecoded(std::string_view text);

}  // namespace core::util

#endif  // QV_CORE_UTIL_TEXT_UTILS_H_
