// search_history.cc
//
// Reading and writing "search.log".

#include "core/search/search_history.h"

#include <algorithm>

#include "core/platform/atomic_file.h"

namespace core::search {

namespace {

std::string OneLine(std::string_view text) {
  std::string line(text);
  // Line breaks become blanks so one text stays one line of the file and reads back as one entry.
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return line;
}

}  // namespace

std::vector<std::string> ReadSearchHistory(const std::string& path) {
  std::vector<std::string> history;
  std::string bytes;
  if (!platform::ReadWholeFile(path, &bytes)) return history;
  size_t start = 0;
  // Reading stops after kSearchHistoryLength entries; later lines are never looked at.
  while (start < bytes.size() && history.size() < kSearchHistoryLength) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    // A trailing CR is dropped, so a file with CRLF endings reads the same as one with LF endings.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) history.emplace_back(line);
    start = end + 1;
  }
  return history;
}

std::vector<std::string> WithSearchText(std::vector<std::string> history, std::string_view text) {
  const std::string line = OneLine(text);
  // Every earlier copy of the text is removed before it is put first, so the history holds it only
  // once.
  history.erase(std::remove(history.begin(), history.end(), line), history.end());
  history.insert(history.begin(), line);
  if (history.size() > kSearchHistoryLength) history.resize(kSearchHistoryLength);
  return history;
}

Status WriteSearchHistory(const std::string& path, const std::vector<std::string>& history) {
  std::string bytes;
  // Each entry ends with LF, the separator ReadSearchHistory splits on.
  for (const std::string& line : history) bytes += line + "\n";
  return platform::ReplaceFileAtomically(path, bytes);
}

}  // namespace core::search
