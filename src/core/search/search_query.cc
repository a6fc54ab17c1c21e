// search_query.cc
//
// Parsing a search query and matching texts against it.

#include "core/search/search_query.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/util/text_utils.h"

namespace core::search {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A byte that belongs to a word for the whole-word test.
bool IsWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Only ASCII letters and bytes from 0x80 belong to a word; digits and punctuation end one, so
  // with whole-word on, "cat" stands alone in "cat9".
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
}

// The first place op stands as a word of its own in text, or npos.
size_t FindOperator(std::string_view text, std::string_view op) {
  // The operator must be bounded by blanks or the text's ends and is case-sensitive, so the "AND"
  // inside "ANDES" and the word "and" are not operators.
  for (size_t at = text.find(op); at != std::string_view::npos; at = text.find(op, at + 1)) {
    const bool open_before = at == 0 || IsBlank(text[at - 1]);
    const size_t end = at + op.size();
    const bool open_after = end == text.size() || IsBlank(text[end]);
    if (open_before && open_after) return at;
  }
  return std::string_view::npos;
}

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view TrimStart(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

// Only A to Z are lowered; every other byte maps to itself.
constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> table{};
  for (int i = 0; i < 256; ++i) {
    table[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + ('a' - 'A') : i);
  }
  return table;
}
constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

// find() without case for a folded needle: the first byte is looked for
// in both cases with memchr-like scanning, the rest compared through the
// fold table. No copy of the text is made.
size_t FindFolded(std::string_view text, std::string_view needle, size_t from) {
  // The needle must already be folded; Matcher lowers its terms when match_case is off.
  if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
  const auto first = static_cast<unsigned char>(needle[0]);
  const bool letter = first >= 'a' && first <= 'z';
  const char upper = static_cast<char>(letter ? first - ('a' - 'A') : first);
  // last is the final position where the needle still fits, which bounds each memchr to last - i +
  // 1 bytes.
  const size_t last = text.size() - needle.size();
  for (size_t i = from; i <= last;) {
    // Jump to the next place where the first byte matches.
    const char* p = static_cast<const char*>(std::memchr(text.data() + i, needle[0], last - i + 1));
    size_t next = p ? static_cast<size_t>(p - text.data()) : std::string_view::npos;
    // For a letter both cases of the first byte are searched and the nearer kept. For example,
    // "cat" in "xCat" finds no 'c' but 'C' at 1, then 'a' and 't' compare folded, giving 1.
    if (letter) {
      const char* q = static_cast<const char*>(std::memchr(text.data() + i, upper, last - i + 1));
      if (q) next = std::min(next, static_cast<size_t>(q - text.data()));
    }
    if (next == std::string_view::npos) return next;
    size_t k = 1;
    while (k < needle.size() &&
           kFold[static_cast<unsigned char>(text[next + k])] == static_cast<unsigned char>(needle[k])) {
      ++k;
    }
    if (k == needle.size()) return next;
    // On a mismatch the scan resumes one byte past that candidate.
    i = next + 1;
  }
  return std::string_view::npos;
}

}  // namespace

Query ParseQuery(std::string_view text, bool boolean) {
  Query query;
  query.text = std::string(text);
  if (!boolean) return query;
  static constexpr struct {
    std::string_view word;
    QueryMode mode;
  } kOperators[] = {{"AND", QueryMode::kAnd}, {"NOT", QueryMode::kNot}, {"OR", QueryMode::kOr}};
  // Operators are tried in the order AND, NOT, OR, and the first kind found wins wherever it
  // stands. For example, "a OR b AND c" splits at AND into "a OR b" and "c", and the sides are not
  // parsed further.
  for (const auto& op : kOperators) {
    const size_t at = FindOperator(text, op.word);
    if (at == std::string_view::npos) continue;
    query.mode = op.mode;
    query.left = std::string(TrimEnd(text.substr(0, at)));
    query.right = std::string(TrimStart(text.substr(at + op.word.size())));
    break;
  }
  return query;
}

Matcher::Matcher(Query query, MatchOptions options)
    : query_(std::move(query)), options_(options) {
  auto prepare = [this](const std::string& term) {
    // Terms are lowered only when case is ignored, giving the folded form FindFolded needs.
    return options_.match_case ? term : util::ToLowerAscii(term);
  };
  text_ = prepare(query_.text);
  left_ = prepare(query_.left);
  right_ = prepare(query_.right);
}

bool Matcher::Occurs(const std::string& term, std::string_view text) const {
  // An empty term never occurs, so a query like "AND b" with an empty left side fails in AND and
  // NOT modes, and in OR mode rests on the right term alone.
  if (term.empty() || text.empty()) return false;
  auto find = [&](size_t from) {
    return options_.match_case ? text.find(term, from) : FindFolded(text, term, from);
  };
  // When the whole-word test fails, the search goes on one byte later: "cat" in "concat cat" fails
  // at 3 and succeeds at 7.
  for (size_t at = find(0); at != std::string_view::npos; at = find(at + 1)) {
    if (!options_.whole_word) return true;
    const size_t end = at + term.size();
    const bool starts_word = at == 0 || !IsWordByte(text[at - 1]);
    const bool ends_word = end == text.size() || !IsWordByte(text[end]);
    if (starts_word && ends_word) return true;
  }
  return false;
}

bool Matcher::Matches(std::string_view text) const {
  if (text.empty()) return false;
  switch (query_.mode) {
    case QueryMode::kPlain:
      return Occurs(text_, text);
    case QueryMode::kAnd:
      return Occurs(left_, text) && Occurs(right_, text);
    case QueryMode::kNot:
      // A hit needs the left term present and the right term absent.
      return Occurs(left_, text) && !Occurs(right_, text);
    case QueryMode::kOr:
      return Occurs(left_, text) || Occurs(right_, text);
  }
  return false;
}

}  // namespace core::search
