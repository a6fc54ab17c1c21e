// contained_path.h
//
// Whether a path lies inside a folder once both are resolved: "." and ".."
// segments are folded and symbolic links of the parts that exist are
// followed, so "folder/../x" and a link inside the folder pointing out of
// it are both outside. The folder itself counts as inside. A relative path
// or folder, or an empty one, is never inside (there is nothing to anchor
// it to).
//
// Used to decide which local files a stored web page may reach: only those
// in the item's working folder.
//
// Thread safety: stateless (reads the file system).

#ifndef QV_CORE_PLATFORM_CONTAINED_PATH_H_
#define QV_CORE_PLATFORM_CONTAINED_PATH_H_

#include <string_view>

namespace core::platform {

bool IsInsideFolder(std::string_view path, std::string_view folder);

}  // namespace core::platform

#endif  // QV_CORE_PLATFORM_CONTAINED_PATH_H_
