// copy_support.cc
//
// Shared steps of record-by-record copies.

#include "core/database/copy_support.h"

namespace core::database {

using storage::TESO;

bool RecordInFile(const TESO& store, int64_t offset) {
  return offset >= storage::kHeaderSize && offset <= store.FileSize() - storage::kItemRecordSize;
}

bool TidyCopiedRecord(TESO& store) {
  storage::ItemRecord& record = store.item(TESO::Slot::kWork);
  if (record.content_size() != 0 || record.content_offset() == 0) return true;
  record.set_content(0, 0);
  return store.WriteItem(TESO::Slot::kWork);
}

}  // namespace core::database
