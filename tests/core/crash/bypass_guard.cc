// bypass_guard.cc
//
// The C library's state-changing calls, defined in this program so that
// calls which bypass the file layer are seen (see bypass_guard.h). Each
// forwards to the C library's own definition, found with dlsym(RTLD_NEXT).

// The definitions below must not meet the C library's checked inline
// versions of the same calls.
#undef _FORTIFY_SOURCE

#include "core/crash/bypass_guard.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/platform/file_faults.h"

namespace crash_test {

namespace {

using core::platform::FileChange;
namespace internal = core::platform::file_faults_internal;

// Created on the heap and never destroyed, so a call made while static objects are destroyed at
// exit still finds the lock, the folder and the list.
std::mutex& Mu() {
  static std::mutex* mu = new std::mutex;
  return *mu;
}
std::string& Folder() {
  static std::string* folder = new std::string;
  return *folder;
}
std::vector<std::string>& Bypasses() {
  static std::vector<std::string>* bypasses = new std::vector<std::string>;
  return *bypasses;
}

// RTLD_NEXT skips this program's own definition and finds the next one in load order, normally the
// C library's. Each caller keeps the result in a function-local static, so the lookup happens
// once.
template <typename Fn>
Fn Real(const char* name) {
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

// The path of an open descriptor; empty when it has none.
std::string PathOf(int fd) {
  // readlink does not end the text with a null byte, so the string is built from the returned
  // count, with one byte of the buffer kept free.
  char link[64], target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  // readlink is not one of the calls defined here.
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  // A failed lookup (-1) and a zero count both give the empty path, which Decide never matches
  // against a set folder.
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// One state-changing call of the C library. When it bypasses the layer
// (the hook is armed, the layer did not make it, and it names a file below
// the guarded folder) it is recorded, counted as a write point (failed
// when the hook says so) and tracked for a power cut.
class Seen {
 public:
  Seen(FileChange change, const char* path, const char* to = nullptr) : change_(change) {
    // With the hook disarmed, or the call made from inside the layer, nothing is recorded.
    // allowed_ stays true and the call simply goes through.
    if (!internal::g_active.load(std::memory_order_relaxed) || internal::InsideLayer()) return;
    Decide(path ? path : "", to);
  }
  Seen(FileChange change, int fd) : change_(change) {
    if (!internal::g_active.load(std::memory_order_relaxed) || internal::InsideLayer()) return;
    // errno is saved around the path lookup, so a failed readlink does not change what the caller
    // sees.
    const int saved = errno;
    const std::string path = PathOf(fd);
    errno = saved;
    Decide(path, nullptr);
  }

  // False only when the hook decided the call must fail; the wrappers then return their failure
  // value without making the call.
  bool allowed() const { return allowed_; }
  // The call's result, after it was made (ok: it succeeded).
  template <typename R>
  R Done(R result, bool ok) {
    // A call is tracked here only if Decide tracked it. errno is kept, so the caller sees the
    // error of the real call.
    if (tracked_) {
      const int saved = errno;
      internal::Track(change_, path_, to_, ok);
      errno = saved;
    }
    return result;
  }

 private:
  // With folder "/dev/shm/qvcrash-ab/", a rename of ".../work/a" to ".../work/b" is recorded as
  // "rename work/a -> work/b". A destination outside the folder is kept in full.
  void Decide(const std::string& path, const char* to) {
    std::string files;
    {
      // The lock covers only the folder and the list, and it is released before the hook is asked.
      std::lock_guard<std::mutex> lock(Mu());
      const std::string& folder = Folder();
      // An empty folder guards nothing, and a path outside it is neither recorded nor counted.
      if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return;
      files = path.substr(folder.size());
      if (to != nullptr) {
        const std::string t = to;
        files += " -> " + (t.compare(0, folder.size(), folder) == 0 ? t.substr(folder.size()) : t);
      }
      Bypasses().push_back(std::string(core::platform::FileChangeName(change_)) + " " + files);
    }
    const int saved = errno;
    // The hook counts this call as a write point and says whether it fails. The label it gets
    // holds the relative paths and a bypass marker.
    allowed_ = internal::Allowed(change_, files + "  [bypasses the file layer]");
    if (!allowed_) return;  // errno is EIO
    errno = saved;
    path_ = path;
    // A null destination is kept as an empty string.
    to_ = to ? to : "";
    tracked_ = true;
    // An allowed call is tracked before it is made, as not yet succeeded; Done tracks it again
    // once its result is known.
    internal::Track(change_, path_, to_, false);
    errno = saved;
  }

  FileChange change_;
  bool allowed_ = true;
  bool tracked_ = false;
  std::string path_;
  std::string to_;
};

// O_TRUNC alone counts too: it changes an existing file without creating one.
bool Creates(int flags) { return (flags & (O_CREAT | O_TRUNC)) != 0; }

}  // namespace

// Takes effect for the next call seen; an empty string stops guarding.
void GuardFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(Mu());
  Folder() = folder;
}

std::vector<std::string> TakeBypasses() {
  std::lock_guard<std::mutex> lock(Mu());
  std::vector<std::string> out;
  // Swapping leaves the recorded list empty, so each bypass is returned by only one call.
  out.swap(Bypasses());
  return out;
}

}  // namespace crash_test

using core::platform::FileChange;
using crash_test::Creates;
using crash_test::Real;
using crash_test::Seen;

extern "C" {

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  // The mode argument is present only with O_CREAT or O_TMPFILE, so it is not read otherwise.
  // O_TMPFILE includes the O_DIRECTORY bit, hence the full-mask comparison.
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  // The real definition is looked up before the check, because opens that neither create nor
  // truncate go straight through to it.
  static auto real = Real<int (*)(const char*, int, ...)>("open");
  if (!Creates(flags)) return real(path, flags, mode);
  Seen seen(FileChange::kCreate, path);
  if (!seen.allowed()) return -1;
  const int fd = real(path, flags, mode);
  return seen.Done(fd, fd >= 0);
}

// Same as open, under the 64-bit-offset name.
int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  static auto real = Real<int (*)(const char*, int, ...)>("open64");
  if (!Creates(flags)) return real(path, flags, mode);
  Seen seen(FileChange::kCreate, path);
  if (!seen.allowed()) return -1;
  const int fd = real(path, flags, mode);
  return seen.Done(fd, fd >= 0);
}

