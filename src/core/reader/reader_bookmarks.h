// reader_bookmarks.h
//
// The reader's ten bookmark slots: item IDs, slot 0 the most recently
// added, -1 for an empty slot. Each slot shows the title of the first tree
// node with its ID.
//
// Where they are stored. The database header has no room for ten more
// words: 0x064/0x068 hold the stored path block and the main program keeps
// its own bookmarks (record offsets with a titles block) at 0x020-0x02F.
// The slots therefore live in a block of their own, ten int32 item IDs
// encoded like every block, named by the first two of the header's eight
// reserved words:
//
//   0x06C int32  reader bookmarks block: offset (-1 or 0: none)
//   0x070 int32  reader bookmarks block: size
//
// The other six reserved words stay -1. The main program neither reads nor
// writes these words; its compaction sets all reserved words back to -1,
// which leaves a compacted database without reader bookmarks rather than
// pointing at a block that was not copied. Item IDs survive compaction, so
// a block copied along would still be right; none is copied.
//
// Thread safety: none; the slots belong to one reader window.

#ifndef QV_CORE_READER_READER_BOOKMARKS_H_
#define QV_CORE_READER_READER_BOOKMARKS_H_

#include <array>
#include <cstdint>
#include <string>

#include "core/base/status.h"
#include "core/database/item_tree.h"
#include "core/storage/store.h"

namespace core::reader {

inline constexpr int kBookmarkSlots = 10;
// Stored on disk: header byte offsets of the block reference.
inline constexpr size_t kReaderBookmarksOffsetField = 0x06C;
inline constexpr size_t kReaderBookmarksSizeField = 0x070;

class ReaderBookmarks {
 public:
  struct Slot {
    int32_t id = -1;      // what the database keeps
    std::string caption;  // the title shown; empty when no node has the ID
    int32_t tag = -1;     // the ID that selecting the entry looks for; -1: none
  };

  // The ten IDs as the header names them (all -1 when there is no block or
  // it does not decode).
  static std::array<int32_t, kBookmarkSlots> ReadSlots(storage::Store& store);

  // Reads the slots and gives every slot whose ID is in the tree its title.
  void Load(storage::Store& store, const database::ItemTree& tree);
  // Forgets everything (no database open).
  void Reset();

  // Removes the bookmark whose caption equals node's title (letter case
  // ignored), else adds node in slot 0 (the others move down one, slot 9's
  // is dropped). Writes the slots; the cause when they could not be
  // written.
  Status Toggle(storage::Store& store, const database::TreeNode& node);
  // Empties all ten slots and writes them.
  Status ClearAll(storage::Store& store);

  const Slot& slot(int k) const { return slots_[k]; }
  // A slot's menu entry is shown when its caption is neither empty nor ".".
  bool Visible(int k) const;

 private:
  Status Write(storage::Store& store);

  std::array<Slot, kBookmarkSlots> slots_;
};

}  // namespace core::reader

#endif  // QV_CORE_READER_READER_BOOKMARKS_H_
