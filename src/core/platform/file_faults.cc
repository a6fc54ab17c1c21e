// file_faults.cc
//
// The hooked file-system calls and the hook's counters. For a power cut
// the hook also keeps, for every file written while it is armed, the bytes
// it would hold after one: its bytes at its last fsync, or at the first
// change when it was never synced since (empty for a file that did not
// exist). Stop() puts them back. Folder changes (create, rename, unlink,
// link) count as durable once made, as on a journalling file system.

#include "core/platform/file_faults.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace core::platform {

namespace file_faults_internal {
std::atomic<bool> g_active{false};
}  // namespace file_faults_internal

namespace {

constexpr size_t kMaxTrace = 100000;

struct HookState {
  std::mutex mu;
  FaultMode mode = FaultMode::kCount;
  int64_t point = 0;
  int64_t seen = 0;
  int64_t failed = 0;
  std::vector<std::string> trace;
  // kPowerCutFrom: what each written file holds after a power cut
  // (nullopt: it did not exist before it was first changed).
  std::map<std::string, std::optional<std::string>> durable;
};

HookState& State() {
  static HookState* state = new HookState;  // never destroyed: used until exit
  return *state;
}

thread_local int t_inside_layer = 0;

// Marks the system calls made under it as the layer's own.
class InsideLayer {
 public:
  InsideLayer() { ++t_inside_layer; }
  ~InsideLayer() { --t_inside_layer; }
  InsideLayer(const InsideLayer&) = delete;
  InsideLayer& operator=(const InsideLayer&) = delete;
};

// The bytes of a regular file; nullopt when it is missing or not one.
std::optional<std::string> ReadRegularFile(const std::string& path) {
  InsideLayer inside;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  std::optional<std::string> bytes;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    bytes.emplace();
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      bytes->append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return bytes;
}

// Puts the bytes a power cut leaves back into every written file that is
// still there. REQUIRES: the hook is disarmed.
void UndoUnsyncedWrites(const std::map<std::string, std::optional<std::string>>& durable) {
  InsideLayer inside;
  for (const auto& [path, bytes] : durable) {
    const std::optional<std::string> now = ReadRegularFile(path);
    const std::string want = bytes.value_or(std::string());
    if (!now || *now == want) continue;
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) continue;
    for (size_t done = 0; done < want.size();) {
      const ssize_t w = ::write(fd, want.data() + done, want.size() - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    ::close(fd);
  }
}

}  // namespace

const char* FileChangeName(FileChange change) {
  switch (change) {
    case FileChange::kCreate: return "create";
    case FileChange::kWrite: return "write";
    case FileChange::kSync: return "sync";
    case FileChange::kTruncate: return "truncate";
    case FileChange::kPermissions: return "chmod";
    case FileChange::kRename: return "rename";
    case FileChange::kRemove: return "unlink";
    case FileChange::kLink: return "link";
    case FileChange::kMakeFolder: return "mkdir";
  }
  return "?";
}

bool file_faults_internal::Allowed(FileChange change, std::string_view path) {
  HookState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!g_active.load(std::memory_order_relaxed)) return true;  // stopped meanwhile
  const int64_t n = ++s.seen;
  bool allowed = true;
  if (s.mode == FaultMode::kKillFrom || s.mode == FaultMode::kPowerCutFrom) {
    allowed = n < s.point;
  }
  if (s.mode == FaultMode::kFailOnce) allowed = n != s.point;
  if (s.trace.size() < kMaxTrace) {
    s.trace.push_back(std::to_string(n) + " " + FileChangeName(change) + " " +
                      std::string(path) + (allowed ? "" : "  [failed]"));
  }
  if (!allowed) {
    ++s.failed;
    errno = EIO;
  }
  return allowed;
}

void file_faults_internal::Track(FileChange change, std::string_view path, std::string_view to,
                                 bool done) {
  HookState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!g_active.load(std::memory_order_relaxed) || s.mode != FaultMode::kPowerCutFrom ||
      path.empty()) {
    return;
  }
  const int saved = errno;
  const std::string p(path);
  switch (change) {
    case FileChange::kCreate:
    case FileChange::kWrite:
    case FileChange::kTruncate:
      if (!done && s.durable.find(p) == s.durable.end()) s.durable[p] = ReadRegularFile(p);
      break;
    case FileChange::kSync:
      if (done) {
        if (auto bytes = ReadRegularFile(p)) s.durable[p] = std::move(bytes);
      }
      break;
    case FileChange::kRename:
      if (done) {
        auto it = s.durable.find(p);
        if (it != s.durable.end()) {
          auto bytes = std::move(it->second);
          s.durable.erase(it);
          s.durable[std::string(to)] = std::move(bytes);
        } else {
          s.durable.erase(std::string(to));  // now a file that was never written
        }
      }
      break;
    case FileChange::kRemove:
      if (done) s.durable.erase(p);
      break;
    case FileChange::kLink:
      if (done) {
        auto it = s.durable.find(p);
        if (it != s.durable.end()) s.durable[std::string(to)] = it->second;
      }
      break;
    case FileChange::kPermissions:
    case FileChange::kMakeFolder:
      break;
  }
  errno = saved;
}

