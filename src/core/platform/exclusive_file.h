// exclusive_file.h
//
// A file opened for reading and writing "without sharing": the descriptor
// holds an exclusive, non-blocking flock() for as long as it is open, so a
// second opener (another process, or another store in this one) fails.
// All reads and writes are positioned (pread/pwrite); there is no shared
// file position. Every change goes through the calls of file_faults.h.
// Opens and changes return a Status that names the file and the system
// error.
//
// Thread safety: an ExclusiveFile is used from one thread at a time.

#ifndef QV_CORE_PLATFORM_EXCLUSIVE_FILE_H_
#define QV_CORE_PLATFORM_EXCLUSIVE_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/status.h"
#include "core/platform/file_mode.h"

namespace core::platform {

class ExclusiveFile {
 public:
  enum class Mode { kOpenExisting, kCreateOrTruncate };
  // Why the last Open failed.
  enum class OpenError { kNone, kMissing, kLocked, kOther };

  ExclusiveFile() = default;
  ~ExclusiveFile();
  ExclusiveFile(const ExclusiveFile&) = delete;
  ExclusiveFile& operator=(const ExclusiveFile&) = delete;

  // Opens path read/write and takes the exclusive lock. A file that exists
  // but is locked by anyone else is not opened (and, with kCreateOrTruncate,
  // not truncated). With kCreateOrTruncate and an exact new_mode, the file
  // gets those permission bits before it is truncated or written.
  // last_error() tells the kind of a failure, the Status its cause.
  Status Open(const std::string& path, Mode mode, const FileMode& new_mode = FileMode());
  void Close();
  bool is_open() const { return fd_ >= 0; }
  OpenError last_error() const { return last_error_; }

  // Current length of the file; 0 when not open. The file is held
  // exclusively, so its length is known from the open and the writes made
  // through this object, without asking the system on every read.
  int64_t Size() const;
  // Reads up to n bytes at offset; returns how many were read (short at EOF).
  size_t ReadAt(int64_t offset, size_t n, char* out) const;
  // Reads exactly n bytes at offset into *out; false (and *out empty) when
  // the file holds fewer.
  bool ReadExactly(int64_t offset, size_t n, std::string* out) const;
  Status WriteAt(int64_t offset, std::string_view data);
  Status Truncate(int64_t length);
  Status Sync();

 private:
  int fd_ = -1;
  std::string path_;
  int64_t size_ = 0;
  OpenError last_error_ = OpenError::kNone;
};

// True when path exists and another holder has it open without sharing
// (its exclusive lock cannot be taken right now).
bool FileLocked(const std::string& path);

}  // namespace core::platform

#endif  // QV_CORE_PLATFORM_EXCLUSIVE_FILE_H_
