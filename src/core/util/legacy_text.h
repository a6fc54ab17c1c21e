// legacy_text.h
//
// Showing stored text. New text is stored as UTF-8; databases written on
// Windows hold text in a legacy code page (Windows-1252 unless the user says
// otherwise). Stored bytes that are valid UTF-8 are shown as they are;
// anything else is decoded from the legacy code page.
//
// Thread safety: stateless (each call opens its own iconv converter).

#ifndef QV_CORE_UTIL_LEGACY_TEXT_H_
#define QV_CORE_UTIL_LEGACY_TEXT_H_

#include <string>
#include <string_view>

namespace core::util {

// The iconv name of the code page used when none is configured.
inline constexpr char kDefaultLegacyCodePage[] = "WINDOWS-1252";

// bytes decoded from code_page (an iconv name such as "WINDOWS-1252",
// "CP936", "GB2312") into UTF-8. An unknown code page falls back to
// Windows-1252; bytes the code page does not define become U+FFFD.
std::string LegacyToUtf8(std::string_view bytes, const std::string& code_page);

// Stored bytes as UTF-8: unchanged when they are valid UTF-8, otherwise
// LegacyToUtf8(bytes, code_page).
std::string StoredTextToUtf8(std::string_view bytes,
                             const std::string& code_page = kDefaultLegacyCodePage);

}  // namespace core::util

#endif  // QV_CORE_UTIL_LEGACY_TEXT_H_
