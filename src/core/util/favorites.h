// favorites.h
//
// The favourite databases: a list of database paths the user opens often,
// kept between sessions as the string values "0", "1", ... of
// "Software\Quillvane\Favorites" (no gaps; the first missing number ends
// the list). Every change reads the list, changes it and writes it back.
//
// Thread safety: safe from any thread and process; each change is one
// atomic registry update.

#ifndef QV_CORE_UTIL_FAVORITES_H_
#define QV_CORE_UTIL_FAVORITES_H_

#include <string>
#include <vector>

namespace core::util {

inline constexpr char kFavoritesKey[] = "Software\\Quillvane\\Favorites";

// The stored list, in the user's order.
std::vector<std::string> Favorites();

// Replaces the stored list (empty entries are dropped).
bool SetFavorites(const std::vector<std::string>& paths);

// Appends to *list every path that names an existing regular file and is
// not in the list yet; returns how many were appended.
int AppendFavorites(std::vector<std::string>* list, const std::vector<std::string>& paths);

}  // namespace core::util

#endif  // QV_CORE_UTIL_FAVORITES_H_
