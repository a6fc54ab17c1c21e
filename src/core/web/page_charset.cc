// page_charset.cc

#include "core/web/page_charset.h"

#include <algorithm>
#include <cctype>

#include "core/util/text_utils.h"
#include "core/web/tag_scanner.h"

namespace core::web {

namespace {

// Only letters, digits and "-_.:" pass, so a quote, blank or '>' cannot end the attribute; an
// empty name passes and means removal.
bool IsCharsetName(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("-_.:").find(c) != std::string_view::npos;
  });
}

// The place of "charset=VALUE" inside a content attribute value, as
// [begin, end) of the whole "charset=..." part; false when absent.
bool CharsetPart(std::string_view content, size_t* begin, size_t* end) {
  const std::string lower = util::ToLowerAscii(content);
  // The first "charset" anywhere in the value counts, in any letter case.
  const size_t at = lower.find("charset");
  if (at == std::string::npos) return false;
  // 7 is the length of "charset"; blanks may come before '=', and the value runs to ';', a blank
  // or the end: in "text/html; charset=utf-8; x" the part is "charset=utf-8".
  size_t p = at + 7;
  while (p < content.size() && content[p] == ' ') ++p;
  if (p >= content.size() || content[p] != '=') return false;
  ++p;
  while (p < content.size() && content[p] != ';' && content[p] != ' ') ++p;
  *begin = at;
  *end = p;
  return true;
}

}  // namespace

const std::vector<std::string>& CharsetEntries() {
  // Built once on first call; each entry is "label; charset name".
  static const std::vector<std::string> entries = {
      "Arabic; Windows-1256",
      "Baltic (ISO); iso-8859-4",
      "Baltic (Windows); Windows-1257",
      "Central European (ISO); iso-8859-2",
      "Central European (Windows); Windows-1250",
      "Cyrillic (ISO); iso-8859-5",
      "Cyrillic (KOI8-R); koi8-r",
      "Cyrillic (Windows); Windows-1251",
      "Greek (ISO); iso-8859-7",
      "Greek (Windows); Windows-1253",
      "Hebrew (ISO-Visual); iso-8859-8",
      "Hebrew (ISO-logical); Windows-1255",
      "Japanese (EUC); x-euc-jp",
      "Japanese (JIS); iso-2022-jp",
      "Japanese (Shift-JIS); shift-jis",
      "Korean (ISO); iso-2022-kr",
      "Korean (KSC5601); ks_c_5601",
      "Simplified Chinese (GB2312); gb2312",
      "Traditional Chinese (BIG5); big5",
      "Thai; Windows-874",
      "Turkish (ISO); iso-8859-9",
      "Turkish (Windows); Windows-1254",
      "Unicode UTF-7; UNICODE-1-1-UTF-7",
      "Unicode UTF-8; UTF-8",
      "Vietnamese; Windows-1258",
      "Western(iso-8859-1); iso-8859-1",
      "Western(Windows-1252); Windows-1252",
      "None;",
  };
  return entries;
}

std::string CharsetOfEntry(std::string_view entry) {
  // The text after the first "; ": "Thai; Windows-874" gives "Windows-874", while "None;" has no
  // "; " and gives an empty name.
  const size_t at = entry.find("; ");
  return at == std::string_view::npos ? std::string() : std::string(entry.substr(at + 2));
}

int CharsetEntryIndex(std::string_view charset) {
  const std::string wanted = util::ToLowerAscii(charset);
  // An empty charset finds nothing rather than the "None;" entry; "utf-8" matches "Unicode UTF-8;
  // UTF-8" at index 23, letter case aside.
  if (wanted.empty()) return -1;
  const auto& entries = CharsetEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (util::ToLowerAscii(CharsetOfEntry(entries[i])) == wanted) return static_cast<int>(i);
  }
  return -1;
}

std::string SetPageCharset(std::string_view html, std::string_view charset) {
  // A name with other characters leaves the page unchanged.
  if (!IsCharsetName(charset)) return std::string(html);
  std::string out(html);
  bool done = false;
  size_t head_end = std::string::npos;
  size_t html_end = std::string::npos;
  // Start tags are visited up to the first body tag; the ends of the first head and html tags are
  // kept as insertion points.
  ScanStartTags(html, [&](const StartTag& tag) {
    if (!tag.complete) return false;
    if (tag.name == "head" && head_end == std::string::npos) head_end = tag.end;
    if (tag.name == "html" && html_end == std::string::npos) html_end = tag.end;
    // Meta tags after the body start tag are never edited.
    if (tag.name == "body") return false;
    if (tag.name != "meta") return true;
    for (const TagAttribute& a : tag.attributes) {
      if (a.name == "charset" && a.has_value) {
        // The meta charset value is replaced in place; an empty charset leaves the attribute with
        // an empty value.
        out = std::string(html.substr(0, a.value_begin)) + std::string(charset) +
              std::string(html.substr(a.value_end));
        done = true;
        return false;
      }
      size_t begin = 0, end = 0;
      if (a.name == "content" && a.has_value && CharsetPart(a.value, &begin, &end)) {
        std::string part = charset.empty() ? "" : "charset=" + std::string(charset);
        size_t cut_begin = a.value_begin + begin;
        const size_t cut_end = a.value_begin + end;
        // "text/html; charset=x" without a charset becomes "text/html".
        if (part.empty()) {
          // Moving back over blanks and ';' before "charset" drops the separator, so "text/html;
          // charset=x" becomes "text/html"; it never moves before the value's start.
          while (cut_begin > a.value_begin && (html[cut_begin - 1] == ' ' || html[cut_begin - 1] == ';')) {
            --cut_begin;
          }
        }
        out = std::string(html.substr(0, cut_begin)) + part + std::string(html.substr(cut_end));
        done = true;
        return false;
      }
    }
    return true;
  });
  // When no charset was found and the charset is empty, there is nothing to remove and the page is
  // returned as is.
  if (done || charset.empty()) return out;
  const std::string meta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
                           std::string(charset) + "\" />";
  // The new meta goes right after the head start tag, else after the html start tag, else at the
  // very start of the page.
  const size_t at = head_end != std::string::npos ? head_end
                    : html_end != std::string::npos ? html_end
                                                    : 0;
  // out still equals html here, so the offsets taken from html are valid in it.
  out.insert(at, meta);
  return out;
}

}  // namespace core::web
