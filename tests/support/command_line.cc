// command_line.cc
//
// Command lines of tests, run by /bin/sh.

#include "support/command_line.h"

#include <optional>

#include "core/platform/process.h"

namespace testing_support {

namespace {

constexpr int kTimeoutMs = 5 * 60 * 1000;
constexpr size_t kMaxOutput = size_t{64} << 20;

}  // namespace

CommandRun RunCommandLine(const std::string& line) {
  const std::optional<core::platform::RunResult> run =
      core::platform::RunAndCapture({"/bin/sh", "-c", line}, kTimeoutMs, kMaxOutput);
  if (!run) return {};
  return {run->exit_code, run->output};
}

}  // namespace testing_support
