// index_binding.cc
//
// Deciding which external index belongs to a database file.

#include "core/database/index_binding.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "core/database/file_copy.h"
#include "core/database/tree_index.h"
#include "core/platform/atomic_file.h"
#include "core/storage/block_codec.h"
#include "core/storage/records.h"

namespace core::database {

using storage::Header;
using storage::Store;

namespace {

// The first line of every stamp file; ReadIndexStamp rejects a file whose first line differs.
constexpr char kStampFileTag[] = "quillvane index stamp 1";

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads exactly n bytes at offset; false when the file holds fewer.
bool ReadAt(int fd, int64_t offset, size_t n, std::string* out) {
  out->assign(n, '\0');
  size_t done = 0;
  while (done < n) {
    // pread may return fewer bytes than asked, so the loop continues from where it stopped; 0 (end
    // of file) or an error fails the whole read.
    ssize_t r = ::pread(fd, out->data() + done, n - done, offset + static_cast<int64_t>(done));
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

}  // namespace

bool SameDatabasePath(const std::string& a, const std::string& b) {
  // Either test is enough: two spellings of one path normalize to the same text, and another name
  // of the same file is left to SameFile.
  return AbsolutePath(a) == AbsolutePath(b) || SameFile(a, b);
}

bool DatabaseHolds(const std::string& path, const std::string& id, uint32_t stamp) {
  std::string other_id;
  uint32_t current = 0, previous = 0;
  if (!PeekDatabaseIdentity(path, &other_id, &current, &previous)) return false;
  if (other_id != id) return false;
  // Stamp 0 accepts any stamps. Otherwise it must be the file's current stamp or the one before
  // it, so a set written before the last stamp change still counts.
  return stamp == 0 || stamp == current || stamp == previous;
}

bool IsValidDatabaseId(std::string_view id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    // Dashes at 8, 13, 18 and 23 give the 8-4-4-4-12 groups; every other place must be a
    // hexadecimal digit of either case.
    const bool dash_place = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash_place ? id[i] != '-' : !IsHexDigit(id[i])) return false;
  }
  return true;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return path;
  // If the absolute path cannot be formed, the input comes back unchanged. lexically_normal drops
  // "." and ".." parts without touching the disk, so "/a/b/../c" becomes "/a/c".
  return absolute.lexically_normal().string();
}

bool ReadIndexStamp(const std::string& index_dir, const std::string& id, IndexStamp* stamp) {
  *stamp = IndexStamp{};
  if (!IsValidDatabaseId(id)) return false;
  std::string text;
  if (!platform::ReadWholeFile(IndexFilePath(index_dir, id, kIndexStampExt), &text)) return false;
  // Three lines: the tag, the stamp in hexadecimal, the database path.
  const size_t first = text.find('\n');
  if (first == std::string::npos || text.compare(0, first, kStampFileTag) != 0) return false;
  const size_t second = text.find('\n', first + 1);
  // The stamp line must be exactly eight characters, the width IndexStampText writes.
  if (second == std::string::npos || second - first - 1 != 8) return false;
  uint32_t value = 0;
  for (size_t i = first + 1; i < second; ++i) {
    const char c = text[i];
    if (!IsHexDigit(c)) return false;
    // OR-ing 0x20 lowers a letter: 'B' becomes 'b', giving 11, so "0000001A" reads as 26.
    value = value * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  std::string owner = text.substr(second + 1);
  if (!owner.empty() && owner.back() == '\n') owner.pop_back();
  // A stamp file holding 0 is rejected, as is one with an empty or multi-line owner path.
  if (value == 0 || owner.empty() || owner.find('\n') != std::string::npos) return false;
  stamp->stamp = value;
  stamp->owner = owner;
  return true;
}

std::string IndexStampText(const IndexStamp& stamp) {
  char hex[9];
  // Eight upper-case hexadecimal digits, zero-padded: 26 gives "0000001A", which ReadIndexStamp
  // reads back.
  std::snprintf(hex, sizeof hex, "%08X", stamp.stamp);
  return std::string(kStampFileTag) + "\n" + hex + "\n" + stamp.owner + "\n";
}

uint32_t NewIndexStamp(uint32_t avoid_a, uint32_t avoid_b) {
  // There is one generator per thread, seeded once. A draw that is 0 or one of the two avoided
  // values is drawn again.
  static thread_local std::mt19937 generator{std::random_device{}()};
  for (;;) {
    const uint32_t value = static_cast<uint32_t>(generator());
    if (value != 0 && value != avoid_a && value != avoid_b) return value;
  }
}

bool PeekDatabaseIdentity(const std::string& path, std::string* id, uint32_t* stamp,
                          uint32_t* previous_stamp) {
  id->clear();
  *stamp = *previous_stamp = 0;
  if (!platform::FileExists(path)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = false;
  std::string bytes;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  // The header must lie wholly in the file before it is parsed.
  if (size >= storage::kHeaderSize && ReadAt(fd, 0, storage::kHeaderSize, &bytes)) {
    Header header;
    std::copy(bytes.begin(), bytes.end(), header.data());
    const int64_t at = header.database_id_offset();
    const int64_t length = header.database_id_size();
    std::string block;
    // The ID block is read only when it lies after the header, ends within the file and is 1 to
    // 4096 bytes long; otherwise the outputs stay cleared and the result is false.
    if (at >= storage::kHeaderSize && length > 0 && length <= 4096 && at + length <= size &&
        ReadAt(fd, at, static_cast<size_t>(length), &block) && storage::DecodeBlock(block, id)) {
      *stamp = header.index_stamp();
      *previous_stamp = header.previous_index_stamp();
      ok = true;
    }
  }
  ::close(fd);
  return ok;
}

IndexBinding BindIndex(Store& store, const std::string& path, const std::string& index_dir) {
  IndexBinding binding;
  binding.database_id = store.ReadDatabaseID();
  binding.id_valid = IsValidDatabaseId(binding.database_id);
  if (!binding.id_valid) return binding;
  const std::string& id = binding.database_id;
  // A save that was committed but not finished counts as the set it makes.
  RecoverIndexFiles(index_dir, id);
  // Without the .idxa file there is no set. The claim stays kNoIndex, but id_valid still tells
  // whether the ID may name files.
  if (!platform::FileExists(IndexFilePath(index_dir, id, ".idxa"))) return binding;

  const Header& h = store.header();
  const uint32_t current = h.index_stamp();
  const uint32_t previous = h.previous_index_stamp();
  IndexStamp stamp;
  if (!ReadIndexStamp(index_dir, id, &stamp)) {
    if (current != 0 || previous != 0) {
      // Written without a stamp, for a file that has one: not for these bytes.
      binding.claim = IndexClaim::kStale;
      return binding;
    }
    // An index set from before stamps: the stored path says whose it is.
    const std::string stored = store.ReadText(h.stored_path_offset(), h.stored_path_size());
    // An empty stored path, or this very path, means the set is this file's.
    if (stored.empty() || SameDatabasePath(stored, path)) {
      binding.claim = IndexClaim::kOwn;
    } else if (DatabaseHolds(stored, id, 0)) {
      binding.claim = IndexClaim::kCopy;
      binding.index_matches_bytes = true;
    } else {
      binding.claim = IndexClaim::kMoved;
    }
    return binding;
  }

  // Both of the header's stamps are accepted, as in DatabaseHolds.
  const bool stamps_match = stamp.stamp == current || stamp.stamp == previous;
  // Example: a set owned by /a/db is opened from /b/db. It is kCopy while /a/db still holds the ID
  // and stamp. If /a/db is gone, it is kMoved when the stamps match and kStale when they do not.
  if (SameDatabasePath(stamp.owner, path)) {
    binding.claim = stamps_match ? IndexClaim::kOwn : IndexClaim::kStale;
  } else if (DatabaseHolds(stamp.owner, id, stamp.stamp)) {
    // The database the set was written for is still there: this is a copy.
    binding.claim = IndexClaim::kCopy;
    binding.index_matches_bytes = stamps_match;
  } else {
    binding.claim = stamps_match ? IndexClaim::kMoved : IndexClaim::kStale;
  }
  // committed_stamp is set only for kOwn and kMoved; a copy or a stale set reports 0.
  if (binding.UsesExternalIndex()) binding.committed_stamp = stamp.stamp;
  return binding;
}

}  // namespace core::database
