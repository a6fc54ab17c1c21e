// records.cc
//
// The reset values of the fixed-size structures.

#include "core/storage/records.h"

namespace core::storage {

void Header::Reset(double now) {
  Clear();
  set_created(now);
  set_modified(now);
  SetU8(0x05C, kFormatVersion);
  for (size_t at = 0x060; at < 0x08C; at += 4) SetI32(at, -1);  // reserved + stored path
  for (int i = 0; i < kFreeTableEntries; ++i) set_free(i, -1, -1);
}

void ItemRecord::Reset(double now) {
  Clear();
  set_extension(".rtf");
  set_created(now);
  set_modified(now);
}

void AttachmentRecord::Reset(double now) {
  Clear();
  SetI32(0x10, -1);
  set_created(now);
  set_modified(now);
}

}  // namespace core::storage
