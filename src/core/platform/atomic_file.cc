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

bool WriteFileSynced(const std::string& path, std::string_view bytes, const FileMode& mode) {
  int fd = OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode.create_bits());
  if (fd < 0) return false;
  bool ok = mode.ApplyTo(fd, path) && WriteAllFd(fd, bytes.data(), bytes.size(), path);
  ok = ok && SyncFd(fd, path) == 0;
  ok = (::close(fd) == 0) && ok;
  return ok;
}

bool SyncParentFolder(const std::string& path) {
  int fd = ::open(ParentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = SyncFd(fd, ParentFolder(path)) == 0;
  ::close(fd);
  return ok;
}

bool RenameDurably(const std::string& from, const std::string& to) {
  if (!RenameFile(from, to)) return false;
  SyncParentFolder(to);
  return true;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           const FileMode& mode) {
  const std::string temp = path + ".tmp";
  const FileMode kept = FileMode::KeptFrom(path);
  if (!WriteFileSynced(temp, bytes, kept.exact() ? kept : mode) || !RenameDurably(temp, path)) {
    RemoveFile(temp);
    return false;
  }
  return true;
}

}  // namespace core::platform
