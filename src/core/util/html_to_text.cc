// html_to_text.cc
//
// The token rewriter described in the header.

#include "core/util/html_to_text.h"

#include "core/util/text_utils.h"

namespace core::util {

namespace {

constexpr std::string_view kMiddleDot = "\xC2\xB7";           // U+00B7
constexpr std::string_view kLeftTitleMark = "\xE3\x80\x8A";   // U+300A
constexpr std::string_view kRightTitleMark = "\xE3\x80\x8B";  // U+300B

// A lone CR, a lone LF and a CR LF pair each become exactly one CR LF. The reserve adds room for
// that growth.
std::string NormalizeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The end (exclusive) of the token that starts at i.
size_t TokenEnd(const std::string& text, size_t i) {
  const size_t n = text.size();
  char c = text[i];
  if (c == '&') {
    size_t j = i + 1;
    while (j < n) {
      char d = text[j];
      if (d == ';') return j + 1;
      // LF need not stop an entity: after normalization every LF follows a CR, which stops it
      // first. So "AT&T rocks" yields the token "&T".
      if (d == '\r' || d == ' ' || d == '&' || d == '<') return j;
      ++j;
    }
    return n;
  }
  if (c == '<') {
    // A "<" without a closing ">" makes the rest of the text one tag.
    size_t gt = text.find('>', i + 1);
    return gt == std::string::npos ? n : gt + 1;
  }
  // Here text[i] is neither "&" nor "<", so the run reaches the next one of them.
  size_t next = text.find_first_of("&<", i);
  return next == std::string::npos ? n : next;
}

std::string_view EntityText(std::string_view entity) {
  std::string lower = ToLowerAscii(entity);
  if (lower == "&nbsp;") return " ";
  if (lower == "&quot;") return "\"";
  if (lower == "&gt;") return ">";
  if (lower == "&lt;") return "<";
  if (lower == "&middot;") return kMiddleDot;
  if (lower == "&trade;") return " TM ";
  if (lower == "&copy;") return "(c)";
  // "&amp" without a semicolon arises when the token stops at a blank, as in "&amp x".
  if (lower == "&amp;" || lower == "&amp") return "&";
  return "";
}

bool Begins(std::string_view lower_tag, std::string_view prefix) {
  return lower_tag.substr(0, prefix.size()) == prefix;
}

// What a tag adds to the output; switches *pre.
std::string TagText(std::string_view lower, bool* pre) {
  // Exact comparisons use the whole lowered token, so any attribute or blank inside the tag makes
  // them fail.
  if (lower == "<br>") return "\r\n";
  if (Begins(lower, "<pre")) {
    *pre = true;
    return "\r\n";
  }
  // Must follow the "<pre" test, which would otherwise be taken as a paragraph.
  if (Begins(lower, "<p")) return "\r\n\r\n";
  if (Begins(lower, "<hr")) return "\r\n" + std::string(40, '_') + "\r\n";
  if (Begins(lower, "<ol") || Begins(lower, "<ul")) return "\r\n";
  if (Begins(lower, "<li")) return std::string(kMiddleDot);
  if (Begins(lower, "</li") || Begins(lower, "</tr")) return "\r\n";
  if (lower == "</td>") return "\t";
  if (lower == "<title>") return std::string(kLeftTitleMark);
  if (lower == "</title>") return std::string(kRightTitleMark) + "\r\n\r\n";
  if (lower == "</pre>") {
    *pre = false;
    return "";
  }
  if (Begins(lower, "<table")) return "\r\n";
  return "";
}

// From the end of a "<script" tag: the position of the "</script>" that
// ends the script (outside double quotes and comments), or the text's end.
size_t ScriptEnd(const std::string& text, size_t i) {
  const size_t n = text.size();
  bool quoted = false;
  while (i < n) {
    char c = text[i];
    // Every double quote toggles the state. Single-quoted strings are not tracked, so a "<!--" or
    // "</script>" inside them still counts.
    if (c == '"') {
      quoted = !quoted;
      ++i;
      continue;
    }
    if (!quoted && c == '<') {
      if (text.compare(i, 4, "<!--") == 0) {
        size_t close = text.find("-->", i + 4);
        i = close == std::string::npos ? n : close + 3;
        continue;
      }
      // The length check keeps substr from yielding fewer than 9 characters near the end.
      if (n - i >= 9 && EqualsNoCase(std::string_view(text).substr(i, 9), "</script>")) return i;
    }
    ++i;
  }
  return n;
}

// From the end of a "<style" tag: the position after the "</style>" token
// that ends the block, or the text's end.
size_t StyleEnd(const std::string& text, size_t i) {
  const size_t n = text.size();
  while (i < n) {
    // Walking by tokens means "</style>" is matched only as a whole tag token, not inside text or
    // an entity.
    size_t end = TokenEnd(text, i);
    bool closes = text[i] == '<' && EqualsNoCase(std::string_view(text).substr(i, end - i), "</style>");
    i = end;
    if (closes) break;
  }
  return i;
}

void AppendText(std::string_view token, bool pre, std::string* out) {
  if (pre) {
    out->append(token);
    return;
  }
  for (size_t i = 0; i < token.size(); ++i) {
    // Text is normalized, so every line break is a CR LF pair. Outside pre each pair is dropped,
    // and lines are joined with no blank.
    if (token[i] == '\r' && i + 1 < token.size() && token[i + 1] == '\n') {
      ++i;
      continue;
    }
    out->push_back(token[i]);
  }
}

}  // namespace

std::string HtmlToText(std::string_view html) {
  // The early return also leaves entities and line breaks exactly as given.
  if (html.find_first_of("<>") == std::string_view::npos) return std::string(html);
  const std::string text = NormalizeLineBreaks(html);
  const size_t n = text.size();
  std::string out;
  out.reserve(n / 2);
  bool pre = false;
  size_t i = 0;
  while (i < n) {
    size_t end = TokenEnd(text, i);
    std::string_view token = std::string_view(text).substr(i, end - i);
    char first = text[i];
    // i is advanced before the branches, so the style and script cases can move it further.
    i = end;
    if (first == '&') {
      out.append(EntityText(token));
    } else if (first == '<') {
      std::string lower = ToLowerAscii(token);
      if (Begins(lower, "<style")) {
        // StyleEnd starts just past the "<style...>" tag and returns the position after
        // "</style>".
        i = StyleEnd(text, i);
      } else if (Begins(lower, "<script")) {
        i = ScriptEnd(text, i);
      } else {
        out += TagText(lower, &pre);
      }
    } else {
      AppendText(token, pre, &out);
    }
  }
  return out;
}

}  // namespace core::util
