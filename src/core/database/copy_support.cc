// copy_support.cc
//
// Shared steps of record-by-record copies.

#include "core/database/copy_support.h"

namespace core::database {

using storage::Store;

bool RecordInFile(const Store& store, int64_t offset) {
  // The record must start past the header and end by the file's end, so the last allowed offset is
  // the file size minus one record size.
  return offset >= storage::kHeaderSize && offset <= store.FileSize() - storage::kItemRecordSize;
}

Status TidyCopiedRecord(Store& store, storage::ItemRecord* record) {
  // Only a record with size 0 and a nonzero content offset is rewritten; records with content, or
  // already set to offset 0, are left as they are.
  if (record->content_size() != 0 || record->content_offset() == 0) return Status::Ok();
  record->set_content(0, 0);
  return store.WriteItem(record);
}

}  // namespace core::database
