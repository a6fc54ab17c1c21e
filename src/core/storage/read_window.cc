// read_window.cc
//
// Windowed reading of records and blocks.

#include "core/storage/read_window.h"

#include <algorithm>

#include "core/storage/store.h"

namespace core::storage {

// The window is never smaller than 4096 bytes.
ReadWindow::ReadWindow(Store& store, size_t window_size)
    : store_(store), window_size_(std::max<size_t>(window_size, 4096)) {}

const char* ReadWindow::Bytes(int64_t offset, size_t size) {
  if (offset < 0) return nullptr;
  const int64_t end = offset + static_cast<int64_t>(size);
  // A range lying wholly inside the cached window is served from it. The returned pointer stays
  // valid only until the next call that refills window_.
  if (window_start_ >= 0 && offset >= window_start_ &&
      end <= window_start_ + static_cast<int64_t>(window_.size())) {
    return window_.data() + (offset - window_start_);
  }
  const int64_t file_size = store_.FileSize();
  // A range past the end of the file fails without reading.
  if (end > file_size) return nullptr;
  // At least size bytes are read, otherwise a full window clipped at the end of the file. With
  // offset 10000, a window of 4096 and a 12000-byte file, 2000 bytes are read.
  const int64_t length = std::max<int64_t>(
      static_cast<int64_t>(size), std::min<int64_t>(static_cast<int64_t>(window_size_),
                                                    file_size - offset));
  // On failure the cache is invalidated so that stale bytes are never served.
  if (!store_.ReadBlock(offset, length, false, &window_)) {
    window_start_ = -1;
    window_.clear();
    return nullptr;
  }
  window_start_ = offset;
  return window_.data();
}

std::optional<ItemRecord> ReadWindow::ReadItemRecord(int64_t offset) {
  // An offset of zero or below means there is no record.
  if (offset <= 0) return std::nullopt;
  const char* bytes = Bytes(offset, kItemRecordSize);
  if (!bytes) return std::nullopt;
  ItemRecord record;
  std::copy(bytes, bytes + kItemRecordSize, record.data());
  return record;
}

bool ReadWindow::ReadBlock(int64_t offset, int64_t size, std::string* block) {
  block->clear();
  if (offset < 0 || size < 0) return false;
  // A block larger than half the window is read straight into *block, bypassing the cache and
  // leaving it unchanged.
  if (static_cast<size_t>(size) > window_size_ / 2) {
    return store_.ReadBlock(offset, size, false, block);
  }
  const char* bytes = Bytes(offset, static_cast<size_t>(size));
  if (!bytes) return false;
  block->assign(bytes, static_cast<size_t>(size));
  return true;
}

}  // namespace core::storage
