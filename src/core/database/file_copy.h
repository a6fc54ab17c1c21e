// file_copy.h
//
// Whole-file copies of database files (backups, compaction's ".bak", the
// history file of a copy) and the durability steps around file swaps. A
// copy streams through a temporary file beside the target, is synced and
// then renamed over the target, so an interrupted copy leaves the old target
// or the new one, never a torn file. Nothing is held in memory beyond one
// buffer.
//
// Thread safety: stateless.

#ifndef QV_CORE_DATABASE_FILE_COPY_H_
#define QV_CORE_DATABASE_FILE_COPY_H_

#include <cstdint>
#include <string>

#include "core/base/status.h"

namespace core::database {

// Copies from to to (an existing target is replaced). The copy gets the
// source's read and write bits, set before any byte is written, so a
// private database never has a world-readable copy. Fails when the source
// cannot be read or the target cannot be written; the target is then left
// as it was.
Status CopyFileDurably(const std::string& from, const std::string& to);

// Makes the file's bytes durable (fsync).
Status SyncFile(const std::string& path);

// True when both paths name the same existing file (same device and inode).
bool SameFile(const std::string& a, const std::string& b);

// Starts the write-back of a file that is being appended to, a stretch at a
// time, so that the final fsync finds most of it on disk already and
// writing overlaps with the work that produces the bytes. Best effort:
// nothing is reported, and the caller still syncs the file at the end.
class WriteBehind {
 public:
  WriteBehind() = default;
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  void Open(const std::string& path);
  // The file has grown to size bytes.
  void Advance(int64_t size);

 private:
  int fd_ = -1;
  int64_t started_ = 0;
};

// The file name part of a path (after the last '/').
std::string FileNameOf(const std::string& path);

}  // namespace core::database

#endif  // QV_CORE_DATABASE_FILE_COPY_H_