int creat(const char* path, mode_t mode) {
  Seen seen(FileChange::kCreate, path);
  if (!seen.allowed()) return -1;
  static auto real = Real<int (*)(const char*, mode_t)>("creat");
  const int fd = real(path, mode);
  return seen.Done(fd, fd >= 0);
}

// The path recorded is the template still holding its placeholder letters, since the real call has
// not yet filled them in.
int mkstemp(char* path_template) {
  Seen seen(FileChange::kCreate, path_template);
  if (!seen.allowed()) return -1;
  static auto real = Real<int (*)(char*)>("mkstemp");
  return real(path_template);
}

int mkstemps(char* path_template, int suffix_length) {
  Seen seen(FileChange::kCreate, path_template);
  if (!seen.allowed()) return -1;
  static auto real = Real<int (*)(char*, int)>("mkstemps");
  return real(path_template, suffix_length);
}

// Any mode but "r" may create or change the file.
FILE* fopen(const char* path, const char* mode) {
  static auto real = Real<FILE* (*)(const char*, const char*)>("fopen");
  // A null mode, "r" and "rb" go straight through, while "r+" and every "w" or "a" mode are seen.
  if (mode == nullptr || (mode[0] == 'r' && std::strchr(mode, '+') == nullptr)) {
    return real(path, mode);
  }
  Seen seen(FileChange::kCreate, path);
  if (!seen.allowed()) return nullptr;
  FILE* f = real(path, mode);
  return seen.Done(f, f != nullptr);
}

FILE* fopen64(const char* path, const char* mode) {
  static auto real = Real<FILE* (*)(const char*, const char*)>("fopen64");
  if (mode == nullptr || (mode[0] == 'r' && std::strchr(mode, '+') == nullptr)) {
    return real(path, mode);
  }
  Seen seen(FileChange::kCreate, path);
  if (!seen.allowed()) return nullptr;
  FILE* f = real(path, mode);
  return seen.Done(f, f != nullptr);
}

ssize_t write(int fd, const void* data, size_t n) {
  // Every write is seen, but only one whose descriptor resolves to a path below the guarded folder
  // is recorded. Writes to standard output, for instance, go unrecorded.
  Seen seen(FileChange::kWrite, fd);
  if (!seen.allowed()) return -1;
  static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  const ssize_t w = real(fd, data, n);
  return seen.Done(w, w >= 0);
}

