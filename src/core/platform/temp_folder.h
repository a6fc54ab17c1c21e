// temp_folder.h
//
// The private temporary folder where working copies of items, attachments
// and captured pages are written for viewers and outside programs.
//
// Location: $QV_TEMP_DIR when set (tests); else $XDG_RUNTIME_DIR/quillvane
// when XDG_RUNTIME_DIR is an absolute path; else /tmp/quillvane-<uid>. The
// same folder, whatever $QV_TEMP_DIR says, holds the single-instance socket
// (RuntimeFolderPath): nothing of ours lies loose in the shared /tmp.
// The folder is created with mode 0700. Before it is used it must be a real
// folder (not a symbolic link), owned by this user, and closed to group and
// others; a folder that fails any check is refused, never used or repaired,
// because in a shared folder such as /tmp another user may have planted it.
//
// Thread safety: every function may be called from any thread.

#ifndef QV_CORE_PLATFORM_TEMP_FOLDER_H_
#define QV_CORE_PLATFORM_TEMP_FOLDER_H_

#include <string>

namespace core::platform {

// Where the private temporary folder lives (no trailing "/"); not created.
std::string TempFolderPath();

// Creates folder (mode 0700, its missing parents too) when it is missing and
// checks it as described above. On refusal *why (when given) says which
// check failed.
bool PreparePrivateFolder(const std::string& folder, std::string* why = nullptr);

// The private temporary folder with a trailing "/", created and checked.
// Empty when it cannot be created or is refused.
std::string PrivateTempFolder();

// The folder for this user's sockets and lock files (the desktop program's
// single-instance socket): $XDG_RUNTIME_DIR/quillvane when XDG_RUNTIME_DIR
// is an absolute path, else /tmp/quillvane-<uid>; $QV_TEMP_DIR does not
// move it. No trailing "/"; not created.
std::string RuntimeFolderPath();

// RuntimeFolderPath(), created and checked as PreparePrivateFolder does.
// Empty on refusal; *why (when given) then names the folder and the check
// that failed.
std::string PrivateRuntimeFolder(std::string* why = nullptr);

}  // namespace core::platform

#endif  // QV_CORE_PLATFORM_TEMP_FOLDER_H_
