// copy_support.cc
//
// Shared steps of record-by-record copies.

#include "core/database/copy_support.h"

namespace core::database {

using storage::Store;

bool RecordInFile(const Store& store, int64_t offset) {
  return offset >= storage::kHeaderSize && offset <= store.FileSize() - storage::kItemRecordSize;
}

bool TidyCopiedRecord(Store& store) {
  storage::ItemRecord& record = store.item(Store::Slot::kWork);
  if (record.content_size() != 0 || record.content_offset() == 0) return true;
  record.set_content(0, 0);
  return store.WriteItem(Store::Slot::kWork);
}

}  // namespace core::database
