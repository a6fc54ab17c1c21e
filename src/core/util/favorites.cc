// favorites.cc
//
// The favourite databases in the registry.

#include "core/util/favorites.h"

#include <algorithm>

#include "core/platform/atomic_file.h"
#include "core/platform/registry.h"

namespace core::util {

namespace {

// Reads the values named "0", "1", "2" and so on in turn and stops at the first number that is
// missing or is not a string, so entries after a gap are never read. A missing key gives an empty
// list.
std::vector<std::string> ReadList(const platform::RegistryImage& image) {
  std::vector<std::string> list;
  const platform::RegistryKey* key = image.FindKey(kFavoritesKey);
  if (key == nullptr) return list;
  for (size_t i = 0;; ++i) {
    const platform::RegistryValue* v = key->FindValue(std::to_string(i));
    if (v == nullptr || v->type != platform::ValueType::kString) break;
    list.push_back(v->bytes);
  }
  return list;
}

}  // namespace

std::vector<std::string> Favorites() { return ReadList(platform::Registry().Load()); }

bool SetFavorites(const std::vector<std::string>& paths) {
  return platform::Registry().Update([&](platform::RegistryImage* image) {
    platform::RegistryKey& key = image->FindOrAddKey(kFavoritesKey);
    // Every old value is removed before writing, so a shorter list leaves no stale entries behind.
    // Going from five entries to two must drop "2" to "4", or the next read would still find them.
    key.values.clear();
    size_t n = 0;
    for (const std::string& path : paths) {
      if (path.empty()) continue;
      platform::RegistryValue v;
      // n counts only the kept paths, so dropping empty entries leaves no gap. For example {"a",
      // "", "b"} is stored as "0"=a and "1"=b.
      v.name = std::to_string(n++);
      v.type = platform::ValueType::kString;
      v.bytes = path;
      key.SetValue(std::move(v));
    }
    return true;
  });
}

// Changes only *list and never the registry. Paths are compared byte for byte. Each path is pushed
// before the next one is checked, so a path repeated within paths is appended once.
int AppendFavorites(std::vector<std::string>* list, const std::vector<std::string>& paths) {
  int added = 0;
  for (const std::string& path : paths) {
    if (!platform::FileExists(path) || std::find(list->begin(), list->end(), path) != list->end()) {
      continue;
    }
    list->push_back(path);
    ++added;
  }
  return added;
}

}  // namespace core::util
