// process.cc
//
// posix_spawn with argument vectors; a detached child is reaped by a small
// background thread so no zombie is left.

#include "core/platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

// posix_spawn and posix_spawnp are given this environment, so children inherit the current one.
extern char** environ;

namespace core::platform {

namespace {

// The pointers borrow argv's strings, so argv must outlive the result. The const_cast is needed
// only to fit the char* array that posix_spawn takes.
std::vector<char*> MakeArgv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  out.reserve(argv.size() + 1);
  for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// Accepts only a regular file the caller may execute; folders are excluded even though they carry
// the x bit.
bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// Owns the posix_spawn attribute and file-action objects.
class SpawnSetup {
 public:
  // Default handling for every signal means signals this process ignores or catches are not
  // ignored in the child.
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attr_);
    // Children start with default signal handling and an empty mask.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attr_, &all);
    ::posix_spawnattr_setsigmask(&attr_, &none);
    // Flags are gathered here and applied in Spawn, so NewSession can still add one after
    // construction.
    flags_ = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // The open happens in the child before exec; errors from adding the actions are not checked
  // here.
  void NullFd(int fd, int flags) {
    ::posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", flags, 0);
  }
  void Dup(int from, int to) { ::posix_spawn_file_actions_adddup2(&actions_, from, to); }
  void NewSession() { flags_ |= POSIX_SPAWN_SETSID; }

  // The child's pid, or -1.
  pid_t Spawn(const std::vector<std::string>& argv) {
    // An empty argv or program name returns -1 without spawning.
    if (argv.empty() || argv[0].empty()) return -1;
    ::posix_spawnattr_setflags(&attr_, static_cast<short>(flags_));
    std::vector<char*> args = MakeArgv(argv);
    pid_t pid = -1;
    // A program containing '/' runs as that path; a bare name is searched on PATH by posix_spawnp.
    int rc = argv[0].find('/') != std::string::npos
                 ? ::posix_spawn(&pid, argv[0].c_str(), &actions_, &attr_, args.data(), environ)
                 : ::posix_spawnp(&pid, argv[0].c_str(), &actions_, &attr_, args.data(), environ);
    return rc == 0 ? pid : -1;
  }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
  int flags_ = 0;
};

// Retries on EINTR. Returns the exit status, or -1 when the child died from a signal or waitpid
// failed.
int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool SpawnDetached(const std::vector<std::string>& argv) {
  SpawnSetup setup;
  setup.NullFd(0, O_RDONLY);
  setup.NullFd(1, O_WRONLY);
  setup.NullFd(2, O_WRONLY);
  // The child gets its own session, so it is not tied to this process's terminal or process group.
  setup.NewSession();
  pid_t pid = setup.Spawn(argv);
  if (pid < 0) return false;
  // The detached thread blocks in waitpid until the child exits, so no zombie remains; it captures
  // only the pid.
  std::thread([pid] { WaitFor(pid); }).detach();
  return true;
}

std::optional<RunResult> RunAndCapture(const std::vector<std::string>& argv, int timeout_ms,
                                       size_t max_output) {
  int fds[2];
  // Both ends are close-on-exec. The child gets the write end only as fd 1, through dup2, which
  // does not copy that flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  SpawnSetup setup;
  setup.NullFd(0, O_RDONLY);
  setup.Dup(fds[1], 1);
  setup.NullFd(2, O_WRONLY);
  pid_t pid = setup.Spawn(argv);
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return std::nullopt;
  }

  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  bool timed_out = false;
  char buffer[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      timed_out = true;
      break;
    }
    struct pollfd p = {fds[0], POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    // A poll error other than EINTR stops reading; the child is then waited for without being
    // killed.
    if (ready < 0) break;
    if (ready == 0) continue;  // the deadline check above ends the loop
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // end of output
    // Output past max_output is read and discarded, so the child is never blocked by a full pipe.
    // With max_output 10, 8 bytes kept and 5 read, 2 are appended.
    size_t room = max_output - std::min(max_output, result.output.size());
    result.output.append(buffer, std::min(room, static_cast<size_t>(n)));
  }
  ::close(fds[0]);
  // Killed before waiting, so WaitFor cannot block on a program that has hung.
  if (timed_out) ::kill(pid, SIGKILL);
  result.exit_code = WaitFor(pid);
  if (timed_out) return std::nullopt;
  return result;
}

std::string FindProgram(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty()) {
      std::string candidate = dir + "/" + name;
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return "";
}

}  // namespace core::platform
