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
#include <cstring>

#include "core/platform/file_faults.h"
#include "core/platform/folders.h"

namespace core::platform {

namespace {

// why is optional; callers passing nullptr get only the boolean result.
void Say(std::string* why, const char* text) {
  if (why != nullptr) *why = text;
}

// text followed by the system's reason for the failed call.
void SayErrno(std::string* why, const char* text, int error) {
  if (why != nullptr) *why = std::string(text) + " (" + std::strerror(error) + ")";
}

}  // namespace

std::string RuntimeFolderPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An unset or relative XDG_RUNTIME_DIR is not used; with uid 1000 the fallback is
  // "/tmp/quillvane-1000".
  if (runtime == nullptr || runtime[0] != '/') {
    return "/tmp/quillvane-" + std::to_string(::getuid());
  }
  std::string dir = runtime;
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  // Example: "/run/user/1000/" gives "/run/user/1000/quillvane" once the trailing slashes are
  // stripped.
  return dir + "/quillvane";
}

std::string TempFolderPath() {
  const char* override_dir = std::getenv("QV_TEMP_DIR");
  if (override_dir == nullptr || override_dir[0] == '\0') return RuntimeFolderPath();
  // Trailing slashes are stripped, but one character is kept, so "///" becomes "/" rather than
  // empty.
  std::string dir = override_dir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool PreparePrivateFolder(const std::string& folder, std::string* why) {
  if (folder.empty()) {
    Say(why, "no folder");
    return false;
  }
  size_t slash = folder.find_last_of('/');
  // For "/x" the last slash is at 0 and the parent is the root, so no parent is created.
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash), 0700)) {
    SayErrno(why, "cannot create the parent folder", errno);
    return false;
  }
  // An existing folder is not an error here; the checks below decide whether it may be used.
  if (!MakeFolder(folder, 0700) && errno != EEXIST) {
    SayErrno(why, "cannot create the folder", errno);
    return false;
  }
  // O_NOFOLLOW makes open fail with ELOOP when the last path part is a symbolic link, and
  // O_DIRECTORY fails with ENOTDIR on a file; fstat then checks the very object opened rather than
  // looking the path up again.
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENOTDIR) {
      Say(why, "not a real folder (symbolic link or file)");
    } else {
      SayErrno(why, "cannot open the folder", errno);
    }
    return false;
  }
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!ok || !S_ISDIR(st.st_mode)) {
    Say(why, "not a folder");
    return false;
  }
  // Compared with the effective user id, the one that owns folders this process creates.
  if (st.st_uid != ::geteuid()) {
    Say(why, "owned by another user");
    return false;
  }
  // Any group or other permission bit refuses the folder: mode 0750 masks to 0050 and is refused,
  // not changed.
  if ((st.st_mode & 077) != 0) {
    Say(why, "open to other users");
    return false;
  }
  return true;
}

std::string PrivateTempFolder() {
  std::string folder = TempFolderPath();
  // The reason for a refusal is dropped here; the caller only sees an empty result.
  if (!PreparePrivateFolder(folder)) return "";
  return folder + "/";
}

std::string PrivateRuntimeFolder(std::string* why) {
  const std::string folder = RuntimeFolderPath();
  std::string check;
  // Returned without a trailing "/", unlike PrivateTempFolder.
  if (PreparePrivateFolder(folder, &check)) return folder;
  if (why != nullptr) *why = "Cannot use the folder '" + folder + "': " + check;
  return "";
}

}  // namespace core::platform
