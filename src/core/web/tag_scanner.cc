// tag_scanner.cc

#include "core/web/tag_scanner.h"

#include <cctype>

namespace core::web {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The position of needle in text at or after from, letter case ignored
// (needle is lower case); npos when absent.
size_t FindNoCase(std::string_view text, std::string_view needle, size_t from) {
  // An empty needle finds nothing, rather than matching at from.
  if (needle.empty() || text.size() < needle.size()) return std::string_view::npos;
  // The loop bound keeps i + k inside text, and a from past the end gives npos at once.
  for (size_t i = from; i + needle.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && Lower(text[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

// Reads the start tag whose "<" is at i (a letter follows).
StartTag ReadTag(std::string_view html, size_t i) {
  StartTag tag;
  tag.begin = i;
  size_t p = i + 1;
  // The name ends at a blank, ">" or "/", so "<br/>" gives the name "br".
  while (p < html.size() && !IsSpace(html[p]) && html[p] != '>' && html[p] != '/') {
    tag.name.push_back(Lower(html[p]));
    ++p;
  }
  while (p < html.size()) {
    while (p < html.size() && (IsSpace(html[p]) || html[p] == '/')) ++p;
    if (p >= html.size()) break;
    if (html[p] == '>') {
      tag.end = p + 1;
      tag.complete = true;
      return tag;
    }
    TagAttribute a;
    a.begin = p;
    // A name stops at "/" only when ">" follows. So "a/b" stays one name, while "x/>" ends the
    // name at x.
    while (p < html.size() && !IsSpace(html[p]) && html[p] != '>' && html[p] != '=' &&
           !(html[p] == '/' && p + 1 < html.size() && html[p + 1] == '>')) {
      a.name.push_back(Lower(html[p]));
      ++p;
    }
    if (a.name.empty()) {  // a stray "=": skip it
      ++p;
      continue;
    }
    // The "=" may have blanks around it. q only looks ahead, so an attribute without a value
    // leaves p at the end of its name.
    size_t q = p;
    while (q < html.size() && IsSpace(html[q])) ++q;
    if (q < html.size() && html[q] == '=') {
      ++q;
      while (q < html.size() && IsSpace(html[q])) ++q;
      a.has_value = true;
      if (q < html.size() && (html[q] == '"' || html[q] == '\'')) {
        const char quote = html[q];
        // A quoted value may hold ">" and blanks; it ends only at the same quotation mark it
        // opened with.
        const size_t close = html.find(quote, q + 1);
        if (close == std::string_view::npos) {  // unterminated: the tag runs to the end
          // The tag is returned with complete still false, so the scan stops after visiting it.
          a.value_begin = q + 1;
          a.value_end = html.size();
          a.value = html.substr(a.value_begin);
          a.end = html.size();
          tag.attributes.push_back(std::move(a));
          tag.end = html.size();
          return tag;
        }
        a.value_begin = q + 1;
        a.value_end = close;
        p = close + 1;
      } else {
        a.value_begin = q;
        while (q < html.size() && !IsSpace(html[q]) && html[q] != '>') ++q;
        a.value_end = q;
        p = q;
      }
      a.value = html.substr(a.value_begin, a.value_end - a.value_begin);
    }
    a.end = p;
    tag.attributes.push_back(std::move(a));
  }
  // The text ended before any ">", so the tag is incomplete and spans to the end.
  tag.end = html.size();
  return tag;
}

}  // namespace

void ScanStartTags(std::string_view html, const std::function<bool(const StartTag&)>& visit) {
  size_t i = 0;
  while (i < html.size()) {
    const size_t lt = html.find('<', i);
    // A "<" that is the text's last character cannot open a tag.
    if (lt == std::string_view::npos || lt + 1 >= html.size()) return;
    if (html.compare(lt, 4, "<!--") == 0) {
      const size_t close = html.find("-->", lt + 4);
      // An unclosed comment hides the rest of the text, so the scan ends.
      if (close == std::string_view::npos) return;
      i = close + 3;
      continue;
    }
    // End tags, "<!DOCTYPE", processing instructions and a bare "<" are passed over one character
    // at a time.
    if (!IsLetter(html[lt + 1])) {
      i = lt + 1;
      continue;
    }
    StartTag tag = ReadTag(html, lt);
    // An incomplete tag is still visited, and it then ends the scan because its end is the end of
    // the text.
    if (!visit(tag) || !tag.complete) return;
    i = tag.end;
    // The text of a script or style element is not markup.
    if (tag.name == "script" || tag.name == "style") {
      const std::string close = "</" + tag.name;
      const size_t at = FindNoCase(html, close, i);
      if (at == std::string_view::npos) return;
      // The scan resumes at "</script" or "</style"; the "/" there makes it skipped as not a start
      // tag. A missing end tag ends the scan.
      i = at;
    }
  }
}

bool FindStartTag(std::string_view html, std::string_view name, StartTag* tag) {
  bool found = false;
  ScanStartTags(html, [&](const StartTag& t) {
    // Names are compared exactly, so name must be given in lower case. *tag is left unchanged when
    // nothing matches.
    if (t.name != name) return true;
    *tag = t;
    found = true;
    return false;
  });
  return found;
}

}  // namespace core::web
