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

// Appended to the target path to name the temporary file, which therefore lies in the target's own
// folder, so the final rename replaces the target within one directory.
constexpr char kTempSuffix[] = ".qvcopy";

// Copies every byte of in to out; copy_file_range lets the kernel move the
// data without a trip through user space, read/write is the fallback for
// file systems that refuse it.
Status CopyBytes(int in, const std::string& in_path, int out, off_t size,
                 const std::string& out_path) {
  auto write_failed = [&out_path](int error) {
    return Status::IoError("cannot write", out_path, error);
  };
  off_t done = 0;
  // The kernel copy is tried first; the switch to read/write happens at most once, and only when
  // the kernel refuses before any byte has been copied.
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
      // A return of zero before size bytes means the source ended early: it is shorter than the
      // size fstat reported when the copy began.
      if (n == 0) return Status::IoError("cannot read all of", in_path);  // it shrank under us
      // Cross-device, unsupported or invalid-argument refusals lead to the read/write path only
      // while done is 0; any other errno, or any failure after bytes were copied, ends the copy
      // with that errno.
      if (done != 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL &&
                        errno != EOPNOTSUPP)) {
        return write_failed(errno);
      }
      kernel_copy = false;
      // This one 1 MiB buffer, allocated only on the fallback path, is all the memory a copy
      // holds.
      buffer.resize(1 << 20);
    }
    // pread and pwrite work at the explicit offset done, so the descriptors' file positions never
    // matter and the fallback starts exactly where the kernel copy stopped.
    ssize_t r = ::pread(in, buffer.data(), buffer.size(), done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Status::IoError("cannot read", in_path, errno);
    if (r == 0) return Status::IoError("cannot read all of", in_path);
    for (ssize_t written = 0; written < r;) {
      ssize_t w = platform::PwriteFd(out, buffer.data() + written,
                                     static_cast<size_t>(r - written), done + written, out_path);
      if (w < 0 && errno == EINTR) continue;
      // A write that stores nothing sets no errno, so it is reported as ENOSPC.
      if (w <= 0) return write_failed(w == 0 ? ENOSPC : errno);
      written += w;
    }
    done += r;
  }
  return Status::Ok();
}

}  // namespace

Status CopyFileDurably(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Status::IoError("cannot open", from, errno);
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return Status::Refused("not a regular file:", from);
  }
  // The copy is exactly as private as its source.
  const platform::FileMode mode = platform::FileMode::Exactly(st.st_mode & 0666);
  const std::string temp = to + kTempSuffix;
  // O_TRUNC empties a temporary file left by an interrupted earlier copy.
  int out = platform::OpenFile(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode.create_bits());
  if (out < 0) {
    const Status s = Status::IoError("cannot create", temp, errno);
    ::close(in);
    return s;
  }
  Status s;
  // The permissions are applied to the open descriptor before any data is copied, since the bits
  // given at creation can be narrowed by the process umask.
  if (!mode.ApplyTo(out, temp)) s = Status::IoError("cannot set the permissions of", temp, errno);
  if (s.ok()) s = CopyBytes(in, from, out, st.st_size, temp);
  // The temporary is synced before the rename, so the target name never points at data that is not
  // yet on disk.
  if (s.ok() && platform::SyncFd(out, temp) != 0) s = Status::IoError("cannot sync", temp, errno);
  // A failing close is folded into the status as well, because a write error can first show up
  // there.
  if (::close(out) != 0) s.Update(Status::IoError("cannot write", temp, errno));
  ::close(in);
  if (s.ok()) s = platform::RenameDurably(temp, to);
  // On any failure the temporary is removed and the target keeps its old contents.
  if (!s.ok()) platform::RemoveFile(temp);
  return s;
}

Status SyncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::IoError("cannot open", path, errno);
  Status s;
  if (platform::SyncFd(fd, path) != 0) s = Status::IoError("cannot sync", path, errno);
  ::close(fd);
  return s;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // stat follows symbolic links, so a link and the file it points to compare equal; a path that
  // does not exist gives false.
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

WriteBehind::~WriteBehind() {
  if (fd_ >= 0) ::close(fd_);
}

void WriteBehind::Open(const std::string& path) {
  // Reopening drops the previous descriptor and starts counting again from offset 0.
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  started_ = 0;
}

void WriteBehind::Advance(int64_t size) {
  // With 8 MiB stretches, Advance(5 MiB) does nothing, Advance(9 MiB) starts write-back of bytes 0
  // to 9 MiB and moves started_ there, and the next write-back waits until the size passes 17 MiB.
  constexpr int64_t kStretch = 8 << 20;
  if (fd_ < 0 || size - started_ < kStretch) return;
  ::sync_file_range(fd_, started_, size - started_, SYNC_FILE_RANGE_WRITE);
  started_ = size;
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  // A path without '/' is returned whole; a path ending in '/' gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace core::database
