// temp_folder.cc
//
// Creates and vets the per-user temporary folder. The checks use an
// O_NOFOLLOW descriptor so a symbolic link swapped in is never followed.

#include "core/platform/temp_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/platform/folders.h"

namespace core::platform {

namespace {

void Say(std::string* why, const char* text) {
  if (why != nullptr) *why = text;
}

}  // namespace

std::string TempFolderPath() {
  const char* override_dir = std::getenv("QV_TEMP_DIR");
  std::string dir;
  if (override_dir != nullptr && override_dir[0] != '\0') {
    dir = override_dir;
  } else {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
      dir = std::string(runtime) + "/quillvane";
    } else {
      dir = "/tmp/quillvane-" + std::to_string(::getuid());
    }
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool PreparePrivateFolder(const std::string& folder, std::string* why) {
  if (folder.empty()) {
    Say(why, "no folder");
    return false;
  }
  size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash), 0700)) {
    Say(why, "cannot create the parent folder");
    return false;
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    Say(why, "cannot create the folder");
    return false;
  }
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    Say(why, errno == ELOOP || errno == ENOTDIR ? "not a real folder (symbolic link or file)"
                                                 : "cannot open the folder");
    return false;
  }
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!ok || !S_ISDIR(st.st_mode)) {
    Say(why, "not a folder");
    return false;
  }
  if (st.st_uid != ::geteuid()) {
    Say(why, "owned by another user");
    return false;
  }
  if ((st.st_mode & 077) != 0) {
    Say(why, "open to other users");
    return false;
  }
  return true;
}

std::string PrivateTempFolder() {
  std::string folder = TempFolderPath();
  if (!PreparePrivateFolder(folder)) return "";
  return folder + "/";
}

}  // namespace core::platform
