// file_mode.cc
//
// Permission bits of new files.

#include "core/platform/file_mode.h"

#include <sys/stat.h>

#include "core/platform/file_faults.h"

namespace core::platform {

FileMode FileMode::Exactly(mode_t bits) {
  FileMode mode;
  mode.exact_ = true;
  // Masking with 07777 drops the file-type bits, so a whole st_mode can be passed in and only
  // permission, setuid, setgid and sticky bits remain.
  mode.bits_ = bits & 07777;
  return mode;
}

FileMode FileMode::Like(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Exactly(0600);
  // Only read and write bits are copied: a database with mode 0750 gives 0640, with execute bits
  // dropped.
  return Exactly(st.st_mode & 0666);
}

FileMode FileMode::KeptFrom(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return FileMode();
  return Exactly(st.st_mode & 0777);
}

bool FileMode::ApplyTo(int fd, const std::string& path) const {
  // The default mode makes no call and counts as success.
  return !exact_ || ChmodFd(fd, bits_, path) == 0;
}

}  // namespace core::platform
