// folders.cc
//
// mkdir -p.

#include "core/platform/folders.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/platform/file_faults.h"

namespace core::platform {

// Recurses from the end of the path back to the first folder that exists. That folder ends the
// recursion and decides the answer: a file there gives false. Each missing parent is made before
// its child.
bool MakeFolders(const std::string& path, mode_t mode) {
  if (path.empty()) return false;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  size_t slash = trimmed.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (!MakeFolders(trimmed.substr(0, slash), mode)) return false;
  }
  // An EEXIST failure is accepted, because something may create the folder between the stat and
  // this call. The final stat decides whether a folder is really there.
  if (!MakeFolder(trimmed, mode) && errno != EEXIST) return false;
  return ::stat(trimmed.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace core::platform
