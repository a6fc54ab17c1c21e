// bypass_guard.h
//
// A guard for the crash sweeps against file-system calls that do not go
// through the file layer (core/platform/file_faults.h). This program
// defines the C library's state-changing calls itself (open with O_CREAT
// or O_TRUNC, creat, mkstemp, fopen for writing, write, pwrite,
// copy_file_range, fsync, fdatasync, ftruncate, truncate, fchmod, chmod,
// rename, unlink, remove, link, mkdir), so
// every such call of the code under test reaches it first. While the
// hook is armed, a call on a file below the guarded folder that is not one
// of the layer's own is a bypass: it is recorded, and it is counted,
// failed and tracked for a power cut like any other write point, so the
// simulation stays true while such calls remain.

#ifndef QV_TESTS_CORE_CRASH_BYPASS_GUARD_H_
#define QV_TESTS_CORE_CRASH_BYPASS_GUARD_H_

#include <string>
#include <vector>

namespace crash_test {

// Calls on paths starting with folder are guarded; empty guards nothing.
void GuardFolder(const std::string& folder);

// "rename work/a -> work/b" for each bypass recorded since the last call
// (with the guarded folder taken off), and forgets them.
std::vector<std::string> TakeBypasses();

}  // namespace crash_test

#endif  // QV_TESTS_CORE_CRASH_BYPASS_GUARD_H_
