// atomic_file.h
//
// Whole-file reads and replacements. A replacement goes through a temporary
// file in the same folder, fsync and rename, so an interrupted save leaves
// the old file or the new one, never a torn one. Every change goes through
// the calls of file_faults.h, and every change returns a Status naming the
// file and the system error of a failure.

#ifndef QV_CORE_PLATFORM_ATOMIC_FILE_H_
#define QV_CORE_PLATFORM_ATOMIC_FILE_H_

#include <string>
#include <string_view>

#include "core/base/status.h"
#include "core/platform/file_faults.h"
#include "core/platform/file_mode.h"

namespace core::platform {

// Reads the whole file; false (and *bytes empty) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* bytes);
// Writes bytes to path and makes them durable (fsync), without the rename.
// A new file gets mode (by default 0644 less the umask; an existing file
// then keeps its bits); an exact mode is set before any byte is written.
Status WriteFileSynced(const std::string& path, std::string_view bytes,
                       const FileMode& mode = FileMode());
// Replaces path by bytes through path + ".tmp", fsync and rename. The new
// file keeps the permission bits of the file it replaces; a file that did
// not exist gets mode. On failure the temporary file is gone and path is
// as it was.
Status ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                             const FileMode& mode = FileMode());
// Renames and makes the rename durable (fsync of the folder). A failed
// folder sync after a rename that happened is not reported: the rename
// stands either way.
Status RenameDurably(const std::string& from, const std::string& to);
// fsync of the folder holding path.
Status SyncParentFolder(const std::string& path);
bool FileExists(const std::string& path);

}  // namespace core::platform

#endif  // QV_CORE_PLATFORM_ATOMIC_FILE_H_
