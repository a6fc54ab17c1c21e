// exclusive_file.cc
//
// POSIX implementation of a file held without sharing, through flock().

#include "core/platform/exclusive_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/platform/file_faults.h"

namespace core::platform {

ExclusiveFile::~ExclusiveFile() { Close(); }

bool ExclusiveFile::Open(const std::string& path, Mode mode, const FileMode& new_mode) {
  Close();
  last_error_ = OpenError::kNone;
  // Never truncate before holding the lock: open first, lock, then truncate.
  int flags = O_RDWR | O_CLOEXEC;
  if (mode == Mode::kCreateOrTruncate) flags |= O_CREAT;
  int fd = OpenFile(path, flags, new_mode.create_bits());
  if (fd < 0) {
    last_error_ = (errno == ENOENT) ? OpenError::kMissing : OpenError::kOther;
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    last_error_ = (errno == EWOULDBLOCK) ? OpenError::kLocked : OpenError::kOther;
    ::close(fd);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    last_error_ = OpenError::kOther;
    ::close(fd);
    return false;
  }
  if (mode == Mode::kCreateOrTruncate &&
      (!new_mode.ApplyTo(fd, path) || TruncateFd(fd, 0, path) != 0)) {
    last_error_ = OpenError::kOther;
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

void ExclusiveFile::Close() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing the descriptor releases the lock
    fd_ = -1;
  }
  path_.clear();
}

int64_t ExclusiveFile::Size() const {
  if (fd_ < 0) return 0;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return 0;
  return st.st_size;
}

size_t ExclusiveFile::ReadAt(int64_t offset, size_t n, char* out) const {
  if (fd_ < 0 || offset < 0) return 0;
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd_, out + done, n - done, offset + static_cast<int64_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

bool ExclusiveFile::ReadExactly(int64_t offset, size_t n, std::string* out) const {
  out->clear();
  if (fd_ < 0 || offset < 0) return false;
  // Check against the real length before allocating anything.
  int64_t size = Size();
  if (offset > size || static_cast<int64_t>(n) > size - offset) return false;
  out->resize(n);
  if (ReadAt(offset, n, out->data()) != n) {
    out->clear();
    return false;
  }
  return true;
}

bool ExclusiveFile::WriteAt(int64_t offset, std::string_view data) {
  if (fd_ < 0 || offset < 0) return false;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t w = PwriteFd(fd_, data.data() + done, data.size() - done,
                         offset + static_cast<int64_t>(done), path_);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

bool ExclusiveFile::Truncate(int64_t length) {
  return fd_ >= 0 && TruncateFd(fd_, length, path_) == 0;
}

bool ExclusiveFile::Sync() { return fd_ >= 0 && SyncFd(fd_, path_) == 0; }

bool FileLocked(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // releases the lock if we took it
  return locked;
}

}  // namespace core::platform
