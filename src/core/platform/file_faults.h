// file_faults.h
//
// The file-system calls of the core that change state, and a test hook
// under them for crash simulation.
//
// Every write, sync, rename, removal, link, truncation, permission change
// and file or folder creation of the core goes through the functions below
// (or through ExclusiveFile and atomic_file.h, which use them). Each asks
// FileChangeAllowed() first; when the hook refuses, the call fails with EIO
// as the system call would, and nothing reaches the disk.
//
// Tests arm the hook to simulate a process that dies in the middle of an
// operation, as SQLite's and leveldb's fault-injection tests do:
//
//   FileFaults::Start(FaultMode::kCount);          // one normal run
//   ... operation ...
//   int64_t points = FileFaults::Stop();           // its write points
//   for (n = 1..points) {
//     fresh database; FileFaults::Start(FaultMode::kKillFrom, n);
//     ... operation; drop every object ...          // point n and all later fail
//     FileFaults::Stop(); reopen and check
//   }
//
// kFailOnce fails only the n-th call: an I/O error the code must report.
// kPowerCutFrom kills at the n-th call and, when stopped, puts back into
// every file written meanwhile the bytes it held at its last fsync (or
// before its first change): the machine lost power there. Changes of
// folders (creating, renaming, removing, linking files) count as durable
// once made.
//
// Cost when nothing is armed: one relaxed atomic load per call.
//
// Thread safety: the hook may be consulted from any thread; Start and Stop
// are called by the test's thread while no operation runs.

#ifndef QV_CORE_PLATFORM_FILE_FAULTS_H_
#define QV_CORE_PLATFORM_FILE_FAULTS_H_

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core::platform {

// What kind of state a call changes.
enum class FileChange {
  kCreate,       // open with O_CREAT or O_TRUNC, mkstemp
  kWrite,        // write, pwrite, copy_file_range
  kSync,         // fsync of a file or a folder
  kTruncate,     // ftruncate
  kPermissions,  // fchmod
  kRename,
  kRemove,       // unlink
  kLink,
  kMakeFolder,   // mkdir
};

const char* FileChangeName(FileChange change);

enum class FaultMode {
  kCount,         // every call goes ahead; calls are counted and traced
  kKillFrom,      // the point-th call and every later one fail
  kFailOnce,      // only the point-th call fails
  kPowerCutFrom,  // as kKillFrom; then Stop() takes back every write that
                  // no fsync made durable, as a power cut would
};

namespace file_faults_internal {
extern std::atomic<bool> g_active;
bool Allowed(FileChange change, std::string_view path);
// Keeps what a power cut would leave of the file at path (and to, for a
// rename or link): called before (done false) and after (done true, when
// it succeeded) each change that Allowed let through.
void Track(FileChange change, std::string_view path, std::string_view to, bool done);
// True while one of the calls below makes its system call with the hook
// armed (a test's guard against calls that bypass the layer uses it).
bool InsideLayer();
}  // namespace file_faults_internal

// True when the change may go ahead; false (errno set to EIO) when the
// armed hook fails it. path names the file where it is known.
inline bool FileChangeAllowed(FileChange change, std::string_view path = {}) {
  if (!file_faults_internal::g_active.load(std::memory_order_relaxed)) return true;
  return file_faults_internal::Allowed(change, path);
}

// The hook's controls. For tests only.
class FileFaults {
 public:
  // Counts from zero again; point is 1-based (ignored by kCount).
  static void Start(FaultMode mode, int64_t point = 0);
  // Disarms (after a power cut, first puts back what it would leave);
  // returns the number of calls seen since Start.
  static int64_t Stop();
  static bool active();
  // Calls seen since Start, and how many of them were failed.
  static int64_t points();
  static int64_t failed();
  // "<n> <kind> <path>" for each call seen since Start (at most the first
  // 100,000), for naming a failing point in a report.
  static std::vector<std::string> Trace();
};

// Arms the hook for its lifetime.
class ScopedFileFaults {
 public:
  explicit ScopedFileFaults(FaultMode mode, int64_t point = 0) { FileFaults::Start(mode, point); }
  ~ScopedFileFaults() { FileFaults::Stop(); }
  ScopedFileFaults(const ScopedFileFaults&) = delete;
  ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;
};

// ---- The calls -------------------------------------------------------------
//
// Each behaves as the system call it is named after (-1 or false with errno
// on failure), after asking the hook.

// open(2). Counted as a creation when flags hold O_CREAT or O_TRUNC; other
// opens are not state changes and always go ahead.
int OpenFile(const std::string& path, int flags, mode_t mode = 0);
// mkstemp(3) / mkstemps(3): *path_template is completed in place.
int MakeUniqueFile(std::string* path_template, int suffix_length = 0);
ssize_t WriteFd(int fd, const void* data, size_t n, std::string_view path = {});
ssize_t PwriteFd(int fd, const void* data, size_t n, off_t offset, std::string_view path = {});
ssize_t CopyFileRangeFd(int in, loff_t* in_offset, int out, loff_t* out_offset, size_t n,
                        std::string_view path = {});
int SyncFd(int fd, std::string_view path = {});
int TruncateFd(int fd, off_t length, std::string_view path = {});
int ChmodFd(int fd, mode_t mode, std::string_view path = {});

// Writes all n bytes at the file position (EINTR and short writes retried);
// false with errno set (ENOSPC for a write that makes no progress).
bool WriteAllFd(int fd, const void* data, size_t n, std::string_view path = {});

// rename(2), unlink(2), link(2), mkdir(2).
bool RenameFile(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);
bool LinkFile(const std::string& existing, const std::string& new_name);
bool MakeFolder(const std::string& path, mode_t mode);

}  // namespace core::platform

#endif  // QV_CORE_PLATFORM_FILE_FAULTS_H_
