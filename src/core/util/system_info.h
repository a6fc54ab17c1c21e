// system_info.h
//
// Facts about the installed system that the editors and the status bar use.
//
// Thread safety: safe from any thread (the locale is read from the
// environment, not changed).

#ifndef QV_CORE_UTIL_SYSTEM_INFO_H_
#define QV_CORE_UTIL_SYSTEM_INFO_H_

#include <string>

namespace core::util {

// The font character set number for rich text, from the user's locale
// (LC_ALL, LC_CTYPE, LANG): Traditional Chinese 136, Chinese 134, Japanese
// 128, Korean 129, Greek 161, Turkish 162, Hebrew 177, Arabic 178, Russian
// 204, Thai 222, anything else 1 (default character set).
int SystemCharset();

// The same for a given locale name such as "zh_TW.UTF-8".
int CharsetForLocale(const std::string& locale);

// The Windows code page number of the legacy text code page
// ("LegacyCodePage", settings.h): 1252 for "WINDOWS-1252", 936 for "CP936"
// or "GBK", ...; 1252 when the name gives no number.
int AnsiCodePage();

// The code page number of an iconv code page name.
int CodePageNumber(const std::string& name);

// The program's version, its four numbers joined by "." when dotted,
// otherwise run together ("0.1.0.0" or "0100").
std::string ProgramVersion(bool dotted);

// Gives unused heap memory back to the system.
void TrimWorkingSet();

}  // namespace core::util

#endif  // QV_CORE_UTIL_SYSTEM_INFO_H_