bool file_faults_internal::InsideLayer() { return t_inside_layer > 0; }

void FileFaults::Start(FaultMode mode, int64_t point) {
  HookState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  s.mode = mode;
  s.point = point;
  s.seen = 0;
  s.failed = 0;
  s.trace.clear();
  s.durable.clear();
  file_faults_internal::g_active.store(true, std::memory_order_relaxed);
}

int64_t FileFaults::Stop() {
  HookState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  const bool was_active = file_faults_internal::g_active.load(std::memory_order_relaxed);
  file_faults_internal::g_active.store(false, std::memory_order_relaxed);
  if (was_active && s.mode == FaultMode::kPowerCutFrom) UndoUnsyncedWrites(s.durable);
  s.durable.clear();
  return s.seen;
}

bool FileFaults::active() {
  return file_faults_internal::g_active.load(std::memory_order_relaxed);
}

int64_t FileFaults::points() {
  HookState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.seen;
}

int64_t FileFaults::failed() {
  HookState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.failed;
}

std::vector<std::string> FileFaults::Trace() {
  HookState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.trace;
}

// ---- The calls -------------------------------------------------------------

namespace {

bool Succeeded(bool result) { return result; }
bool Succeeded(int result) { return result >= 0; }
bool Succeeded(ssize_t result) { return result >= 0; }

// Runs call unless the armed hook refuses the change (then failed, with
// errno EIO). path (and to, for two names) name the files changed.
template <typename Call>
auto Guarded(FileChange change, std::string_view path, std::string_view to,
             decltype(std::declval<Call>()()) failed, Call call) -> decltype(call()) {
  if (!file_faults_internal::g_active.load(std::memory_order_relaxed)) return call();
  const std::string what =
      to.empty() ? std::string(path) : std::string(path) + " -> " + std::string(to);
  if (!file_faults_internal::Allowed(change, what)) return failed;
  file_faults_internal::Track(change, path, to, false);
  InsideLayer inside;
  const auto result = call();
  file_faults_internal::Track(change, path, to, Succeeded(result));
  return result;
}

}  // namespace

int OpenFile(const std::string& path, int flags, mode_t mode) {
  auto call = [&] { return ::open(path.c_str(), flags, mode); };
  if ((flags & (O_CREAT | O_TRUNC)) == 0) return call();
  return Guarded(FileChange::kCreate, path, {}, -1, call);
}

int MakeUniqueFile(std::string* path_template, int suffix_length) {
  return Guarded(FileChange::kCreate, *path_template, {}, -1, [&] {
    return suffix_length > 0 ? ::mkstemps(path_template->data(), suffix_length)
                             : ::mkstemp(path_template->data());
  });
}

ssize_t WriteFd(int fd, const void* data, size_t n, std::string_view path) {
  return Guarded(FileChange::kWrite, path, {}, ssize_t{-1}, [&] { return ::write(fd, data, n); });
}

ssize_t PwriteFd(int fd, const void* data, size_t n, off_t offset, std::string_view path) {
  return Guarded(FileChange::kWrite, path, {}, ssize_t{-1},
                 [&] { return ::pwrite(fd, data, n, offset); });
}

ssize_t CopyFileRangeFd(int in, loff_t* in_offset, int out, loff_t* out_offset, size_t n,
                        std::string_view path) {
  return Guarded(FileChange::kWrite, path, {}, ssize_t{-1},
                 [&] { return ::copy_file_range(in, in_offset, out, out_offset, n, 0); });
}

int SyncFd(int fd, std::string_view path) {
  return Guarded(FileChange::kSync, path, {}, -1, [&] { return ::fsync(fd); });
}

int TruncateFd(int fd, off_t length, std::string_view path) {
  return Guarded(FileChange::kTruncate, path, {}, -1, [&] { return ::ftruncate(fd, length); });
}

int ChmodFd(int fd, mode_t mode, std::string_view path) {
  return Guarded(FileChange::kPermissions, path, {}, -1, [&] { return ::fchmod(fd, mode); });
}

bool WriteAllFd(int fd, const void* data, size_t n, std::string_view path) {
  const char* at = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = WriteFd(fd, at, n, path);
    if (w < 0 && errno == EINTR) continue;
    if (w == 0) errno = ENOSPC;  // no progress and no error: the device is full
    if (w <= 0) return false;
    at += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool RenameFile(const std::string& from, const std::string& to) {
  return Guarded(FileChange::kRename, from, to, false,
                 [&] { return std::rename(from.c_str(), to.c_str()) == 0; });
}

bool RemoveFile(const std::string& path) {
  return Guarded(FileChange::kRemove, path, {}, false,
                 [&] { return ::unlink(path.c_str()) == 0; });
}

bool LinkFile(const std::string& existing, const std::string& new_name) {
  return Guarded(FileChange::kLink, existing, new_name, false,
                 [&] { return ::link(existing.c_str(), new_name.c_str()) == 0; });
}

bool MakeFolder(const std::string& path, mode_t mode) {
  return Guarded(FileChange::kMakeFolder, path, {}, false,
                 [&] { return ::mkdir(path.c_str(), mode) == 0; });
}

}  // namespace core::platform
