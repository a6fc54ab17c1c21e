// recent_files.cc
//
// The recent-files list in the registry.

#include "core/util/recent_files.h"

#include "core/platform/atomic_file.h"
#include "core/platform/registry.h"
#include "core/util/settings_keys.h"
#include "core/util/text_utils.h"

namespace core::util {

namespace {

// A missing key, a missing value or a non-string value leaves "" in that place, so the result
// always has kRecentFileCount entries.
std::vector<std::string> ReadPlaces(const platform::RegistryImage& image) {
  std::vector<std::string> places(kRecentFileCount);
  const platform::RegistryKey* key = image.FindKey(kRecentFileKey);
  for (int i = 0; key != nullptr && i < kRecentFileCount; ++i) {
    const platform::RegistryValue* v = key->FindValue(std::to_string(i));
    if (v != nullptr && v->type == platform::ValueType::kString) places[i] = v->bytes;
  }
  return places;
}

// All ten values are written. Places past the end of entries get "", which overwrites stale
// values, and entries beyond the tenth are never written, which is how the eleventh drops off.
void WritePlaces(const std::vector<std::string>& entries, platform::RegistryImage* image) {
  platform::RegistryKey& key = image->FindOrAddKey(kRecentFileKey);
  for (int i = 0; i < kRecentFileCount; ++i) {
    platform::RegistryValue v;
    v.name = std::to_string(i);
    v.type = platform::ValueType::kString;
    v.bytes = i < static_cast<int>(entries.size()) ? entries[i] : std::string();
    key.SetValue(std::move(v));
  }
}

std::vector<std::string> NonBlank(const std::vector<std::string>& places) {
  std::vector<std::string> out;
  for (const std::string& p : places) {
    // The blank test uses a trimmed copy but keeps the string as stored; an all-blank value counts
    // as a free place.
    if (!TrimBlanks(p).empty()) out.push_back(p);
  }
  return out;
}

}  // namespace

std::vector<std::string> RecentFiles() { return ReadPlaces(platform::Registry().Load()); }

std::string RecentFile(int place) {
  if (place < 0 || place >= kRecentFileCount) return "";
  return RecentFiles()[place];
}

bool AddRecentFile(const std::string& path) {
  // The existence check runs before, and outside, the registry update.
  if (!platform::FileExists(path)) return false;
  return platform::Registry().Update([&](platform::RegistryImage* image) {
    // The list is rebuilt from the image handed to the callback rather than from an earlier read.
    // For example, places "b", "a", "", "c" plus adding "a" give "a", "b", "c" and seven free
    // places.
    std::vector<std::string> entries = {path};
    for (const std::string& e : NonBlank(ReadPlaces(*image))) {
      if (e != path) entries.push_back(e);
    }
    WritePlaces(entries, image);
    return true;
  });
}

bool RemoveRecentFile(const std::string& path) {
  return platform::Registry().Update([&](platform::RegistryImage* image) {
    std::vector<std::string> entries;
    // Entries are compared byte for byte. Removing a path that is not listed still rewrites all
    // ten values, moving free places to the end.
    for (const std::string& e : NonBlank(ReadPlaces(*image))) {
      if (e != path) entries.push_back(e);
    }
    WritePlaces(entries, image);
    return true;
  });
}

bool ClearRecentFiles() {
  return platform::Registry().Update([](platform::RegistryImage* image) {
    // An empty list makes WritePlaces store "" in all ten places.
    WritePlaces({}, image);
    return true;
  });
}

}  // namespace core::util
