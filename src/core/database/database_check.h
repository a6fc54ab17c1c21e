// database_check.h
//
// The integrity walk of a database: the header, every tree node's record and
// every block that record references (content, brief, password, related
// lists, attachment lists with their records and data, category and recycle
// bin lists), the records of the items in the recycle bin and in categories
// with their blocks, the bookmarks, the Database ID, the stored path and the
// free table. It reads only; nothing is ever written. Each record is walked
// once however many nodes or lists name it, and each fault is reported once,
// with the (first) item it belongs to.
//
// The same walk, without decoding the blocks it only needs to locate, maps
// the parts of the file that the database references (ReferencedAreas). A
// free table entry is only ever used where that map says nothing lives.
//
// Thread safety: none; the walk reads through the store, which is used from
// one thread at a time.

#ifndef QV_CORE_DATABASE_DATABASE_CHECK_H_
#define QV_CORE_DATABASE_DATABASE_CHECK_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/database/item_tree.h"
#include "core/storage/store.h"

namespace core::database {

class DatabaseSession;

struct CheckFault {
  int32_t item_id = -1;  // -1: the fault belongs to the database, not an item
  std::string title;
  std::string message;
};

// Checks the header and the tree's items. progress (may be empty) is
// called with (done, total) after every node.
std::vector<CheckFault> CheckDatabase(storage::Store& store, const ItemTree& tree,
                                      const std::function<void(int64_t, int64_t)>& progress = {});
// The same for an open database, which also reports a tree index whose
// three lists did not have one entry per node when it was loaded.
std::vector<CheckFault> CheckDatabase(DatabaseSession& session,
                                      const std::function<void(int64_t, int64_t)>& progress = {});

// "Title" (ID 12): message
std::string FormatFault(const CheckFault& fault);

// A byte range of the database file.
struct FileArea {
  int64_t offset = 0;
  int64_t size = 0;
};

// The parts of a database file that the header, the tree's records, the
// items in the recycle bin and in categories, and the blocks and attachment
// records they name occupy, as the file was when they were found.
class ReferencedAreas {
 public:
  // True when [offset, offset + size) lies past the header, inside the file
  // as it was walked, and overlaps nothing referenced. Data appended since
  // the walk lies beyond that file size, so it is never taken for free.
  bool IsFree(int64_t offset, int64_t size) const;
  // Sorted by offset, overlapping and touching areas merged.
  const std::vector<FileArea>& areas() const { return areas_; }
  int64_t file_size() const { return file_size_; }

  void Add(int64_t offset, int64_t size);
  // Sorts and merges what was added; done once, after the last Add.
  void Finish(int64_t file_size);

 private:
  std::vector<FileArea> areas_;
  int64_t file_size_ = 0;
};

// Walks the database as CheckDatabase does, decoding only the lists that
// lead to further records and blocks.
ReferencedAreas FindReferencedAreas(storage::Store& store, const ItemTree& tree);

// A free area validator for Store::set_free_area_validator. The areas are
// found at the first question (a database written by this system never has
// a free table entry, so usually never); store and tree must outlive it.
std::function<bool(int32_t, int32_t)> FreeAreaValidator(storage::Store& store, const ItemTree& tree);

}  // namespace core::database

#endif  // QV_CORE_DATABASE_DATABASE_CHECK_H_
