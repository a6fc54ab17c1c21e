// database_check.h
//
// The integrity walk of a database: the header, every tree node's record and
// every block that record references (content, brief, password, related
// lists, attachment lists with their records and data, category and recycle
// bin lists), the bookmarks, the Database ID and the stored path. It reads
// only; nothing is ever written. Each fault is reported once, with the item
// it belongs to.

#ifndef QV_CORE_DATABASE_DATABASE_CHECK_H_
#define QV_CORE_DATABASE_DATABASE_CHECK_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/database/item_tree.h"
#include "core/storage/teso.h"

namespace core::database {

struct CheckFault {
  int32_t item_id = -1;  // -1: the fault belongs to the database, not an item
  std::string title;
  std::string message;
};

// Checks the header and the tree's items. progress (may be empty) is
// called with (done, total) after every node.
std::vector<CheckFault> CheckDatabase(storage::TESO& store, const ItemTree& tree,
                                      const std::function<void(int64_t, int64_t)>& progress = {});

// "Title" (ID 12): message
std::string FormatFault(const CheckFault& fault);

}  // namespace core::database

#endif  // QV_CORE_DATABASE_DATABASE_CHECK_H_
