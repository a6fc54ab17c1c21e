// database_check.cc
//
// The read-only integrity walk behind "qvnb check", and the map of
// referenced areas it yields.

#include "core/database/database_check.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/database/database_session.h"
#include "core/storage/ole_date.h"
#include "core/storage/payload.h"
#include "core/util/text_utils.h"

namespace core::database {

using storage::AttachmentRecord;
using storage::Header;
using storage::ItemRecord;
using storage::Store;

namespace {

// Whom a fault is reported against.
struct Owner {
  int32_t item_id = -1;
  std::string title;
  std::string context;  // put before the message, e.g. "in the recycle bin: "
};

Owner NodeOwner(const TreeNode* node) { return {node->item_id, node->title, ""}; }

// The items whose +0x54 holds the offset of an extracted text block.
bool HasExtractedText(const ItemRecord& r) {
  const std::string ext = util::ToLowerAscii(r.extension());
  return ext == ".doc" || ext == ".docx";
}

// One walk over everything the database references. kCheck decodes every
// block and reports faults; kMap only notes where things are, decoding just
// the lists that lead to further records. Both note the same areas. The
// walk never uses the store's record slots, so it may run in the middle of
// another operation on the store.
class Walker {
 public:
  enum class Mode { kCheck, kMap };

  Walker(Store& store, Mode mode, std::vector<CheckFault>* faults)
      : store_(store), mode_(mode), faults_(faults), file_size_(store.FileSize()) {}

  void WalkHeader();
  void WalkNode(const TreeNode* node);
  // The records named by the recycle bin and category lists met so far
  // (and those their own lists name) that no tree node named.
  void WalkListedRecords();
  void WalkBookmarks();
  // What only the whole walk shows: records and item IDs named more than
  // once, free table entries over referenced data.
  void Finish();

  ReferencedAreas TakeAreas() { return std::move(areas_); }

 private:
  struct Listed {
    int32_t offset;
    std::string title;
    std::string context;
  };
  struct Named {
    const TreeNode* first = nullptr;
    int64_t count = 0;
    int32_t item_id = 0;
  };

  bool checking() const { return mode_ == Mode::kCheck; }
  void Fault(const Owner& owner, const std::string& message);
  bool InFile(int64_t offset, int64_t size) const {
    return offset >= storage::kHeaderSize && offset <= file_size_ && size >= 0 &&
           size <= file_size_ - offset;
  }
  // Notes a block and, when checking or when its payload is needed, reads
  // and decodes it. False (reported) when it lies outside the file or does
  // not decode; true with an empty payload when there is no block (offset
  // <= 0) or it was only noted.
  bool Block(const Owner& owner, const char* what, int64_t offset, int64_t size,
             std::string* payload, bool needed = false);
  // read: the record's 120 bytes were in the file (else r is all zero).
  void WalkRecord(int32_t offset, const ItemRecord& r, bool read, const Owner& owner);
  void WalkListOwner(const Owner& owner, const char* what, const ItemRecord& r,
                     const std::string& context);
  void WalkAttachments(const Owner& owner, const ItemRecord& r);

