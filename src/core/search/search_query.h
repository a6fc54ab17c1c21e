// search_query.h
//
// The text a search looks for, and the test of one text against it.
//
// A query is plain ("report") or, with boolean search on, one operator
// between two terms: "a AND b" (both occur), "a NOT b" (the first occurs,
// the second does not), "a OR b" (either occurs). The operators are the
// upper-case words AND, NOT and OR, tried in that order; the first one found
// as a word of its own (blanks, or the start or end of the text, on both
// sides) is used, at its first such place. "ANDROID" is therefore a plain
// query even with boolean search on.
//
// Matching: without match case, ASCII letters are compared without case
// (other bytes exactly). With whole word, a term counts only where it
// stands as a word: the bytes before and after it are not letters (ASCII
// letters, or bytes of a non-ASCII UTF-8 character). Every place the term
// occurs is examined, so "cat" is a whole word in "concatenate and cat".
// An empty term never occurs; an empty text never matches.
//
// Thread safety: a Matcher is immutable once made; Matches may be called
// concurrently.

#ifndef QV_CORE_SEARCH_SEARCH_QUERY_H_
#define QV_CORE_SEARCH_SEARCH_QUERY_H_

#include <string>
#include <string_view>

namespace core::search {

enum class QueryMode { kPlain = 0, kAnd = 1, kNot = 2, kOr = 3 };

struct Query {
  std::string text;   // what the user typed
  QueryMode mode = QueryMode::kPlain;
  std::string left;   // the terms of a boolean query
  std::string right;
};

// The query for text; boolean parsing only when boolean is true. The left
// term loses its trailing blanks, the right term its leading ones.
Query ParseQuery(std::string_view text, bool boolean);

struct MatchOptions {
  bool match_case = false;
  bool whole_word = false;
};

class Matcher {
 public:
  Matcher(Query query, MatchOptions options);

  // True when text satisfies the query.
  bool Matches(std::string_view text) const;

  const Query& query() const { return query_; }

 private:
  // True when term (already folded when case is ignored) occurs in text.
  bool Occurs(const std::string& term, std::string_view text) const;

  Query query_;
  MatchOptions options_;
  std::string text_, left_, right_;  // the terms, folded when case is ignored
};

}  // namespace core::search

#endif  // QV_CORE_SEARCH_SEARCH_QUERY_H_
