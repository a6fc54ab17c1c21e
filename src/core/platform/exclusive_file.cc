// exclusive_file.cc
//
// POSIX implementation of a file held without sharing, through flock().

#include "core/platform/exclusive_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/platform/file_faults.h"

namespace core::platform {

ExclusiveFile::~ExclusiveFile() { Close(); }

Status ExclusiveFile::Open(const std::string& path, Mode mode, const FileMode& new_mode) {
  Close();
  last_error_ = OpenError::kNone;
  // Never truncate before holding the lock: open first, lock, then truncate.
  int flags = O_RDWR | O_CLOEXEC;
  if (mode == Mode::kCreateOrTruncate) flags |= O_CREAT;
  const int fd = OpenFile(path, flags, new_mode.create_bits());
  int error = 0;
  struct stat st;
  if (fd < 0) {
    error = errno;
    last_error_ = error == ENOENT ? OpenError::kMissing : OpenError::kOther;
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno;
    last_error_ = error == EWOULDBLOCK ? OpenError::kLocked : OpenError::kOther;
  } else if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;  // not a file to hold a database
  } else if (mode == Mode::kCreateOrTruncate &&
             (!new_mode.ApplyTo(fd, path) || TruncateFd(fd, 0, path) != 0)) {
    error = errno;
  }
  if (error != 0) {
    if (last_error_ == OpenError::kNone) last_error_ = OpenError::kOther;
    if (fd >= 0) ::close(fd);
    return last_error_ == OpenError::kMissing ? Status::NotFound("cannot open", path, error)
                                              : Status::IoError("cannot open", path, error);
  }
  fd_ = fd;
  path_ = path;
  size_ = mode == Mode::kCreateOrTruncate ? 0 : st.st_size;
  return Status::Ok();
}

void ExclusiveFile::Close() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing the descriptor releases the lock
    fd_ = -1;
  }
  path_.clear();
  size_ = 0;
}

int64_t ExclusiveFile::Size() const { return fd_ < 0 ? 0 : size_; }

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

// A closed file (fd_ -1) fails in the system call: EBADF is the cause.
Status ExclusiveFile::WriteAt(int64_t offset, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t w = PwriteFd(fd_, data.data() + done, data.size() - done,
                         offset + static_cast<int64_t>(done), path_);
    if (w < 0 && errno == EINTR) continue;
    // A write that makes no progress without an error: the device is full.
    if (w <= 0) return Status::IoError("cannot write", path_, w == 0 ? ENOSPC : errno);
    done += static_cast<size_t>(w);
    size_ = std::max(size_, offset + static_cast<int64_t>(done));
  }
  return Status::Ok();
}

Status ExclusiveFile::Truncate(int64_t length) {
  if (TruncateFd(fd_, length, path_) != 0) {
    const Status failed = Status::IoError("cannot truncate", path_, errno);
    // The length is unknown after a failed truncate: ask the system.
    struct stat st;
    if (::fstat(fd_, &st) == 0) size_ = st.st_size;
    return failed;
  }
  size_ = length;
  return Status::Ok();
}

Status ExclusiveFile::Sync() {
  if (SyncFd(fd_, path_) != 0) return Status::IoError("cannot sync", path_, errno);
  return Status::Ok();
}

bool FileLocked(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // releases the lock if we took it
  return locked;
}

}  // namespace core::platform