  Store& store_;
  Mode mode_;
  std::vector<CheckFault>* faults_;
  int64_t file_size_;
  ReferencedAreas areas_;
  std::vector<int32_t> bookmark_offsets_;
  std::unordered_set<int32_t> walked_;  // record offsets
  // Tree nodes per record and distinct records per item ID, in the order
  // first met, so that faults come out in tree order.
  std::unordered_map<int32_t, size_t> named_index_;
  std::vector<Named> named_;
  std::unordered_map<int32_t, size_t> id_index_;
  std::vector<Named> ids_;
  std::vector<Listed> listed_;
};

void Walker::Fault(const Owner& owner, const std::string& message) {
  if (!checking()) return;
  faults_->push_back({owner.item_id, owner.title, owner.context + message});
}

bool Walker::Block(const Owner& owner, const char* what, int64_t offset, int64_t size,
                   std::string* payload, bool needed) {
  payload->clear();
  if (offset <= 0) return true;
  if (!InFile(offset, size)) {
    Fault(owner, std::string(what) + " block lies outside the file (offset " +
                     std::to_string(offset) + ", size " + std::to_string(size) + ")");
    return false;
  }
  areas_.Add(offset, size);
  if (!checking() && !needed) return true;
  if (!store_.ReadBlock(offset, size, true, payload)) {
    Fault(owner, std::string(what) + " block does not decode (offset " + std::to_string(offset) +
                     ")");
    return false;
  }
  return true;
}

void Walker::WalkHeader() {
  areas_.Add(0, storage::kHeaderSize);
  const Owner db;
  if (!store_.header_complete()) {
    Fault(db, "the file is shorter than a database header");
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
  for (const Ref& r : refs) Block(db, r.what, r.offset, r.size, &payload);
  if (Block(db, "bookmark offsets", h.block_offset(Header::kBookmarkOffsets),
            h.block_size(Header::kBookmarkOffsets), &payload, true)) {
    bookmark_offsets_ = storage::BytesToInt32List(payload);
  }
  if (h.item_id_counter() < 0) Fault(db, "the item ID counter is negative");
  if (!storage::DateValid(h.created()) || !storage::DateValid(h.modified())) {
    Fault(db, "the header dates are not valid dates");
  }
}

void Walker::WalkNode(const TreeNode* node) {
  const Owner owner = NodeOwner(node);
  if (!InFile(node->offset, storage::kItemRecordSize)) {
    Fault(owner, "record lies outside the file (offset " + std::to_string(node->offset) + ")");
    return;
  }
  const auto [at, first] = named_index_.try_emplace(node->offset, named_.size());
  if (!first) {
    // The record was walked for an earlier node: only what differs per node.
    Named& named = named_[at->second];
    ++named.count;
    if (named.item_id != node->item_id) {
      Fault(owner, "record holds item ID " + std::to_string(named.item_id));
    }
    return;
  }
  const std::optional<ItemRecord> read = store_.ReadItemRecord(node->offset);
  const ItemRecord r = read.value_or(ItemRecord());
  named_.push_back({node, 1, r.item_id()});
  if (r.item_id() != node->item_id) Fault(owner, "record holds item ID " + std::to_string(r.item_id()));
  if (node->item_id != 0) {
    const auto [id_at, new_id] = id_index_.try_emplace(node->item_id, ids_.size());
    if (new_id) ids_.push_back({node, 0, node->item_id});
    ++ids_[id_at->second].count;
  }
  WalkRecord(node->offset, r, read.has_value(), owner);
}

void Walker::WalkRecord(int32_t offset, const ItemRecord& r, bool read, const Owner& owner) {
  walked_.insert(offset);
  areas_.Add(offset, storage::kItemRecordSize);
  if (!read || !storage::DateValid(r.created()) || !storage::DateValid(r.modified())) {
    Fault(owner, "record dates are not valid dates");
  }
  if (r.own_offset() != offset) {
    Fault(owner, "record names offset " + std::to_string(r.own_offset()) + " but lies at " +
                     std::to_string(offset));
  }
  if (r.item_id() > store_.header().item_id_counter()) {
    Fault(owner, "item ID is above the database's item ID counter");
  }
  std::string payload;
  if (!r.is_recycle_bin() && !r.is_category()) {
    Block(owner, "content", r.content_offset(), r.content_size(), &payload);
  }
  Block(owner, "brief", r.brief_offset(), r.brief_size(), &payload);
  if (r.password_size() > 0) {
    Block(owner, "item password", r.password_offset(), r.password_size(), &payload);
  }
  if (Block(owner, "related items", r.related_ids_offset(), r.related_ids_size(), &payload) &&
      payload.size() % 4 != 0) {
    Fault(owner, "related items list is not a list of item IDs");
  }
  Block(owner, "related items tree", r.related_tree_offset(), r.related_tree_size(), &payload);
  if (r.is_recycle_bin()) {
    WalkListOwner(owner, "recycle bin", r, "in the recycle bin: ");
  } else if (r.is_category()) {
    WalkListOwner(owner, "category", r, "in category \"" + owner.title + "\": ");
  } else {
    WalkAttachments(owner, r);
    if (HasExtractedText(r) && r.aux_offset() > 0) {
      Block(owner, "extracted text", r.aux_offset(), r.extracted_text_size(), &payload);
    }
  }
}

void Walker::WalkListOwner(const Owner& owner, const char* what, const ItemRecord& r,
                           const std::string& context) {
  std::string offsets_bytes, titles_bytes;
  const bool offsets_ok =
      Block(owner, what, r.content_offset(), r.content_size(), &offsets_bytes, true);
  const bool titles_ok = Block(owner, what, r.list_offset(), r.list_size(), &titles_bytes);
  if (!offsets_ok) return;
  const auto offsets = storage::BytesToInt32List(offsets_bytes);
  const auto titles = storage::BytesToStringList(titles_bytes);
  if (checking() && titles_ok && offsets.size() != titles.size()) {
    Fault(owner, std::string(what) + " lists disagree: " + std::to_string(offsets.size()) +
                     " records, " + std::to_string(titles.size()) + " titles");
  }
  for (size_t i = 0; i < offsets.size(); ++i) {
    if (!InFile(offsets[i], storage::kItemRecordSize)) {
      Fault(owner, std::string(what) + " entry points outside the file (offset " +
                       std::to_string(offsets[i]) + ")");
      continue;
    }
    listed_.push_back({offsets[i], i < titles.size() ? titles[i] : std::string(), context});
  }
}

void Walker::WalkListedRecords() {
  // Walking a listed record can list more (a damaged record that claims to
  // be a bin or category): indexes, not iterators, and each record once.
  for (size_t i = 0; i < listed_.size(); ++i) {
    const int32_t offset = listed_[i].offset;
    if (walked_.count(offset)) continue;
    const std::optional<ItemRecord> read = store_.ReadItemRecord(offset);
    const ItemRecord r = read.value_or(ItemRecord());
    if (r.own_offset() != offset) {
      // Not a record at all: its "blocks" would be noise.
      walked_.insert(offset);
      Fault(Owner(), listed_[i].context + "\"" + listed_[i].title +
                         "\" has no item record (offset " + std::to_string(offset) + ")");
      continue;
    }
    const Owner owner{r.item_id(), listed_[i].title, listed_[i].context};
    WalkRecord(offset, r, read.has_value(), owner);
  }
}

void Walker::WalkAttachments(const Owner& owner, const ItemRecord& r) {
  std::string list, names;
  const bool list_ok = Block(owner, "attachment list", r.list_offset(), r.list_size(), &list, true);
  const bool names_ok = Block(owner, "attachment names", r.names_offset(), r.names_size(), &names);
  if (!list_ok) return;
  const auto offsets = storage::BytesToInt32List(list);
  if (checking() && r.list_offset() > 0 && offsets.size() != r.attachment_count()) {
    Fault(owner, "attachment count " + std::to_string(r.attachment_count()) + " but " +
                     std::to_string(offsets.size()) + " attachments listed");
  }
  if (checking() && names_ok && r.names_offset() > 0 &&
      storage::BytesToStringList(names).size() != offsets.size()) {
    Fault(owner, "attachment names and attachment list disagree");
  }
  for (size_t i = 0; i < offsets.size(); ++i) {
    const std::string which = "attachment " + std::to_string(i + 1);
    if (!InFile(offsets[i], storage::kAttachmentRecordSize)) {
      Fault(owner, which + " record lies outside the file");
      continue;
    }
    areas_.Add(offsets[i], storage::kAttachmentRecordSize);
    std::string bytes;
    AttachmentRecord a;
    if (!store_.ReadBlock(offsets[i], storage::kAttachmentRecordSize, false, &bytes) ||
        bytes.size() != storage::kAttachmentRecordSize) {
      Fault(owner, which + " record cannot be read");
      continue;
    }
    std::copy(bytes.begin(), bytes.end(), a.data());
    if (!storage::DateValid(a.created())) {
      Fault(owner, which + " record has no valid date");
      continue;
    }
    std::string data;
    Block(owner, (which + " data").c_str(), a.data_offset(), a.data_size(), &data);
  }
}

// A bookmark may lead to an item that was deleted since (clicking it then
// removes it), so only a bookmark that points at no record is a fault.
void Walker::WalkBookmarks() {
  for (int32_t o : bookmark_offsets_) {
    const std::optional<ItemRecord> r =
        InFile(o, storage::kItemRecordSize) ? store_.ReadItemRecord(o) : std::nullopt;
    // A record with damaged dates still marks the bookmark's item as there.
    if (!r || r->own_offset() != o) {
      Fault(Owner(), "a bookmark points at no item record (offset " + std::to_string(o) + ")");
      continue;
    }
    areas_.Add(o, storage::kItemRecordSize);
  }
}

void Walker::Finish() {
  areas_.Finish(file_size_);
  if (!checking()) return;
  for (const Named& n : named_) {
    if (n.count > 1) {
      Fault(NodeOwner(n.first), "record is named by " + std::to_string(n.count) + " tree nodes");
    }
  }
  for (const Named& n : ids_) {
    if (n.count > 1) {
      Fault(NodeOwner(n.first), "item ID is used by " + std::to_string(n.count) + " items");
    }
  }
  if (!store_.header_complete()) return;
  const Header& h = store_.header();
  for (int i = 0; i < storage::kFreeTableEntries; ++i) {
    const int32_t o = h.free_offset(i), s = h.free_size(i);
    if (o == -1 && s == -1) continue;
    const std::string entry = "free table entry " + std::to_string(i) + " (offset " +
                              std::to_string(o) + ", size " + std::to_string(s) + ")";
    if (!InFile(o, s)) {
      Fault(Owner(), entry + " lies outside the file");
    } else if (!areas_.IsFree(o, s)) {
      Fault(Owner(), entry + " overlaps data the database uses");
    }
  }
}

// The walk in the order both uses share.
void Walk(Walker& walker, Store& store, const ItemTree& tree,
          const std::function<void(int64_t, int64_t)>& progress) {
  walker.WalkHeader();
  if (store.header_complete()) {
    const int64_t total = progress ? static_cast<int64_t>(tree.size()) : 0;
    int64_t done = 0;
    tree.ForEach([&](TreeNode* node) {
      walker.WalkNode(node);
      if (progress) progress(++done, total);
      return true;
    });
    walker.WalkListedRecords();
    walker.WalkBookmarks();
  }
  walker.Finish();
}

}  // namespace

std::vector<CheckFault> CheckDatabase(Store& store, const ItemTree& tree,
                                      const std::function<void(int64_t, int64_t)>& progress) {
  std::vector<CheckFault> faults;
  Walker walker(store, Walker::Mode::kCheck, &faults);
  Walk(walker, store, tree, progress);
  return faults;
}

std::vector<CheckFault> CheckDatabase(DatabaseSession& session,
                                      const std::function<void(int64_t, int64_t)>& progress) {
  std::vector<CheckFault> faults = CheckDatabase(session.store(), session.tree(), progress);
  if (!session.tree_lists_agree()) {
    CheckFault f;
    f.message =
        "the tree index lists disagree in length (tree text, record offsets, item IDs): "
        "some nodes name records that are not theirs";
    faults.insert(faults.begin(), std::move(f));
  }
  return faults;
}

std::string FormatFault(const CheckFault& fault) {
  if (fault.item_id < 0) return "database: " + fault.message;
  return "\"" + fault.title + "\" (ID " + std::to_string(fault.item_id) + "): " + fault.message;
}

// ---- Referenced areas ----------------------------------------------------------

void ReferencedAreas::Add(int64_t offset, int64_t size) {
  if (size > 0) areas_.push_back({offset, size});
}

void ReferencedAreas::Finish(int64_t file_size) {
  file_size_ = file_size;
  std::sort(areas_.begin(), areas_.end(),
            [](const FileArea& a, const FileArea& b) { return a.offset < b.offset; });
  std::vector<FileArea> merged;
  for (const FileArea& a : areas_) {
    if (!merged.empty() && a.offset <= merged.back().offset + merged.back().size) {
      FileArea& last = merged.back();
      last.size = std::max(last.offset + last.size, a.offset + a.size) - last.offset;
    } else {
      merged.push_back(a);
    }
  }
  areas_ = std::move(merged);
}

bool ReferencedAreas::IsFree(int64_t offset, int64_t size) const {
  if (size < 0 || offset < storage::kHeaderSize || offset > file_size_ ||
      size > file_size_ - offset) {
    return false;
  }
  // The last area that starts before the range ends is the only one that
  // can reach into it.
  auto it = std::lower_bound(areas_.begin(), areas_.end(), offset + size,
                             [](const FileArea& a, int64_t end) { return a.offset < end; });
  if (it == areas_.begin()) return true;
  --it;
  return it->offset + it->size <= offset;
}

ReferencedAreas FindReferencedAreas(Store& store, const ItemTree& tree) {
  Walker walker(store, Walker::Mode::kMap, nullptr);
  Walk(walker, store, tree, {});
  return walker.TakeAreas();
}

std::function<bool(int32_t, int32_t)> FreeAreaValidator(Store& store, const ItemTree& tree) {
  auto areas = std::make_shared<std::optional<ReferencedAreas>>();
  return [&store, &tree, areas](int32_t offset, int32_t size) {
    if (!*areas) *areas = FindReferencedAreas(store, tree);
    return (*areas)->IsFree(offset, size);
  };
}

}  // namespace core::database
