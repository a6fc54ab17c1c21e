// file_copy.cc
//
// Streaming, durable whole-file copies.

#include "core/database/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/platform/atomic_file.h"
#include "core/platform/file_faults.h"
#include "core/platform/file_mode.h"

namespace core::database {

namespace {

constexpr char kTempSuffix[] = ".qvcopy";

// Copies every byte of in to out; copy_file_range lets the kernel move the
// data without a trip through user space, read/write is the fallback for
// file systems that refuse it.
bool CopyBytes(int in, int out, off_t size, const std::string& out_path) {
  off_t done = 0;
  bool kernel_copy = true;
  std::string buffer;
  while (done < size) {
    if (kernel_copy) {
      ssize_t n = platform::CopyFileRangeFd(in, nullptr, out, nullptr,
                                            static_cast<size_t>(size - done), out_path);
      if (n > 0) {
        done += n;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) return false;  // the source shrank under us
      if (done != 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL &&
                        errno != EOPNOTSUPP)) {
        return false;
      }
      kernel_copy = false;
      buffer.resize(1 << 20);
    }
    ssize_t r = ::pread(in, buffer.data(), buffer.size(), done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    for (ssize_t written = 0; written < r;) {
      ssize_t w = platform::PwriteFd(out, buffer.data() + written,
                                     static_cast<size_t>(r - written), done + written, out_path);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      written += w;
    }
    done += r;
  }
  return true;
}

}  // namespace

bool CopyFileDurably(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  // The copy is exactly as private as its source.
  const platform::FileMode mode = platform::FileMode::Exactly(st.st_mode & 0666);
  const std::string temp = to + kTempSuffix;
  int out = platform::OpenFile(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode.create_bits());
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = mode.ApplyTo(out, temp) && CopyBytes(in, out, st.st_size, temp);
  ok = ok && platform::SyncFd(out, temp) == 0;
  ok = (::close(out) == 0) && ok;
  ::close(in);
  if (ok) ok = platform::RenameDurably(temp, to);
  if (!ok) platform::RemoveFile(temp);
  return ok;
}

bool SyncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = platform::SyncFd(fd, path) == 0;
  ::close(fd);
  return ok;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

WriteBehind::~WriteBehind() {
  if (fd_ >= 0) ::close(fd_);
}

void WriteBehind::Open(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  started_ = 0;
}

void WriteBehind::Advance(int64_t size) {
  constexpr int64_t kStretch = 8 << 20;
  if (fd_ < 0 || size - started_ < kStretch) return;
  ::sync_file_range(fd_, started_, size - started_, SYNC_FILE_RANGE_WRITE);
  started_ = size;
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace core::database
