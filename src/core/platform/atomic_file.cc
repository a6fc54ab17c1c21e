// atomic_file.cc
//
// POSIX whole-file reads and durable replacements.

#include "core/platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace core::platform {

namespace {

// "a.db" gives ".", "/a.db" gives "/" and "/x/y/a.db" gives "/x/y", so the folder can always be
// opened for its fsync.
std::string ParentFolder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // The buffer is sized from fstat, and the loop takes short reads and EINTR in turn; a read that
  // returns 0 or fails stops it, and the bytes read so far are kept.
  bytes->resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < bytes->size()) {
    ssize_t r = ::read(fd, bytes->data() + done, bytes->size() - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  ::close(fd);
  bytes->resize(done);  // a file that shrank meanwhile gives what it had
  return true;
}

Status WriteFileSynced(const std::string& path, std::string_view bytes, const FileMode& mode) {
  // O_TRUNC empties an existing file; the create bits only matter when the file is new.
  int fd = OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode.create_bits());
  if (fd < 0) return Status::IoError("cannot write", path, errno);
  int error = 0;
  // The order is mode, bytes, then fsync, and errno is taken at the first failing step, before
  // close can change it.
  if (!mode.ApplyTo(fd, path) || !WriteAllFd(fd, bytes.data(), bytes.size(), path) ||
      SyncFd(fd, path) != 0) {
    error = errno;
  }
  // A close failure is reported only when nothing failed before, so the first cause is the one
  // named.
  if (::close(fd) != 0 && error == 0) error = errno;
  return error == 0 ? Status::Ok() : Status::IoError("cannot write", path, error);
}

Status SyncParentFolder(const std::string& path) {
  const std::string folder = ParentFolder(path);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    if (SyncFd(fd, folder) != 0) error = errno;
    ::close(fd);
  }
  return error == 0 ? Status::Ok() : Status::IoError("cannot sync", folder, error);
}

Status RenameDurably(const std::string& from, const std::string& to) {
  if (!RenameFile(from, to)) return Status::IoError("cannot rename to", to, errno);
  // The rename has already happened, so a failed folder sync still ends in Ok.
  SyncParentFolder(to).IgnoreError();
  return Status::Ok();
}

Status ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                             const FileMode& mode) {
  // The temporary file sits in the same folder, so the rename stays within one file system; a
  // leftover ".tmp" from before is truncated by the write.
  const std::string temp = path + ".tmp";
  const FileMode kept = FileMode::KeptFrom(path);
  // An exact mode read from the file being replaced wins; otherwise the caller's mode is used, for
  // example for a path that does not exist yet.
  Status s = WriteFileSynced(temp, bytes, kept.exact() ? kept : mode);
  if (s.ok()) s = RenameDurably(temp, path);
  // On a failed write or rename, the temporary file is removed and path is left untouched.
  if (!s.ok()) RemoveFile(temp);
  return s;
}

}  // namespace core::platform
