// database_check.cc
//
// The read-only integrity walk behind "qvnb check".

#include "core/database/database_check.h"

#include <unordered_set>

#include "core/storage/ole_date.h"
#include "core/storage/payload.h"

namespace core::database {

using storage::Header;
using storage::ItemRecord;
using storage::TESO;

namespace {

class Checker {
 public:
  Checker(TESO& store, std::vector<CheckFault>* faults) : store_(store), faults_(faults) {}

  void Fault(const TreeNode* node, std::string message) {
    CheckFault f;
    if (node) {
      f.item_id = node->item_id;
      f.title = node->title;
    }
    f.message = std::move(message);
    faults_->push_back(std::move(f));
  }

  // Reads and decodes a block; reports and returns false when it cannot.
  bool Block(const TreeNode* node, const char* what, int64_t offset, int64_t size,
             std::string* payload) {
    payload->clear();
    if (offset <= 0) return true;
    if (size < 0 || offset < storage::kHeaderSize || offset > store_.FileSize() ||
        size > store_.FileSize() - offset) {
      Fault(node, std::string(what) + " block lies outside the file (offset " +
                      std::to_string(offset) + ", size " + std::to_string(size) + ")");
      return false;
    }
    if (!store_.ReadBlock(offset, size, true, payload)) {
      Fault(node, std::string(what) + " block does not decode (offset " + std::to_string(offset) +
                      ")");
      return false;
    }
    return true;
  }

  bool RecordInFile(int64_t offset, int64_t size) const {
    return offset >= storage::kHeaderSize && offset <= store_.FileSize() &&
           size <= store_.FileSize() - offset;
  }

  void CheckHeader() {
    if (!store_.header_complete()) {
      Fault(nullptr, "the file is shorter than a database header");
      return;
    }
    const Header& h = store_.header();
    std::string payload;
    struct Ref {
      const char* what;
      int64_t offset, size;
    };
    const Ref refs[] = {
        {"tree offsets", h.block_offset(Header::kTreeOffsets), h.block_size(Header::kTreeOffsets)},
        {"tree text", h.block_offset(Header::kTreeText), h.block_size(Header::kTreeText)},
        {"tree ID", h.block_offset(Header::kTreeIds), h.block_size(Header::kTreeIds)},
        {"bookmark tree", h.block_offset(Header::kBookmarkTree), h.block_size(Header::kBookmarkTree)},
        {"database password", h.password_offset(), h.password_size()},
        {"Database ID", h.database_id_offset(), h.database_id_size()},
        {"stored path", h.stored_path_offset(), h.stored_path_size()},
    };
    for (const Ref& r : refs) Block(nullptr, r.what, r.offset, r.size, &payload);
    if (Block(nullptr, "bookmark offsets", h.block_offset(Header::kBookmarkOffsets),
              h.block_size(Header::kBookmarkOffsets), &payload)) {
      bookmark_offsets_ = storage::BytesToInt32List(payload);
    }
    if (h.item_id_counter() < 0) Fault(nullptr, "the item ID counter is negative");
    if (!storage::DateValid(h.created()) || !storage::DateValid(h.modified())) {
      Fault(nullptr, "the header dates are not valid dates");
    }
    for (int i = 0; i < storage::kFreeTableEntries; ++i) {
      int32_t o = h.free_offset(i), s = h.free_size(i);
      if (o == -1 && s == -1) continue;
      if (s < 0 || !RecordInFile(o, s)) {
        Fault(nullptr, "free table entry " + std::to_string(i) + " lies outside the file");
      }
    }
  }

  void CheckOffsetsAndTitles(const TreeNode* node, const char* what, const ItemRecord& r) {
    std::string offsets_bytes, titles_bytes;
    bool offsets_ok = Block(node, what, r.content_offset(), r.content_size(), &offsets_bytes);
    bool titles_ok = Block(node, what, r.list_offset(), r.list_size(), &titles_bytes);
    if (!offsets_ok || !titles_ok) return;
    auto offsets = storage::BytesToInt32List(offsets_bytes);
    auto titles = storage::BytesToStringList(titles_bytes);
    if (offsets.size() != titles.size()) {
      Fault(node, std::string(what) + " lists disagree: " + std::to_string(offsets.size()) +
                      " records, " + std::to_string(titles.size()) + " titles");
    }
    for (int32_t o : offsets) {
      if (!RecordInFile(o, storage::kItemRecordSize)) {
        Fault(node, std::string(what) + " entry points outside the file (offset " +
                        std::to_string(o) + ")");
      }
    }
  }

