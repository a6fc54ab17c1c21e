// contained_path.cc
//
// IsInsideFolder: both sides through weakly_canonical (links of the
// existing prefix followed, the rest folded), then a segment-wise prefix
// comparison so "/a/bc" is not inside "/a/b".

#include "core/platform/contained_path.h"

#include <filesystem>
#include <system_error>

namespace core::platform {

namespace fs = std::filesystem;

namespace {

bool Resolve(std::string_view text, fs::path* resolved) {
  if (text.empty()) return false;
  const fs::path path{std::string(text)};
  if (!path.is_absolute()) return false;
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(path, error);
  if (error) return false;
  // weakly_canonical keeps a trailing separator as an empty last segment.
  if (!canonical.has_filename() && canonical.has_parent_path() &&
      canonical != canonical.root_path()) {
    canonical = canonical.parent_path();
  }
  *resolved = canonical;
  return true;
}

}  // namespace

bool IsInsideFolder(std::string_view path, std::string_view folder) {
  fs::path resolved_path;
  fs::path resolved_folder;
  if (!Resolve(path, &resolved_path) || !Resolve(folder, &resolved_folder)) return false;
  auto p = resolved_path.begin();
  for (auto f = resolved_folder.begin(); f != resolved_folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator of the folder
    if (p == resolved_path.end() || *p != *f) return false;
  }
  return true;
}

}  // namespace core::platform
