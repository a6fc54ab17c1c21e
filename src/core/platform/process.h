// process.h
//
// Starting other programs. Every program is started from an argument vector
// (argv[0] is the program: a path, or a bare name looked up on PATH); nothing
// ever goes through a shell command line, so no file name or title can turn
// into a command.
//
// Thread safety: every function may be called from any thread.

#ifndef QV_CORE_PLATFORM_PROCESS_H_
#define QV_CORE_PLATFORM_PROCESS_H_

#include <optional>
#include <string>
#include <vector>

namespace core::platform {

// Starts the program and does not wait for it. The child runs in its own
// session with stdin, stdout and stderr on /dev/null, so it outlives this
// process; it is reaped in the background. True when the program started.
bool SpawnDetached(const std::vector<std::string>& argv);

struct RunResult {
  int exit_code = -1;   // exit status; -1 when killed by a signal
  std::string output;   // stdout, at most max_output bytes
};

// Runs the program to completion with stdin and stderr on /dev/null and
// collects its stdout. A program still running after timeout_ms is killed;
// the result is then nullopt, as it is when the program cannot be started.
std::optional<RunResult> RunAndCapture(const std::vector<std::string>& argv,
                                       int timeout_ms = 10000,
                                       size_t max_output = 1 << 20);

// The full path of an executable file: name itself when it contains "/",
// otherwise the first match on PATH. Empty when there is none.
std::string FindProgram(const std::string& name);

}  // namespace core::platform

#endif  // QV_CORE_PLATFORM_PROCESS_H_
