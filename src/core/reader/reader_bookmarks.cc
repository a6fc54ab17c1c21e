// reader_bookmarks.cc
//
// The reader's bookmark slots and their block (see reader_bookmarks.h).

#include "core/reader/reader_bookmarks.h"

#include <vector>

#include "core/storage/payload.h"
#include "core/util/text_utils.h"

namespace core::reader {

using storage::Store;

// Keeps the reader's ten bookmark slots in memory and mirrors their item IDs in a block of their
// own that two header words name. ReadSlots decodes that block into IDs, and Load turns them into
// slots by looking each ID up in the tree. Toggle and ClearAll change the slots, then Write
// appends a new block, points the header at it and writes the header. Load needs an open store and
// a built tree; Reset is for when no database is open.
std::array<int32_t, kBookmarkSlots> ReaderBookmarks::ReadSlots(Store& store) {
  std::array<int32_t, kBookmarkSlots> ids;
  // Slots beyond the decoded list stay empty: a block of four IDs leaves slots 4 to 9 at -1.
  ids.fill(-1);
  const int32_t offset = store.header().I32(kReaderBookmarksOffsetField);
  const int32_t size = store.header().I32(kReaderBookmarksSizeField);
  std::string payload;
  if (offset <= 0 || size <= 0 || !store.ReadBlock(offset, size, true, &payload)) return ids;
  const std::vector<int32_t> values = storage::BytesToInt32List(payload);
  // Values past the tenth are ignored.
  for (size_t k = 0; k < values.size() && k < ids.size(); ++k) ids[k] = values[k];
  return ids;
}

void ReaderBookmarks::Load(Store& store, const database::ItemTree& tree) {
  const std::array<int32_t, kBookmarkSlots> ids = ReadSlots(store);
  for (int k = 0; k < kBookmarkSlots; ++k) {
    // The slot keeps its ID even when no node has it, so Write stores it again, but its empty
    // caption keeps it hidden and its tag stays -1.
    slots_[k] = Slot{ids[k], "", -1};
    if (ids[k] < 0) continue;
    if (const database::TreeNode* node = tree.FindById(ids[k])) {
      slots_[k].caption = node->title;
      slots_[k].tag = ids[k];
    }
  }
}

void ReaderBookmarks::Reset() { slots_.fill(Slot{}); }

bool ReaderBookmarks::Visible(int k) const {
  return !slots_[k].caption.empty() && slots_[k].caption != ".";
}

Status ReaderBookmarks::Toggle(Store& store, const database::TreeNode& node) {
  const std::string title = util::ToLowerAscii(node.title);
  for (int k = 0; k < kBookmarkSlots; ++k) {
    // A slot without a caption is not shown, so it never matches.
    if (!slots_[k].caption.empty() && util::ToLowerAscii(slots_[k].caption) == title) {
      slots_[k] = Slot{};
      return Write(store);
    }
  }
  // Moves each slot down one, from the bottom up so that nothing is overwritten before it is
  // copied; slot 9's entry is lost.
  for (int k = kBookmarkSlots - 1; k > 0; --k) slots_[k] = slots_[k - 1];
  slots_[0] = Slot{node.item_id, node.title, node.item_id};
  return Write(store);
}

Status ReaderBookmarks::ClearAll(Store& store) {
  Reset();
  return Write(store);
}

Status ReaderBookmarks::Write(Store& store) {
  std::vector<int32_t> ids;
  for (const Slot& s : slots_) ids.push_back(s.id);
  int32_t offset = 0, size = 0;
  // Each write appends a new block rather than rewriting the old one. The header words change only
  // after the append succeeds, and the header is written last.
  Status s = store.AppendEncoded(storage::Int32ListToBytes(ids), &offset, &size);
  if (!s.ok()) return s;
  store.header().SetI32(kReaderBookmarksOffsetField, offset);
  store.header().SetI32(kReaderBookmarksSizeField, size);
  return store.WriteHeader();
}

}  // namespace core::reader
