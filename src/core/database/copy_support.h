// copy_support.h
//
// Small steps shared by the operations that copy items record by record
// from one store into another (compaction, import, branch export).

#ifndef QV_CORE_DATABASE_COPY_SUPPORT_H_
#define QV_CORE_DATABASE_COPY_SUPPORT_H_

#include <cstdint>

#include "core/storage/store.h"

namespace core::database {

// True when a whole item record at offset lies inside the store's file.
bool RecordInFile(const storage::Store& store, int64_t offset);

// After Store::CopyItemFrom: an item without content is copied with its
// content offset set to the end of the file and size 0, a reference to no
// block at all; it becomes "no content" (offset and size 0), so that every
// offset in the record names a real block. Rewrites *record (a record of
// store) in place when it changed.
Status TidyCopiedRecord(storage::Store& store, storage::ItemRecord* record);

}  // namespace core::database

#endif  // QV_CORE_DATABASE_COPY_SUPPORT_H_