  void CheckAttachments(const TreeNode* node, const ItemRecord& r) {
    std::string list, names;
    bool list_ok = Block(node, "attachment list", r.list_offset(), r.list_size(), &list);
    bool names_ok = Block(node, "attachment names", r.names_offset(), r.names_size(), &names);
    if (!list_ok || !names_ok) return;
    auto offsets = storage::BytesToInt32List(list);
    if (r.list_offset() > 0 && offsets.size() != r.attachment_count()) {
      Fault(node, "attachment count " + std::to_string(r.attachment_count()) + " but " +
                      std::to_string(offsets.size()) + " attachments listed");
    }
    if (r.names_offset() > 0 && storage::BytesToStringList(names).size() != offsets.size()) {
      Fault(node, "attachment names and attachment list disagree");
    }
    for (size_t i = 0; i < offsets.size(); ++i) {
      const std::string which = "attachment " + std::to_string(i + 1);
      if (!RecordInFile(offsets[i], storage::kAttachmentRecordSize)) {
        Fault(node, which + " record lies outside the file");
        continue;
      }
      if (!store_.ReadAttachment(TESO::Slot::kWork, offsets[i])) {
        Fault(node, which + " record has no valid date");
        continue;
      }
      const auto& a = store_.attachment(TESO::Slot::kWork);
      std::string data;
      if (a.data_offset() > 0) {
        Block(node, (which + " data").c_str(), a.data_offset(), a.data_size(), &data);
      }
    }
  }

  void CheckNode(const TreeNode* node) {
    if (!RecordInFile(node->offset, storage::kItemRecordSize)) {
      Fault(node, "record lies outside the file (offset " + std::to_string(node->offset) + ")");
      return;
    }
    ItemRecord r;
    if (!store_.ReadItemInto(&r, node->offset) || !storage::DateValid(r.created())) {
      Fault(node, "record dates are not valid dates");
    }
    if (r.own_offset() != node->offset) {
      Fault(node, "record names offset " + std::to_string(r.own_offset()) + " but lies at " +
                      std::to_string(node->offset));
    }
    if (r.item_id() != node->item_id) {
      Fault(node, "record holds item ID " + std::to_string(r.item_id()));
    }
    if (r.item_id() > store_.header().item_id_counter()) {
      Fault(node, "item ID is above the database's item ID counter");
    }
    if (node->item_id != 0 && !seen_ids_.insert(node->item_id).second) {
      Fault(node, "item ID is used by another node too");
    }
    std::string payload;
    if (!r.is_recycle_bin() && !r.is_category()) {
      Block(node, "content", r.content_offset(), r.content_size(), &payload);
    }
    Block(node, "brief", r.brief_offset(), r.brief_size(), &payload);
    if (r.password_size() > 0) Block(node, "item password", r.password_offset(), r.password_size(), &payload);
    if (Block(node, "related items", r.related_ids_offset(), r.related_ids_size(), &payload) &&
        payload.size() % 4 != 0) {
      Fault(node, "related items list is not a list of item IDs");
    }
    Block(node, "related items tree", r.related_tree_offset(), r.related_tree_size(), &payload);
    if (r.is_recycle_bin()) {
      CheckOffsetsAndTitles(node, "recycle bin", r);
    } else if (r.is_category()) {
      CheckOffsetsAndTitles(node, "category", r);
    } else {
      CheckAttachments(node, r);
      const std::string ext = r.extension();
      if ((ext == ".doc" || ext == ".docx") && r.aux_offset() > 0) {
        Block(node, "extracted text", r.aux_offset(), r.extracted_text_size(), &payload);
      }
    }
  }

  // A bookmark may lead to an item that was deleted since (clicking it then
  // removes it), so only a bookmark that points at no record is a fault.
  void CheckBookmarks() {
    for (int32_t o : bookmark_offsets_) {
      storage::ItemRecord r;
      if (!RecordInFile(o, storage::kItemRecordSize) || !store_.ReadItemInto(&r, o) ||
          r.own_offset() != o) {
        Fault(nullptr, "a bookmark points at no item record (offset " + std::to_string(o) + ")");
      }
    }
  }

 private:
  TESO& store_;
  std::vector<CheckFault>* faults_;
  std::vector<int32_t> bookmark_offsets_;
  std::unordered_set<int32_t> seen_ids_;
};

}  // namespace

std::vector<CheckFault> CheckDatabase(TESO& store, const ItemTree& tree,
                                      const std::function<void(int64_t, int64_t)>& progress) {
  std::vector<CheckFault> faults;
  Checker checker(store, &faults);
  checker.CheckHeader();
  if (!store.header_complete()) return faults;
  const int64_t total = static_cast<int64_t>(tree.size());
  int64_t done = 0;
  tree.ForEach([&](TreeNode* node) {
    checker.CheckNode(node);
    if (progress) progress(++done, total);
    return true;
  });
  checker.CheckBookmarks();
  return faults;
}

std::string FormatFault(const CheckFault& fault) {
  if (fault.item_id < 0) return "database: " + fault.message;
  return "\"" + fault.title + "\" (ID " + std::to_string(fault.item_id) + "): " + fault.message;
}

}  // namespace core::database
