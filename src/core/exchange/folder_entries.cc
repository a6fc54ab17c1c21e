// folder_entries.cc
//
// Listing one folder for the imports.

#include "core/exchange/folder_entries.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace core::exchange {

namespace fs = std::filesystem;

FolderEntries ListFolder(const std::string& folder) {
  FolderEntries entries;
  std::error_code ec;
  // The error_code forms keep the loop from throwing. An error when opening or advancing ends the
  // listing with what was gathered so far, sorted.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    // is_directory follows links, so the is_symlink test drops linked folders. is_regular_file
    // also follows links, so links to files are listed.
    if (it->is_directory(type_ec) && !it->is_symlink(type_ec)) {
      entries.folders.push_back(it->path().string());
    } else if (it->is_regular_file(type_ec)) {
      entries.files.push_back(it->path().string());
    }
  }
  std::sort(entries.files.begin(), entries.files.end());
  std::sort(entries.folders.begin(), entries.folders.end());
  return entries;
}

}  // namespace core::exchange
