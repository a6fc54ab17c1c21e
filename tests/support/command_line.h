// command_line.h
//
// Runs a command line as a user would type it at a terminal, for tests that
// drive a program of this build (qvnb) from outside. The line goes to
// /bin/sh through core::platform::RunAndCapture, so it may change folder,
// set variables and redirect:
//
//   RunCommandLine("cd '" + dir + "' && HOME='" + dir + "' '" + qvnb + "' check db.qvnb 2>&1")
//
// Standard input is /dev/null unless the line redirects it; only standard
// output is collected, so a line that wants the errors too ends in "2>&1".

#ifndef QV_TESTS_SUPPORT_COMMAND_LINE_H_
#define QV_TESTS_SUPPORT_COMMAND_LINE_H_

#include <string>

namespace testing_support {

struct CommandRun {
  int status = -1;     // exit status; -1 when it did not run, was killed or timed out
  std::string output;  // standard output (with "2>&1", standard error too)
};

// Runs line to completion (at most five minutes).
CommandRun RunCommandLine(const std::string& line);

}  // namespace testing_support

#endif  // QV_TESTS_SUPPORT_COMMAND_LINE_H_
