// search_history.h
//
// The texts searched before: the file "search.log" in the shared data
// folder, one text per line, newest first, at most kSearchHistoryLength
// lines. The search dialog offers them; a search moves its text to the top.
//
// Thread safety: none; one search dialog writes at a time.

#ifndef QV_CORE_SEARCH_SEARCH_HISTORY_H_
#define QV_CORE_SEARCH_SEARCH_HISTORY_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/base/status.h"

namespace core::search {

inline constexpr char kSearchHistoryFile[] = "search.log";
inline constexpr size_t kSearchHistoryLength = 20;

// The texts of the history file, newest first (empty lines skipped, at
// most kSearchHistoryLength). A missing file is an empty history.
std::vector<std::string> ReadSearchHistory(const std::string& path);

// history with text at the top: an earlier entry of the same text moves
// up, the oldest entries beyond the limit are dropped. Line breaks in text
// become blanks.
std::vector<std::string> WithSearchText(std::vector<std::string> history, std::string_view text);

// Writes the history file (replacing it atomically).
[[nodiscard]] Status WriteSearchHistory(const std::string& path,
                                        const std::vector<std::string>& history);

}  // namespace core::search

#endif  // QV_CORE_SEARCH_SEARCH_HISTORY_H_
