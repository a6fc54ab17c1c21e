// exe_database.cc
//
// Cutting an EXE database apart and putting one together (see
// exe_database.h).

#include "core/reader/exe_database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/platform/atomic_file.h"
#include "core/platform/exclusive_file.h"
#include "core/platform/file_faults.h"
#include "core/util/paths.h"
#include "core/util/text_utils.h"

namespace core::reader {

namespace {

// The buffer size (1 MiB) for the read-and-write copy and for the image comparison.
constexpr size_t kChunk = 1 << 20;

// Reads errno when called, so it must run before any other call that could overwrite it.
std::string ErrnoText(const std::string& path) {
  return std::string(std::strerror(errno)) + ": " + path;
}

// A file descriptor closed on every path out.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor to the caller and leaves -1 behind, so the destructor does not close it a
  // second time.
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// One source range of a file to be written.
struct Piece {
  std::string path;
  int64_t offset = 0;
  int64_t length = -1;  // -1: to the end of the file
};

// Appends a range of source to out_fd. With an exact length the source
// must hold all of it. The kernel copies file to file where it can (no trip
// through this process's memory); otherwise chunks are read and written.
FileResult CopyPiece(const Piece& piece, int out_fd, const std::string& out_path) {
  Fd in(::open(piece.path.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return FileResult::Fail(ErrnoText(piece.path));
  int64_t at = piece.offset;
  int64_t left = piece.length;
  // When length is -1, left stays negative and the loop ends only at the end of the source file.
  while (left != 0) {
    // Each kernel copy asks for at most 1 GiB (1 << 30 bytes), so a 3 GiB piece takes at least
    // three rounds.
    const size_t want = left > 0 ? static_cast<size_t>(std::min<int64_t>(left, 1 << 30)) : 1 << 30;
    // The source position is passed explicitly through from, and at is advanced by hand below, so
    // both loops agree on where the next byte comes from.
    loff_t from = at;
    const ssize_t copied =
        platform::CopyFileRangeFd(in.get(), &from, out_fd, nullptr, want, out_path);
    if (copied < 0) {
      if (errno == EINTR) continue;
      // These errors mean the kernel cannot copy between this pair of files. The loop breaks to
      // the read-and-write loop, which resumes at at with left, so bytes already copied are not
      // sent again.
      if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) break;
      return FileResult::Fail(ErrnoText(piece.path));
    }
    // Zero bytes means the source has ended. That is only an error when an exact length is still
    // owed.
    if (copied == 0) {
      if (left > 0) return FileResult::Fail("File too short: " + piece.path);
      return {};
    }
    at += copied;
    if (left > 0) left -= copied;
  }
  std::vector<char> buffer(kChunk);
  while (left != 0) {
    size_t want = kChunk;
    // The last read is trimmed to what remains, so an exact piece never takes bytes beyond its
    // length.
    if (left > 0 && static_cast<int64_t>(want) > left) want = static_cast<size_t>(left);
    ssize_t got = ::pread(in.get(), buffer.data(), want, at);
    if (got < 0) {
      if (errno == EINTR) continue;
      return FileResult::Fail(ErrnoText(piece.path));
    }
    if (got == 0) {
      if (left > 0) return FileResult::Fail("File too short: " + piece.path);
      break;
    }
    if (!platform::WriteAllFd(out_fd, buffer.data(), static_cast<size_t>(got), out_path)) {
      // The error text is left empty, and WritePieces substitutes the errno text for the target.
      return FileResult::Fail("");
    }
    at += got;
    if (left > 0) left -= got;
  }
  return {};
}

// Writes the pieces one after another as target: into a unique file beside
// it, with the given mode, then renamed over target. With durable the bytes
// and the rename reach the disk before it returns (the user's own files);
// working copies in the temporary folder are made again at the next start
// and skip that wait.
FileResult WritePieces(const std::vector<Piece>& pieces, const std::string& target, mode_t mode,
                       bool durable) {
  // The unique file sits beside target in the same folder, so the final rename replaces target
  // within one directory.
  std::string temp = target + ".XXXXXX";
  Fd out(platform::MakeUniqueFile(&temp));
  if (out.get() < 0) return FileResult::Fail(ErrnoText(target));
  // Every failure after the unique file exists removes it, so a failed write leaves no partial
  // file and the old target stays untouched.
  auto fail = [&](std::string why) {
    platform::RemoveFile(temp);
    return FileResult::Fail(std::move(why));
  };
  for (const Piece& piece : pieces) {
    FileResult r = CopyPiece(piece, out.get(), temp);
    if (!r.ok) return fail(r.error.empty() ? ErrnoText(target) : r.error);
  }
  // The mode is set on the open file before the rename, so target never appears with the unique
  // file's initial mode.
  if (platform::ChmodFd(out.get(), mode, temp) != 0 ||
      (durable && platform::SyncFd(out.get(), temp) != 0)) {
    return fail(ErrnoText(target));
  }
  // The descriptor is released before closing so the Fd destructor does not close it again. The
  // close result is checked because a failing close can report a write error.
  if (::close(out.Release()) != 0) return fail(ErrnoText(target));
  if (durable ? !platform::RenameDurably(temp, target)
              : !platform::RenameFile(temp, target)) {
    return fail(ErrnoText(target));
  }
  return {};
}

// Returns -1 for a missing path and also for a directory or any other non-regular file.
int64_t FileLength(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

// The umask can only be read by setting it, so it is briefly 0 and then restored at once.
mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

std::string FileDoesNotExistMessage(std::string_view path) {
  return "File '" + std::string(path) + "' does not exist.";
}

bool IsReaderProgramPath(std::string_view program_path) {
  // The match is case-insensitive and anywhere in the path, so "/opt/QVNBReader" counts as the
  // reader.
  return util::ToLowerAscii(program_path).find(kReaderProgramName) != std::string::npos;
}

std::string ExtractedDatabaseName(const std::string& temp_folder, std::string_view exe_path) {
  // Joined without a separator, so temp_folder must already end with '/'.
  return temp_folder + util::FileTitle(exe_path) + ".qvnb";
}

std::string ChooseExtractedPath(const std::string& temp_folder, std::string_view exe_path) {
  std::string path = ExtractedDatabaseName(temp_folder, exe_path);
  const std::string title = util::FileTitle(exe_path);
  // The base name is tried first, then "-2", "-3" and so on. Once "-999" is also locked, n becomes
  // 1000 and the result is empty, so 998 alternative names are tried at most.
  for (int n = 2; platform::FileLocked(path); ++n) {
    if (n > 999) return "";
    path = temp_folder + title + "-" + std::to_string(n) + ".qvnb";
  }
  return path;
}

FileResult CutOutReaderImage(const std::string& exe_path, const std::string& target) {
  // The exact length makes an EXE file shorter than the image fail with "File too short" rather
  // than yield a partial reader.
  return WritePieces({{exe_path, 0, kReaderImageSize}}, target, 0700, false);
}

FileResult CutOutDatabase(const std::string& exe_path, const std::string& target) {
  // This checks that the EXE is an existing regular file. With length -1, an appended part that is
  // short or empty is copied as it is.
  if (FileLength(exe_path) < 0) return FileResult::Fail(FileDoesNotExistMessage(exe_path));
  return WritePieces({{exe_path, kReaderImageSize, -1}}, target, 0600, false);
}

FileResult WriteExeDatabase(const std::string& reader_image_path,
                            const std::string& database_path, const std::string& target) {
  const int64_t image = FileLength(reader_image_path);
  if (image < 0) return FileResult::Fail(FileDoesNotExistMessage(reader_image_path));
  if (image != kReaderImageSize) {
    return FileResult::Fail("The reader program '" + reader_image_path + "' is " +
                            std::to_string(image) + " bytes long instead of " +
                            std::to_string(kReaderImageSize) + ".");
  }
  if (FileLength(database_path) < 0) {
    return FileResult::Fail(FileDoesNotExistMessage(database_path));
  }
  // A new target gets 0777 minus the umask (0755 for umask 022), while an existing one keeps its
  // bits. Either way the owner's execute bit is added.
  mode_t mode = 0777 & ~CurrentUmask();
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
  mode |= S_IXUSR;
  return WritePieces({{reader_image_path, 0, kReaderImageSize}, {database_path, 0, -1}}, target,
                     mode, true);
}

FileResult RebuildExeDatabase(const std::string& exe_path, const std::string& database_path,
                              const std::string& own_image) {
  if (FileLength(database_path) < 0) {
    return FileResult::Fail(FileDoesNotExistMessage(database_path));
  }
  Piece image{own_image, 0, kReaderImageSize};
  // When own_image is not exactly the image size, the EXE's own first bytes serve instead, which
  // requires the EXE to be at least that long.
  if (!IsReaderImage(own_image)) {
    if (FileLength(exe_path) < kReaderImageSize) {
      return FileResult::Fail("No reader program to write into '" + exe_path + "'.");
    }
    image.path = exe_path;
  }
  // The default is 0755 minus the umask, but an existing exe_path keeps its own bits. Unlike
  // WriteExeDatabase, no execute bit is forced here.
  mode_t mode = 0755 & ~CurrentUmask();
  struct stat st;
  if (::stat(exe_path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  return WritePieces({image, {database_path, 0, -1}}, exe_path, mode, true);
}

bool IsReaderImage(const std::string& path) { return FileLength(path) == kReaderImageSize; }

bool HoldsImageOf(const std::string& reader_path, const std::string& exe_path) {
  if (!IsReaderImage(reader_path)) return false;
  Fd reader(::open(reader_path.c_str(), O_RDONLY | O_CLOEXEC));
  Fd exe(::open(exe_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (reader.get() < 0 || exe.get() < 0) return false;
  std::vector<char> a(kChunk), b(kChunk);
  // The comparison runs in kChunk blocks, and a short read on either side counts as a mismatch.
  // With the 339968-byte image, want is min(1048576, 339968), so a single round covers the whole
  // image.
  for (int64_t at = 0; at < kReaderImageSize;) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(kChunk, kReaderImageSize - at));
    if (::pread(reader.get(), a.data(), want, at) != static_cast<ssize_t>(want) ||
        ::pread(exe.get(), b.data(), want, at) != static_cast<ssize_t>(want) ||
        std::memcmp(a.data(), b.data(), want) != 0) {
      return false;
    }
    at += static_cast<int64_t>(want);
  }
  return true;
}

std::string OwnProgramFile() { return "/proc/self/exe"; }

}  // namespace core::reader