ssize_t pwrite(int fd, const void* data, size_t n, off_t offset) {
  Seen seen(FileChange::kWrite, fd);
  if (!seen.allowed()) return -1;
  static auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  const ssize_t w = real(fd, data, n, offset);
  return seen.Done(w, w >= 0);
}

ssize_t pwrite64(int fd, const void* data, size_t n, off64_t offset) {
  Seen seen(FileChange::kWrite, fd);
  if (!seen.allowed()) return -1;
  static auto real = Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  const ssize_t w = real(fd, data, n, offset);
  return seen.Done(w, w >= 0);
}

ssize_t copy_file_range(int in, off64_t* in_offset, int out, off64_t* out_offset, size_t n,
                        unsigned int flags) {
  // Only the output descriptor is checked; reading the input changes nothing.
  Seen seen(FileChange::kWrite, out);
  if (!seen.allowed()) return -1;
  static auto real =
      Real<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int)>("copy_file_range");
  const ssize_t w = real(in, in_offset, out, out_offset, n, flags);
  return seen.Done(w, w >= 0);
}

int fsync(int fd) {
  // Success is a zero result, and that is what Done reports to the hook.
  Seen seen(FileChange::kSync, fd);
  if (!seen.allowed()) return -1;
  static auto real = Real<int (*)(int)>("fsync");
  const int r = real(fd);
  return seen.Done(r, r == 0);
}

int fdatasync(int fd) {
  Seen seen(FileChange::kSync, fd);
  if (!seen.allowed()) return -1;
  static auto real = Real<int (*)(int)>("fdatasync");
  const int r = real(fd);
  return seen.Done(r, r == 0);
}

int ftruncate(int fd, off_t length) {
  Seen seen(FileChange::kTruncate, fd);
  if (!seen.allowed()) return -1;
  static auto real = Real<int (*)(int, off_t)>("ftruncate");
  const int r = real(fd, length);
  return seen.Done(r, r == 0);
}

int truncate(const char* path, off_t length) {
  Seen seen(FileChange::kTruncate, path);
  if (!seen.allowed()) return -1;
  static auto real = Real<int (*)(const char*, off_t)>("truncate");
  const int r = real(path, length);
  return seen.Done(r, r == 0);
}

int fchmod(int fd, mode_t mode) {
  Seen seen(FileChange::kPermissions, fd);
  if (!seen.allowed()) return -1;
  static auto real = Real<int (*)(int, mode_t)>("fchmod");
  return real(fd, mode);
}

int chmod(const char* path, mode_t mode) {
  Seen seen(FileChange::kPermissions, path);
  if (!seen.allowed()) return -1;
  static auto real = Real<int (*)(const char*, mode_t)>("chmod");
  return real(path, mode);
}

int rename(const char* from, const char* to) {
  // Both paths reach Decide, but only the source decides whether the call is guarded; the
  // destination appears only in the record.
  Seen seen(FileChange::kRename, from, to);
  if (!seen.allowed()) return -1;
  static auto real = Real<int (*)(const char*, const char*)>("rename");
  const int r = real(from, to);
  return seen.Done(r, r == 0);
}

int unlink(const char* path) {
  Seen seen(FileChange::kRemove, path);
  if (!seen.allowed()) return -1;
  static auto real = Real<int (*)(const char*)>("unlink");
  const int r = real(path);
  return seen.Done(r, r == 0);
}

int remove(const char* path) {
  Seen seen(FileChange::kRemove, path);
  if (!seen.allowed()) return -1;
  static auto real = Real<int (*)(const char*)>("remove");
  const int r = real(path);
  return seen.Done(r, r == 0);
}

int link(const char* existing, const char* new_name) {
  // As with rename, the existing name decides, and the new name is recorded after the arrow.
  Seen seen(FileChange::kLink, existing, new_name);
  if (!seen.allowed()) return -1;
  static auto real = Real<int (*)(const char*, const char*)>("link");
  const int r = real(existing, new_name);
  return seen.Done(r, r == 0);
}

int mkdir(const char* path, mode_t mode) {
  Seen seen(FileChange::kMakeFolder, path);
  if (!seen.allowed()) return -1;
  static auto real = Real<int (*)(const char*, mode_t)>("mkdir");
  return real(path, mode);
}

}  // extern "C"
