// html_resource_refs.cc
//
// Attribute scanning for the local resources of a page.

#include "core/util/html_resource_refs.h"

#include "core/util/text_utils.h"

namespace core::util {

namespace {

// Only these five ASCII white space characters end an unquoted value.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The attribute value starting at i (just after "="). An unquoted value
// that holds "=" can never be kept, so its scan stops there and it comes back
// as "=" alone; this keeps pages full of "src=src=..." linear to scan.
std::string_view AttributeValue(std::string_view text, size_t i) {
  // A value expected at the very end of the text (for example a trailing "src=") comes back empty.
  if (i >= text.size()) return {};
  char q = text[i];
  if (q == '"' || q == '\'') {
    size_t close = text.find(q, i + 1);
    // An unclosed quote runs the value to the end of the text.
    if (close == std::string_view::npos) close = text.size();
    return text.substr(i + 1, close - i - 1);
  }
  size_t end = i;
  while (end < text.size() && text[end] != '>' && !IsSpace(text[end])) {
    if (text[end] == '=') return "=";
    ++end;
  }
  return text.substr(i, end - i);
}

class RefList {
 public:
  // Trims raw again, then keeps the value only if it is longer than min_length_exclusive, holds no
  // "=", and is not a web address. Duplicates are found by a linear scan that ignores letter case.
  void Add(std::string_view raw, size_t min_length_exclusive) {
    std::string value = TrimBlanks(raw);
    if (value.size() <= min_length_exclusive) return;
    if (value.find('=') != std::string::npos) return;
    std::string lower = ToLowerAscii(value);
    if (lower.find("://") != std::string::npos && lower.compare(0, 5, "file:") != 0) return;
    for (const std::string& known : refs_) {
      if (EqualsNoCase(known, value)) return;
    }
    refs_.push_back(std::move(value));
  }
  // Moves the list out, so the RefList is left empty.
  std::vector<std::string> Take() { return std::move(refs_); }

 private:
  std::vector<std::string> refs_;
};

}  // namespace

std::vector<std::string> HtmlResourceRefs(std::string_view html) {
  const std::string lower = ToLowerAscii(html);
  // Positions found in low are used to cut from html, which relies on lowering keeping every byte
  // at its place.
  const std::string_view low(lower);
  RefList refs;

  constexpr std::string_view kBackground = "background=";
  for (size_t at = low.find(kBackground); at != std::string_view::npos;
       at = low.find(kBackground, at + 1)) {
    refs.Add(AttributeValue(html, at + kBackground.size()), 3);
  }

  size_t css_url = low.find(".css)");
  if (css_url != std::string_view::npos) {
    size_t open = low.rfind('(', css_url);
    // The length css_url + 4 - open - 1 ends right after ".css". For "url(a.css)", open = 3 and
    // css_url = 5, giving substr(4, 5) = "a.css".
    if (open != std::string_view::npos) refs.Add(html.substr(open + 1, css_url + 4 - open - 1), 3);
  }

  size_t dq = low.find(".css\"");
  size_t sq = low.find(".css'");
  // npos is the largest size_t, so min picks whichever quote form comes first, or npos when
  // neither is found.
  size_t css_quoted = std::min(dq, sq);
  if (css_quoted != std::string_view::npos) {
    char quote = low[css_quoted + 4];
    // Searches back for the same quote character as the one after ".css". For `href="s.css"`,
    // css_quoted = 7 and open = 5, giving substr(6, 5) = "s.css". At position 0 there is nothing
    // to search.
    size_t open = css_quoted == 0 ? std::string_view::npos : low.rfind(quote, css_quoted - 1);
    if (open != std::string_view::npos) {
      refs.Add(html.substr(open + 1, css_quoted + 4 - open - 1), 3);
    }
  }

  constexpr std::string_view kSrc = "src=";
  for (size_t at = low.find(kSrc); at != std::string_view::npos; at = low.find(kSrc, at + 1)) {
    std::string_view value = AttributeValue(html, at + kSrc.size());
    // An unquoted value holding "=" comes back as "=" and is skipped here. A quoted one would also
    // be rejected by Add.
    if (value.find('=') != std::string_view::npos) continue;
    if (ToLowerAscii(value).find(".php") != std::string::npos) continue;
    // src values must be longer than 5 characters, where background and style sheet values need
    // only more than 3.
    refs.Add(value, 5);
  }
  return refs.Take();
}

}  // namespace core::util
