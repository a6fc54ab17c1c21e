// read_window.h
//
// Reads records and blocks of a store through a window of the file, so that
// a walk over many items in (mostly) file order costs a few large reads
// instead of two small ones per item. Records and their content lie next to
// each other in the file, so a walk in tree order usually stays within the
// window.
//
// The window holds a copy of the file's bytes: it is valid only while the
// store is not written. Use one for a read-only walk (a search, an export),
// and make a new one after any write.
//
// Thread safety: none; one walk uses it.

#ifndef QV_CORE_STORAGE_READ_WINDOW_H_
#define QV_CORE_STORAGE_READ_WINDOW_H_

#include <cstdint>
#include <optional>
#include <string>

#include "core/storage/records.h"

namespace core::storage {

class Store;

class ReadWindow {
 public:
  // window_size: the bytes read at once (blocks larger than half of it are
  // read directly).
  explicit ReadWindow(Store& store, size_t window_size = 1u << 20);

  // As Store::ReadItemRecord.
  std::optional<ItemRecord> ReadItemRecord(int64_t offset);
  // The encoded block at offset, as Store::ReadBlock without decoding.
  bool ReadBlock(int64_t offset, int64_t size, std::string* block);

 private:
  // Points at size bytes at offset inside the window, refilling it when
  // they are not there; null when the file does not hold them.
  const char* Bytes(int64_t offset, size_t size);

  Store& store_;
  const size_t window_size_;
  std::string window_;
  int64_t window_start_ = -1;
};

}  // namespace core::storage

#endif  // QV_CORE_STORAGE_READ_WINDOW_H_
