// recent_files.h
//
// The recent-files list: ten places kept as the string values "0" (newest)
// to "9" of "Software\Quillvane\RecentFile"; an empty value is a free place.
// Every change reads the list, changes it and writes all ten values back.
//
// Thread safety: safe from any thread and process; each change is one
// atomic registry update.

#ifndef QV_CORE_UTIL_RECENT_FILES_H_
#define QV_CORE_UTIL_RECENT_FILES_H_

#include <string>
#include <vector>

namespace core::util {

inline constexpr int kRecentFileCount = 10;

// The ten places, newest first ("" for a free place).
std::vector<std::string> RecentFiles();

// The path in one place (0-9); empty for a free place or another number.
std::string RecentFile(int place);

// Puts path first: the other non-blank entries keep their order (an entry
// equal to path is moved, not repeated), free places go to the end and the
// eleventh entry drops off. Does nothing (false) for a path that does not
// name an existing file.
bool AddRecentFile(const std::string& path);

// Removes every entry equal to path; the others keep their order and the
// freed places go to the end.
bool RemoveRecentFile(const std::string& path);

// Empties all ten places.
bool ClearRecentFiles();

}  // namespace core::util

#endif  // QV_CORE_UTIL_RECENT_FILES_H_
