// system_info.cc
//
// Locale, code page and version facts.

#include "core/util/system_info.h"

#include <malloc.h>

#include <cstdlib>

#include "core/util/settings.h"
#include "core/util/text_utils.h"

#ifndef QV_VERSION_MAJOR
#define QV_VERSION_MAJOR 0
#define QV_VERSION_MINOR 0
#define QV_VERSION_PATCH 0
#define QV_VERSION_TWEAK 0
#endif

namespace core::util {

int CharsetForLocale(const std::string& locale) {
  std::string lower = ToLowerAscii(locale);
  // The language is everything before the first "_", "." or "@", so "zh_TW.UTF-8" gives "zh" and
  // "C" gives "c".
  std::string language = lower.substr(0, lower.find_first_of("_.@"));
  if (language == "zh") {
    // The region is searched for anywhere in the lowered name, so "zh_hk.utf-8" gives 136 and
    // plain "zh" gives 134.
    bool traditional = lower.find("_tw") != std::string::npos ||
                       lower.find("_hk") != std::string::npos ||
                       lower.find("_mo") != std::string::npos;
    return traditional ? 136 : 134;
  }
  struct Entry {
    const char* language;
    int charset;
  };
  static constexpr Entry kCharsets[] = {{"ja", 128}, {"ko", 129}, {"el", 161}, {"tr", 162},
                                        {"he", 177}, {"ar", 178}, {"ru", 204}, {"th", 222}};
  for (const Entry& e : kCharsets) {
    if (language == e.language) return e.charset;
  }
  // Any language not listed, including "en" and "c", falls back to 1.
  return 1;
}

int SystemCharset() {
  // The variables are checked in POSIX precedence order, and an empty one is skipped as if it were
  // unset.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return CharsetForLocale(value);
  }
  return 1;
}

int CodePageNumber(const std::string& name) {
  std::string upper;
  // The name is upper-cased ASCII-only, so "gbk" matches "GBK".
  for (char c : name) upper.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c);
  struct Entry {
    const char* name;
    int page;
  };
  static constexpr Entry kNamed[] = {{"GBK", 936},       {"GB2312", 936},    {"EUC-CN", 936},
                                     {"BIG5", 950},      {"SHIFT_JIS", 932}, {"SJIS", 932},
                                     {"EUC-KR", 949},    {"UHC", 949},       {"ISO-8859-1", 1252},
                                     {"LATIN1", 1252},   {"UTF-8", 65001},   {"KOI8-R", 20866}};
  for (const Entry& e : kNamed) {
    if (upper == e.name) return e.page;
  }
  // "WINDOWS-1251", "CP936", "CP1250", ...: the trailing number.
  size_t digits = upper.find_last_not_of("0123456789");
  // For "CP1250" the last non-digit is "P", so number is "1250".
  std::string number = digits == std::string::npos ? upper : upper.substr(digits + 1);
  // The five-digit limit keeps atoi within int range, and the prefix check means "ISO-8859-5" with
  // number "5" falls through to 1252.
  if (!number.empty() && number.size() <= 5 &&
      (upper.rfind("WINDOWS-", 0) == 0 || upper.rfind("CP", 0) == 0)) {
    return std::atoi(number.c_str());
  }
  return 1252;
}

// The setting is read again on every call, so a changed LegacyCodePage takes effect at once.
int AnsiCodePage() { return CodePageNumber(LegacyCodePage()); }

std::string ProgramVersion(bool dotted) {
  const int parts[] = {QV_VERSION_MAJOR, QV_VERSION_MINOR, QV_VERSION_PATCH, QV_VERSION_TWEAK};
  std::string out;
  for (int i = 0; i < 4; ++i) {
    if (dotted && i > 0) out.push_back('.');
    out += std::to_string(parts[i]);
  }
  return out;
}

// Asks the C library allocator to release free heap memory, keeping no extra padding at the heap
// top.
void TrimWorkingSet() { ::malloc_trim(0); }

}  // namespace core::util
