// folders.h
//
// Creating folder chains.
//
// Thread safety: stateless; safe from any thread.

#ifndef QV_CORE_PLATFORM_FOLDERS_H_
#define QV_CORE_PLATFORM_FOLDERS_H_

#include <sys/types.h>

#include <string>

namespace core::platform {

// Creates path and every missing parent folder with the given mode (folders
// that exist keep theirs). True when path is a folder afterwards.
bool MakeFolders(const std::string& path, mode_t mode = 0755);

}  // namespace core::platform

#endif  // QV_CORE_PLATFORM_FOLDERS_H_
