// file_mode.h
//
// The permission bits a file gets when the core creates it. By default a
// new file is created as any program creates one: 0644 less the process
// umask. A file that belongs to a database (a copy, a backup, a compacted
// file, an index file) is created "like" the database instead: with the
// database's read and write bits exactly, so a private database never has a
// world-readable companion. Such a file is created with mode 0600 and
// changed to its bits before any byte is written, so it is never more open
// than its database, not even for a moment.
//
// Thread safety: a value type; Like() reads the file system.

#ifndef QV_CORE_PLATFORM_FILE_MODE_H_
#define QV_CORE_PLATFORM_FILE_MODE_H_

#include <sys/types.h>

#include <string>

namespace core::platform {

class FileMode {
 public:
  // 0644 less the umask; an existing file keeps its bits.
  FileMode() = default;
  // Exactly bits (07777 at most; the umask does not apply).
  static FileMode Exactly(mode_t bits);
  // The read and write bits of the file at path; 0600 when path cannot be
  // examined (a file that may be private is treated as private).
  static FileMode Like(const std::string& path);
  // For a file replacing path: path's permission bits when it exists
  // (a replacement keeps its file's mode), else the default.
  static FileMode KeptFrom(const std::string& path);

  bool exact() const { return exact_; }
  mode_t bits() const { return bits_; }
  // The mode to pass to open(2) with O_CREAT.
  mode_t create_bits() const { return exact_ ? 0600 : 0644; }

  // Gives the descriptor's file the exact bits (nothing for the default).
  // False when they cannot be set.
  bool ApplyTo(int fd, const std::string& path) const;

 private:
  bool exact_ = false;
  mode_t bits_ = 0644;
};

}  // namespace core::platform

#endif  // QV_CORE_PLATFORM_FILE_MODE_H_
