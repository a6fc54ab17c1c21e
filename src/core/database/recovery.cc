// recovery.cc
//
// Recovering what can still be read from a damaged database file: a scratch
// copy of the file, the choice of a tree, a plan of what to copy, the copy,
// and the check of the new database before it is put in place.

#include "core/database/recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "core/database/copy_support.h"
#include "core/database/database_check.h"
#include "core/database/database_session.h"
#include "core/database/file_copy.h"
#include "core/database/history.h"
#include "core/database/index_binding.h"
#include "core/database/item_operations.h"
#include "core/database/item_tree.h"
#include "core/database/tree_index.h"
#include "core/formats/rtf_plain_text.h"
#include "core/platform/atomic_file.h"
#include "core/platform/exclusive_file.h"
#include "core/platform/file_faults.h"
#include "core/storage/coding.h"
#include "core/storage/ole_date.h"
#include "core/storage/payload.h"
#include "core/storage/store.h"
#include "core/util/html_to_text.h"
#include "core/util/text_utils.h"
#include "core/util/utf8.h"

namespace core::database {

using storage::AttachmentRecord;
using storage::Header;
using storage::ItemRecord;
using storage::Store;

namespace {

constexpr char kScratchSuffix[] = ".qvsource~";  // the copy of the damaged file
constexpr char kBuildSuffix[] = ".qvrecover~";   // the new database until it is checked
// An external index save that was cut off after its commit marker: the
// ".new" files beside the index files are the committed set (tree_index.h).
constexpr const char* kIndexExts[3] = {".idxa", ".idxb", ".idxc"};
// A title made from an item's text: its first line, at most this many bytes.
constexpr size_t kMadeTitleBytes = 80;
// Only the start of an item's content is converted to find its first line.
constexpr size_t kTitleTextPrefix = 64 * 1024;
// Item IDs from 2^30 on are taken as damage: no counter gets near them, and
// keeping one would leave no room for the IDs handed out after it.
constexpr int32_t kMaxPlausibleItemId = 1 << 30;
constexpr size_t kScanChunk = 1 << 20;
constexpr size_t kCopyChunk = 1 << 20;
constexpr size_t kCopyPiece = 4096;

// ---- Small helpers -------------------------------------------------------------

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Deletes a file when it goes out of scope, unless kept.
class FileRemover {
 public:
  explicit FileRemover(std::string path) : path_(std::move(path)) {}
  ~FileRemover() {
    if (!kept_) platform::RemoveFile(path_);
  }
  FileRemover(const FileRemover&) = delete;
  FileRemover& operator=(const FileRemover&) = delete;
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

// Why a block cannot be used: empty when it lies inside the file and
// decodes (into *payload when given).
std::string BlockFault(Store& store, int64_t offset, int64_t size, std::string* payload = nullptr) {
  std::string scratch;
  std::string* out = payload ? payload : &scratch;
  out->clear();
  if (offset < storage::kHeaderSize || size <= 0 || offset > store.FileSize() ||
      size > store.FileSize() - offset) {
    return "lies outside the file (offset " + std::to_string(offset) + ", size " +
           std::to_string(size) + ")";
  }
  if (!store.ReadBlock(offset, size, true, out)) {
    return "does not decode (offset " + std::to_string(offset) + ")";
  }
  return {};
}

// The record at offset, when there is one: it lies inside the file and its
// own-offset field names this position.
bool RecordAt(Store& store, int64_t offset, ItemRecord* record) {
  record->Clear();
  if (!RecordInFile(store, offset)) return false;
  // Damaged dates do not matter here: the copy gets today's.
  const std::optional<ItemRecord> read = store.ReadItemRecord(offset);
  if (!read) return false;
  *record = *read;
  return record->own_offset() == offset;
}

bool RefInFile(int64_t offset, int64_t size, int64_t file_size) {
  if (offset <= 0) return true;  // no block
  return offset >= storage::kHeaderSize && size >= 0 && offset <= file_size &&
         size <= file_size - offset;
}

// What the scan takes for an item record (see recovery.h).
bool PlausibleRecord(const ItemRecord& r, int64_t file_size) {
  return storage::DateValid(r.created()) && storage::DateValid(r.modified()) && r.item_id() >= 0 &&
         r.U8(0x42) <= storage::kMaxExtensionLength &&
         RefInFile(r.related_ids_offset(), r.related_ids_size(), file_size) &&
         RefInFile(r.related_tree_offset(), r.related_tree_size(), file_size) &&
         RefInFile(r.brief_offset(), r.brief_size(), file_size) &&
         RefInFile(r.password_offset(), r.password_size(), file_size) &&
         RefInFile(r.list_offset(), r.list_size(), file_size) &&
         RefInFile(r.names_offset(), r.names_size(), file_size) &&
         RefInFile(r.content_offset(), r.content_size(), file_size);
}

bool HasItemPasswordRef(const ItemRecord& r) {
  return r.password_offset() > 0 && r.password_size() > 0;
}

// The first line of text that is not blank, as a one-line title of at most
// kMadeTitleBytes bytes (never cut inside a UTF-8 sequence).
std::string FirstLine(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    for (char& c : line) {
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    line = util::TrimBlanks(line);
    if (!line.empty()) {
      if (line.size() > kMadeTitleBytes) {
        line = util::TrimBlanks(line.substr(0, util::Utf8CharStart(line, kMadeTitleBytes)));
      }
      return line;
    }
    at = end + 1;
  }
  return {};
}

// The text an item's title may be made from: the plain text of rich text or
// of a web page, or content that holds no NUL byte in its first part.
std::string ItemText(Store& store, const ItemRecord& r) {
  std::string content;
  if (r.content_offset() <= 0 || !store.ReadContent(r, &content, true)) return {};
  if (content.size() > kTitleTextPrefix) content.resize(kTitleTextPrefix);
  const std::string ext = util::ToLowerAscii(r.extension());
  if (ext == ".rtf" || content.rfind("{\\rtf", 0) == 0) return formats::RtfToPlainText(content);
  if (ext.find(".htm") != std::string::npos) return util::HtmlToText(content);
  if (content.find('\0') != std::string::npos) return {};
  return content;
}

// ---- Titles for items that no tree names ----------------------------------------

// Titles from the lists that name items by record offset: the recycle bin's
// list, category entries, bookmarks. The first list to name a record wins.
class Namer {
 public:
  void AddList(Store& store, int32_t offsets_at, int32_t offsets_size, int32_t titles_at,
               int32_t titles_size) {
    std::string offsets, titles;
    if (!BlockFault(store, offsets_at, offsets_size, &offsets).empty() ||
        !BlockFault(store, titles_at, titles_size, &titles).empty()) {
      return;
    }
    const std::vector<int32_t> at = storage::BytesToInt32List(offsets);
    const std::vector<std::string> names = storage::BytesToStringList(titles);
    for (size_t i = 0; i < at.size() && i < names.size(); ++i) {
      if (!util::TrimBlanks(names[i]).empty()) listed_.emplace(at[i], names[i]);
    }
  }
  void AddListsOf(Store& store, const ItemRecord& r) {
    if (r.is_recycle_bin() || r.is_category()) {
      AddList(store, r.content_offset(), r.content_size(), r.list_offset(), r.list_size());
    }
  }
  void AddBookmarks(Store& store) {
    const Header& h = store.header();
    AddList(store, h.block_offset(Header::kBookmarkOffsets), h.block_size(Header::kBookmarkOffsets),
            h.block_offset(Header::kBookmarkTree), h.block_size(Header::kBookmarkTree));
  }

  std::string TitleFor(Store& store, int32_t offset, const ItemRecord& r) const {
    if (auto it = listed_.find(offset); it != listed_.end()) return it->second;
    const std::string id = std::to_string(r.item_id());
    if (r.is_category()) return "Category " + id;
    // The text of an item with a password stays behind its password.
    if (!r.is_recycle_bin() && !HasItemPasswordRef(r)) {
      std::string title = FirstLine(ItemText(store, r));
      if (!title.empty()) return title;
    }
    return "Item " + id;
  }

 private:
  std::unordered_map<int32_t, std::string> listed_;
};

// ---- Reading the damaged file once ---------------------------------------------

// Copies damaged into a new file scratch. The damaged file is opened
// read-only under a shared lock, which fails while a database window holds
// it (its lock is exclusive) and keeps windows from opening it meanwhile.
// A stretch that cannot be read is written as zeros and reported.
RecoveryStatus CopyDamagedFile(const std::string& damaged, const std::string& scratch, mode_t* mode,
                               RecoveryReport* report, platform::Prompter& prompter) {
  const int in = ::open(damaged.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    report->message = "File " + Quoted(damaged) + " cannot be read (" + std::strerror(errno) + ").";
    return RecoveryStatus::kSourceUnreadable;
  }
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    report->message = Quoted(damaged) + " is not a file.";
    return RecoveryStatus::kSourceUnreadable;
  }
  if (::flock(in, LOCK_SH | LOCK_NB) != 0) {
    ::close(in);
    report->message = "File " + Quoted(damaged) + " is open in another window; close it first.";
    return RecoveryStatus::kSourceUnreadable;
  }
  *mode = st.st_mode & 07777;
  platform::RemoveFile(scratch);
  const int out = platform::OpenFile(scratch, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    ::close(in);
    report->message =
        "The file " + Quoted(scratch) + " cannot be created (" + std::strerror(errno) + ").";
    return RecoveryStatus::kWriteFailed;
  }
  auto write_all = [out](const char* data, size_t n, off_t at) {
    for (size_t done = 0; done < n;) {
      ssize_t w = platform::PwriteFd(out, data + done, n - done, at + static_cast<off_t>(done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += static_cast<size_t>(w);
    }
    return true;
  };
  // Reads n bytes at `at`; false on a read error. *got is short at the end.
  auto read_some = [in](char* data, size_t n, off_t at, size_t* got) {
    *got = 0;
    while (*got < n) {
      ssize_t r = ::pread(in, data + *got, n - *got, at + static_cast<off_t>(*got));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return false;
      if (r == 0) break;
      *got += static_cast<size_t>(r);
    }
    return true;
  };

  RecoveryStatus status = RecoveryStatus::kRecovered;
  std::string buffer(kCopyChunk, '\0');
  const off_t size = st.st_size;
  int64_t bad_from = -1, bad_to = -1;  // the stretch of unreadable bytes being collected
  auto note_bad = [&](int64_t from, int64_t to) {
    if (bad_to == from) {
      bad_to = to;
      return;
    }
    if (bad_from >= 0) {
      report->left_out.push_back({-1, "",
                                  "bytes " + std::to_string(bad_from) + "-" +
                                      std::to_string(bad_to - 1) +
                                      " of the file cannot be read; they read as zeros"});
    }
    bad_from = from;
    bad_to = to;
  };
  for (off_t at = 0; at < size;) {
    if (prompter.Cancelled()) {
      status = RecoveryStatus::kCancelled;
      break;
    }
    const size_t want = static_cast<size_t>(std::min<off_t>(kCopyChunk, size - at));
    size_t got = 0;
    if (read_some(buffer.data(), want, at, &got)) {
      if (got == 0) break;  // the file is shorter than it was: take what there is
      if (!write_all(buffer.data(), got, at)) {
        status = RecoveryStatus::kWriteFailed;
        break;
      }
      at += static_cast<off_t>(got);
      continue;
    }
    // A read error: go through the chunk piece by piece.
    for (size_t piece = 0; piece < want && status == RecoveryStatus::kRecovered;
         piece += kCopyPiece) {
      const size_t n = std::min(kCopyPiece, want - piece);
      size_t piece_got = 0;
      char* data = buffer.data() + piece;
      if (!read_some(data, n, at + static_cast<off_t>(piece), &piece_got) || piece_got < n) {
        std::memset(data + piece_got, 0, n - piece_got);
        note_bad(at + static_cast<int64_t>(piece + piece_got),
                 at + static_cast<int64_t>(piece + n));
      }
      if (!write_all(data, n, at + static_cast<off_t>(piece)))
        status = RecoveryStatus::kWriteFailed;
    }
    if (status != RecoveryStatus::kRecovered) break;
    at += static_cast<off_t>(want);
  }
  note_bad(-2, -2);  // reports the last stretch
  if (status == RecoveryStatus::kWriteFailed) {
    report->message = "Writing " + Quoted(scratch) + " failed.";
  }
  ::close(out);
  ::close(in);  // releases the shared lock
  return status;
}

// ---- The tree sources -------------------------------------------------------------

// A tree to recover along, with the nodes' source record offsets.
struct Plan {
  TreeSource source = TreeSource::kNone;
  std::unique_ptr<ItemTree> tree = std::make_unique<ItemTree>();
  // Record offsets the offsets list holds beyond the last tree line.
  std::vector<int32_t> untitled;
  std::vector<RecoveryNote> remarks;
  std::string snapshot;
};

// Builds a plan from the three lists; a line without a record offset gets
// offset 0 (it is left out), offsets without a line are kept in untitled.
void PlanFromLists(const TreeLists& lists, const std::string& what, Plan* plan) {
  TreeFromLists(lists, plan->tree.get(), nullptr);
  const size_t lines = plan->tree->size();
  const size_t offsets = lists.offsets.size() / 4;
  const size_t ids = lists.ids.size() / 4;
  if (lines != offsets || (ids != lines && !lists.ids.empty())) {
    plan->remarks.push_back({-1, "",
                             what + ": the lists disagree (" + std::to_string(offsets) +
                                 " record offsets, " + std::to_string(lines) + " tree lines, " +
                                 std::to_string(ids) + " item IDs)"});
  }
  const std::vector<TreeNode*> nodes = plan->tree->DepthFirst();
  for (size_t i = offsets; i < nodes.size(); ++i) nodes[i]->offset = 0;
  for (size_t i = lines; i < offsets; ++i) {
    plan->untitled.push_back(
        static_cast<int32_t>(storage::DecodeFixed32(lists.offsets.data() + 4 * i)));
  }
}

// Whether a tree fits the file (see recovery.h); *why says why not.
bool TreeFits(Store& store, const Plan& plan, std::string* why) {
  int readable = 0, considered = 0;
  const int64_t last_record = store.FileSize() - storage::kItemRecordSize;
  plan.tree->ForEach([&](TreeNode* node) {
    if (node->offset > last_record) return true;  // past the end of a cut-off file
    ++considered;
    ItemRecord r;
    if (RecordAt(store, node->offset, &r)) ++readable;
    return true;
  });
  if (plan.tree->empty()) {
    *why = "the tree is empty";
    return false;
  }
  if (readable == 0) {
    *why = "none of its " + std::to_string(plan.tree->size()) + " nodes finds an item record";
    return false;
  }
  if (2 * readable < considered) {
    *why = std::to_string(considered - readable) + " of its " + std::to_string(considered) +
           " nodes find no item record";
    return false;
  }
  return true;
}

// True when the index set carries a stamp that the file's header does not
// (index_binding.h): the set was written for other bytes, a byte copy of
// this database elsewhere or this file before or after a backup was put
// back, and its offsets would lead to the wrong records. *why says which.
// A set from before stamps is left to the fit test.
bool IndexForOtherBytes(Store& store, const std::string& damaged, const std::string& index_dir,
                        const std::string& id, std::string* why) {
  IndexStamp stamp;
  if (!ReadIndexStamp(index_dir, id, &stamp)) return false;
  const Header& h = store.header();
  if (stamp.stamp == h.index_stamp() || stamp.stamp == h.previous_index_stamp()) return false;
  if (!SameDatabasePath(stamp.owner, damaged) && DatabaseHolds(stamp.owner, id, stamp.stamp)) {
    *why =
        "they were written for " + Quoted(stamp.owner) + ", a database with the same Database ID";
  } else {
    *why = "their stamp is not the one in the file's header: they were written for other bytes";
  }
  return true;
}

bool ExternalIndexPlan(Store& store, const std::string& damaged, const std::string& index_dir,
                       const std::string& id, Plan* plan, std::string* why) {
  if (id.empty()) {
    *why = "the file has no readable Database ID";
    return false;
  }
  if (!IsValidDatabaseId(id)) {
    // Never a path: an ID such as "../../x" would name files anywhere.
    *why = "the Database ID is not a GUID, so it names no index file";
    return false;
  }
  if (IndexForOtherBytes(store, damaged, index_dir, id, why)) return false;
  const bool committed = platform::FileExists(IndexFilePath(index_dir, id, kIndexCommitMarkerExt));
  TreeLists lists;
  std::string* parts[3] = {&lists.offsets, &lists.text, &lists.ids};
  for (int i = 0; i < 3; ++i) {
    std::string path = IndexFilePath(index_dir, id, kIndexExts[i]);
    if (committed && platform::FileExists(path + kIndexNewSuffix)) path += kIndexNewSuffix;
    if (platform::ReadWholeFile(path, parts[i])) continue;
    if (i == 2) {
      plan->remarks.push_back({-1, "",
                               "the item ID file of the external index cannot be read; "
                               "item IDs are taken from the records"});
      continue;
    }
    *why = i == 0 ? "not found in " + Quoted(index_dir) : "the tree text file cannot be read";
    return false;
  }
  plan->source = TreeSource::kExternalIndex;
  PlanFromLists(lists, "the external index", plan);
  return true;
}

bool EmbeddedTreePlan(Store& store, Plan* plan, std::string* why) {
  const Header& h = store.header();
  if (h.block_offset(Header::kTreeOffsets) <= 0) {
    *why = "the file has none";
    return false;
  }
  TreeLists lists;
  std::string fault = BlockFault(store, h.block_offset(Header::kTreeOffsets),
                                 h.block_size(Header::kTreeOffsets), &lists.offsets);
  if (!fault.empty()) {
    *why = "the tree offsets block " + fault;
    return false;
  }
  fault = BlockFault(store, h.block_offset(Header::kTreeText), h.block_size(Header::kTreeText),
                     &lists.text);
  if (!fault.empty()) {
    *why = "the tree text block " + fault;
    return false;
  }
  fault = BlockFault(store, h.block_offset(Header::kTreeIds), h.block_size(Header::kTreeIds),
                     &lists.ids);
  if (!fault.empty()) {
    plan->remarks.push_back(
        {-1, "", "the embedded tree ID block " + fault + "; item IDs are taken from the records"});
  }
  plan->source = TreeSource::kEmbeddedTree;
  PlanFromLists(lists, "the embedded tree", plan);
  return true;
}

// The newest snapshot whose tree fits the file.
bool HistoryPlan(Store& store, const std::string& index_dir, const std::string& id, Plan* plan,
                 std::string* why) {
  if (!IsValidDatabaseId(id)) {
    *why = "there is no Database ID that may name a history file";
    return false;
  }
  const std::string path = HistoryFilePath(index_dir, id);
  if (!platform::FileExists(path)) {
    *why = "no history file";
    return false;
  }
  const std::vector<Snapshot> snapshots = ReadSnapshots(path);
  if (snapshots.empty()) {
    *why = "the history file lists no readable snapshot";
    return false;
  }
  *why = "no snapshot fits the file";
  for (auto it = snapshots.rbegin(); it != snapshots.rend(); ++it) {
    if (!ReadSnapshotTree(path, it->record_offset, plan->tree.get())) continue;
    std::string unfit;
    if (!TreeFits(store, *plan, &unfit)) {
      if (it == snapshots.rbegin()) *why = "the newest snapshot: " + unfit;
      continue;
    }
    plan->source = TreeSource::kHistorySnapshot;
    plan->snapshot = it->when;
    if (it != snapshots.rbegin()) {
      plan->remarks.push_back({-1, "", "newer snapshots of the index history do not fit the file"});
    }
    return true;
  }
  plan->tree->Clear();
  return false;
}

// Every plausible item record in the file, in file order.
std::vector<int32_t> ScanRecords(Store& store, platform::Prompter& prompter, bool* cancelled) {
  std::vector<int32_t> found;
  // Record offsets are 32-bit: no record lies beyond.
  const int64_t size = std::min<int64_t>(store.FileSize(), INT32_MAX);
  int64_t next = storage::kHeaderSize;  // records never overlap
  std::string chunk;
  for (int64_t base = storage::kHeaderSize; base + storage::kItemRecordSize <= size;
       base += static_cast<int64_t>(kScanChunk)) {
    if (prompter.Cancelled()) {
      *cancelled = true;
      return {};
    }
    const int64_t length =
        std::min<int64_t>(static_cast<int64_t>(kScanChunk) + storage::kItemRecordSize, size - base);
    if (!store.ReadBlock(base, length, false, &chunk)) continue;
    const int64_t stop = std::min<int64_t>(base + static_cast<int64_t>(kScanChunk),
                                           size - storage::kItemRecordSize + 1);
    for (int64_t p = std::max(base, next); p < stop; ++p) {
      const char* bytes = chunk.data() + (p - base);
      if (static_cast<int64_t>(storage::DecodeFixed32(bytes)) != p) continue;
      ItemRecord r;
      std::memcpy(r.data(), bytes, storage::kItemRecordSize);
      if (!PlausibleRecord(r, size)) continue;
      found.push_back(static_cast<int32_t>(p));
      next = p + storage::kItemRecordSize;
      p = next - 1;
    }
    prompter.Progress(std::min(base + static_cast<int64_t>(kScanChunk), size), size);
  }
  return found;
}

// ---- What to copy -----------------------------------------------------------------

// One record to copy.
struct Job {
  int32_t offset = 0;  // in the damaged file; 0: a categories root made afresh
  std::string title;   // for the report
  bool keep_id = true;
  int32_t stored_id = 0;
  TreeNode* node = nullptr;  // its node in the new tree; null for a deleted item
};

// The deleted items a recycle bin lists: their source offsets and titles.
struct BinEntries {
  TreeNode* node = nullptr;  // the bin's node in the new tree
  std::vector<std::pair<int32_t, std::string>> entries;
};

struct Work {
  ItemTree tree;  // the new tree; node offsets are source offsets until copied
  std::vector<Job> jobs;
  std::vector<BinEntries> bins;
};

void LeftOut(RecoveryReport* report, int32_t id, const std::string& title, std::string text) {
  report->left_out.push_back({id, title, std::move(text)});
}

std::string NoRecordReason(Store& store, int32_t offset) {
  if (offset == 0) return "its tree line has no record offset";
  if (offset > store.FileSize() - storage::kItemRecordSize) {
    return "its record lies outside the file (offset " + std::to_string(offset) + ")";
  }
  return "there is no item record at offset " + std::to_string(offset);
}

// Decides which items keep their stored IDs: the first of each ID, within
// range, and ID 0 only for the categories root.
void DecideIds(Work* work, Store& store) {
  std::unordered_set<int32_t> taken;
  for (Job& job : work->jobs) {
    if (job.offset == 0) continue;
    ItemRecord r;
    RecordAt(store, job.offset, &r);
    job.stored_id = r.item_id();
    const bool root = job.node && job.node->item_id == 0 && job.node == work->tree.CategoriesRoot();
    job.keep_id = job.stored_id >= 0 && job.stored_id < kMaxPlausibleItemId &&
                  (job.stored_id != 0 || root) && taken.insert(job.stored_id).second;
  }
}

// The plan of a tree source: nodes whose records are readable, once each;
// children of left-out nodes go to their nearest recovered ancestor.
void WorkFromTree(Store& store, const Plan& plan, const Namer* namer, Work* work,
                  RecoveryReport* report) {
  std::unordered_map<const TreeNode*, TreeNode*> placed;  // source node -> new parent for children
  std::unordered_map<int32_t, std::string> seen;          // record offset -> title
  // The categories root holds the recycle bin and the categories; one whose
  // record is gone is made afresh, so that they stay below it.
  const TreeNode* lost_root = nullptr;
  for (const auto& top : plan.tree->top()) {
    ItemRecord r;
    if (RecordAt(store, top->offset, &r) && r.item_id() == 0) break;
    if (top->item_id == 0 && top->title == kCategoriesRootTitle) {
      lost_root = top.get();
      break;
    }
  }
  for (TreeNode* node : plan.tree->DepthFirst()) {
    TreeNode* parent = nullptr;
    if (node->ParentNode()) parent = placed[node->ParentNode()];
    ItemRecord r;
    const bool readable = RecordAt(store, node->offset, &r);
    if (node == lost_root && !readable) {
      LeftOut(report, node->item_id, node->title,
              NoRecordReason(store, node->offset) + "; the categories root is made afresh");
      TreeNode* fresh = work->tree.Add(nullptr, node->title, 0, 0);
      placed[node] = fresh;
      work->jobs.push_back({0, node->title, true, 0, fresh});
      continue;
    }
    if (!readable) {
      LeftOut(report, node->item_id, node->title, NoRecordReason(store, node->offset));
      placed[node] = parent;
      continue;
    }
    if (auto it = seen.find(node->offset); it != seen.end()) {
      LeftOut(report, node->item_id, node->title,
              "its node names the item record of \"" + it->second + "\" again");
      placed[node] = parent;
      continue;
    }
    seen.emplace(node->offset, node->title);
    TreeNode* copy = work->tree.Add(parent, node->title, node->offset, r.item_id());
    placed[node] = copy;
    work->jobs.push_back({node->offset, node->title, true, 0, copy});
    if (r.is_recycle_bin()) work->bins.push_back({copy, {}});
  }
  // Record offsets without a tree line: top-level items.
  for (int32_t offset : plan.untitled) {
    ItemRecord r;
    if (!RecordAt(store, offset, &r)) {
      LeftOut(report, -1, "",
              "an entry of the tree offsets list without a tree line: " +
                  NoRecordReason(store, offset));
      continue;
    }
    if (seen.count(offset)) continue;
    const std::string title = namer->TitleFor(store, offset, r);
    seen.emplace(offset, title);
    TreeNode* copy = work->tree.Add(nullptr, title, offset, r.item_id());
    work->jobs.push_back({offset, title, true, 0, copy});
    report->remarks.push_back(
        {r.item_id(), title, "had no line in the tree text; added at the top"});
  }
  // The recycle bins' deleted items: those with a readable record that the
  // tree does not hold already.
  for (size_t b = 0; b < work->bins.size(); ++b) {
    ItemRecord bin;
    RecordAt(store, work->bins[b].node->offset, &bin);
    if (bin.content_offset() <= 0 || bin.content_size() <= 0) continue;  // an empty bin
    std::string offsets, titles;
    std::string fault = BlockFault(store, bin.content_offset(), bin.content_size(), &offsets);
    if (fault.empty() && bin.list_offset() > 0) {
      fault = BlockFault(store, bin.list_offset(), bin.list_size(), &titles);
    }
    if (!fault.empty()) {
      LeftOut(report, bin.item_id(), work->bins[b].node->title,
              "the recycle bin's list " + fault + "; its deleted items are left out");
      continue;
    }
    const std::vector<int32_t> at = storage::BytesToInt32List(offsets);
    const std::vector<std::string> names = storage::BytesToStringList(titles);
    for (size_t i = 0; i < at.size(); ++i) {
      const std::string title = i < names.size() ? names[i] : std::string();
      if (seen.count(at[i])) continue;  // in the tree: it is not deleted
      ItemRecord r;
      if (!RecordAt(store, at[i], &r)) {
        LeftOut(report, -1, title,
                "deleted item in the recycle bin: " + NoRecordReason(store, at[i]));
        continue;
      }
      seen.emplace(at[i], title);
      work->bins[b].entries.emplace_back(at[i], title);
      work->jobs.push_back({at[i], title, true, 0, nullptr});
    }
  }
}

// The plan of the scan: the categories root (made afresh when none was
// found) with the recycle bin and the categories below it, then every other
// item at the top level in file order.
void WorkFromScan(Store& store, const std::vector<int32_t>& found, const Namer& namer, Work* work,
                  RecoveryReport* report) {
  ItemRecord r;
  int32_t root = 0, bin = 0;
  for (int32_t offset : found) {
    RecordAt(store, offset, &r);
    if (!root && r.item_id() == 0 && !r.is_recycle_bin() && !r.is_category()) root = offset;
    if (!bin && r.is_recycle_bin()) bin = offset;
  }
  TreeNode* root_node = work->tree.Add(nullptr, kCategoriesRootTitle, root, 0);
  work->jobs.push_back({root, kCategoriesRootTitle, true, 0, root_node});
  if (bin) {
    RecordAt(store, bin, &r);
    TreeNode* bin_node = work->tree.Add(root_node, kRecycleBinTitle, bin, r.item_id());
    work->jobs.push_back({bin, kRecycleBinTitle, true, 0, bin_node});
  }
  for (int32_t offset : found) {
    if (offset == root || offset == bin) continue;
    RecordAt(store, offset, &r);
    if (r.is_recycle_bin()) {
      LeftOut(report, r.item_id(), kRecycleBinTitle,
              "another recycle bin record (offset " + std::to_string(offset) +
                  "); the items it lists are recovered as items");
      continue;
    }
    const std::string title = namer.TitleFor(store, offset, r);
    TreeNode* node =
        work->tree.Add(r.is_category() ? root_node : nullptr, title, offset, r.item_id());
    work->jobs.push_back({offset, title, true, 0, node});
  }
}

// ---- Copying ---------------------------------------------------------------------

class Copier {
 public:
  Copier(Store& source, Store& target, const RecoveryOptions& options, RecoveryReport* report)
      : s_(source), n_(target), options_(options), report_(report) {}

  // Copies one job's record into *copy; the cause when a write failed.
  Status Copy(const Job& job, ItemRecord* copy);
  // Writes the category entries, the recycle bins' lists and the bookmarks
  // with the new offsets of the items they name.
  Status WriteLists(const Work& work);

 private:
  struct Attachment {
    AttachmentRecord record;
    std::string name;
  };
  struct PendingList {
    int32_t new_offset;
    std::vector<int32_t> offsets;
    std::vector<std::string> titles;
  };

  void Drop(const Job& job, const std::string& what) {
    LeftOut(report_, job.stored_id, job.title, what);
  }
  // Clears every reference of r (a record of the damaged file) that does not
  // lead to a block
  // that decodes, reporting each; gathers the attachments that can be copied.
  void DropBadBlocks(const Job& job, ItemRecord& r, std::vector<Attachment>* attachments);
  // Writes the attachments into the target and points *copy at them.
  Status CopyAttachments(const std::vector<Attachment>& attachments, ItemRecord* copy);

  Store& s_;
  Store& n_;
  const RecoveryOptions& options_;
  RecoveryReport* report_;
  std::unordered_map<int32_t, int32_t> moved_;  // source record offset -> new
  std::vector<PendingList> categories_;
};

void Copier::DropBadBlocks(const Job& job, ItemRecord& r, std::vector<Attachment>* attachments) {
  const double now = storage::NowOleDate();
  if (!storage::DateValid(r.created())) r.set_created(now);
  if (!storage::DateValid(r.modified())) r.set_modified(now);
  std::string fault;
  const bool lists_owner = r.is_category() || r.is_recycle_bin();

  if (r.content_offset() > 0 && !lists_owner) {
    if (r.content_size() <= 0) {
      r.set_content(0, 0);  // a reference to no block: no content
    } else if (!(fault = BlockFault(s_, r.content_offset(), r.content_size())).empty()) {
      Drop(job, "content block " + fault + "; recovered without its content");
      r.set_content(0, 0);
    }
  } else if (r.content_offset() <= 0) {
    r.set_content(0, 0);
  }
  if (r.brief_offset() > 0 && r.brief_size() > 0) {
    if (!(fault = BlockFault(s_, r.brief_offset(), r.brief_size())).empty()) {
      Drop(job, "brief block " + fault);
      r.set_brief(0, 0);
    }
  } else {
    r.set_brief(0, 0);
  }
  if (HasItemPasswordRef(r)) {
    if (!(fault = BlockFault(s_, r.password_offset(), r.password_size())).empty()) {
      // Such a password is not asked for when the item is opened either.
      Drop(job, "item password block " + fault + "; recovered without a password");
      r.set_password(0, 0);
    }
  } else {
    r.set_password(0, 0);
  }
  if (r.related_ids_offset() > 0 && r.related_ids_size() > 0) {
    std::string ids;
    fault = BlockFault(s_, r.related_ids_offset(), r.related_ids_size(), &ids);
    if (fault.empty() && ids.size() % 4 != 0) fault = "is not a list of item IDs";
    if (fault.empty()) fault = BlockFault(s_, r.related_tree_offset(), r.related_tree_size());
    if (!fault.empty()) {
      Drop(job, "related items " + fault + "; recovered without related items");
      r.set_related_ids(0, 0);
      r.set_related_tree(0, 0);
    }
  } else {
    r.set_related_ids(0, 0);
    r.set_related_tree(0, 0);
  }
  const std::string ext = util::ToLowerAscii(r.extension());
  if (!ext.empty() && std::string_view(".docx").find(ext) != std::string_view::npos &&
      r.aux_offset() > 0) {
    if (!(fault = BlockFault(s_, r.aux_offset(), r.extracted_text_size())).empty()) {
      Drop(job, "extracted text block " + fault);
      r.set_aux_offset(0);
      r.set_extracted_text_size(0);
    }
  }

  if (r.is_category() && !r.is_recycle_bin()) {
    // A category is copied with its password and lists only; references
    // left to other blocks would name bytes of the damaged file.
    r.set_brief(0, 0);
    r.set_related_ids(0, 0);
    r.set_related_tree(0, 0);
    // The entries hold record offsets: they are written once every new
    // offset is known.
    PendingList list{0, {}, {}};
    std::string offsets, titles;
    if (r.content_offset() > 0) {
      fault = BlockFault(s_, r.content_offset(), r.content_size(), &offsets);
      if (fault.empty() && r.list_offset() > 0) {
        fault = BlockFault(s_, r.list_offset(), r.list_size(), &titles);
      }
      if (!fault.empty()) {
        Drop(job, "the category's entry list " + fault + "; its entries are left out");
      } else {
        list.offsets = storage::BytesToInt32List(offsets);
        list.titles = storage::BytesToStringList(titles);
      }
    }
    categories_.push_back(std::move(list));
  }
  if (!lists_owner && r.list_offset() > 0 && r.list_size() > 0) {
    std::string list, names_bytes;
    fault = BlockFault(s_, r.list_offset(), r.list_size(), &list);
    if (!fault.empty()) {
      Drop(job, "attachment list " + fault + "; its attachments are left out");
    } else {
      std::vector<std::string> names;
      if (r.names_offset() > 0 && r.names_size() > 0) {
        fault = BlockFault(s_, r.names_offset(), r.names_size(), &names_bytes);
        if (fault.empty()) {
          names = storage::BytesToStringList(names_bytes);
        } else {
          Drop(job, "attachment names block " + fault + "; attachments are named by number");
        }
      }
      const std::vector<int32_t> at = storage::BytesToInt32List(list);
      for (size_t i = 0; i < at.size(); ++i) {
        Attachment a;
        a.name = i < names.size() ? names[i] : "Attachment " + std::to_string(i + 1);
        const std::string which = "attachment \"" + a.name + "\"";
        if (at[i] < storage::kHeaderSize ||
            at[i] > s_.FileSize() - storage::kAttachmentRecordSize) {
          Drop(job, which + ": its record lies outside the file");
          continue;
        }
        // Inside the file: the read succeeds; its dates are checked below.
        a.record = s_.ReadAttachmentRecord(at[i]).value_or(AttachmentRecord());
        if (!storage::DateValid(a.record.created())) a.record.set_created(now);
        if (!storage::DateValid(a.record.modified())) a.record.set_modified(now);
        if (a.record.data_offset() > 0 &&
            !(fault = BlockFault(s_, a.record.data_offset(), a.record.data_size())).empty()) {
          Drop(job, which + ": data block " + fault);
          continue;
        }
        if (a.record.data_offset() <= 0) a.record.set_data(0, 0);
        attachments->push_back(std::move(a));
      }
    }
  }
  // Lists are written afresh (categories, bins) or by CopyAttachments.
  r.set_list(0, 0);
  r.set_names(0, 0);
  if (!lists_owner) r.set_attachment_count(0);
  if (lists_owner) r.set_content(0, 0);
}

Status Copier::CopyAttachments(const std::vector<Attachment>& attachments, ItemRecord* copy) {
  std::vector<int32_t> offsets;
  std::vector<std::string> names;
  for (const Attachment& a : attachments) {
    std::string raw;
    if (a.record.data_offset() > 0 &&
        !s_.ReadBlock(a.record.data_offset(), a.record.data_size(), false, &raw)) {
      continue;  // checked before; the copy is what was read then
    }
    AttachmentRecord w = a.record;
    const int64_t at = n_.FileSize();
    if (Status s = n_.WriteAttachment(&w, at); !s.ok()) return s;
    if (!raw.empty()) {
      const int64_t data_at = n_.FileSize();
      if (Status s = n_.WriteBlock(data_at, &raw, false); !s.ok()) return s;
      w.set_data(static_cast<int32_t>(data_at), a.record.data_size());
      if (Status s = n_.WriteAttachment(&w, at); !s.ok()) return s;
    }
    offsets.push_back(static_cast<int32_t>(at));
    names.push_back(a.name);
  }
  if (offsets.empty()) return Status::Ok();
  int32_t list_at, list_size, names_at, names_size;
  Status s = n_.AppendEncoded(storage::Int32ListToBytes(offsets), &list_at, &list_size);
  if (s.ok()) s = n_.AppendEncoded(storage::StringListToBytes(names), &names_at, &names_size);
  if (!s.ok()) return s;
  copy->set_list(list_at, list_size);
  // The names size is a 16-bit field; a longer block is left unnamed.
  if (names_size <= 0xffff) copy->set_names(names_at, static_cast<uint16_t>(names_size));
  copy->set_attachment_count(static_cast<uint16_t>(offsets.size()));
  return n_.WriteItem(copy);
}

Status Copier::Copy(const Job& job, ItemRecord* copy) {
  if (job.offset == 0) {
    // A categories root made afresh.
    Status s = n_.AppendItem(copy);
    if (!s.ok()) return s;
    copy->set_item_id(0);
    copy->set_icon_index(static_cast<uint16_t>(options_.categories_icon));
    return n_.WriteItem(copy);
  }
  ItemRecord r;
  RecordAt(s_, job.offset, &r);
  const size_t categories_before = categories_.size();
  std::vector<Attachment> attachments;
  DropBadBlocks(job, r, &attachments);
  Status s = n_.CopyItemFrom(s_, r, /*as_new=*/!job.keep_id, copy);
  if (s.ok()) s = TidyCopiedRecord(n_, copy);
  if (s.ok()) s = CopyAttachments(attachments, copy);
  if (!s.ok()) return s;
  const int32_t copied = copy->own_offset();
  if (categories_.size() > categories_before) categories_.back().new_offset = copied;
  moved_.emplace(job.offset, copied);
  if (!job.keep_id) {
    report_->remarks.push_back({copy->item_id(), job.title,
                                "got a new item ID (its stored ID " +
                                    std::to_string(job.stored_id) + " is taken or not valid)"});
  }
  return s;
}

Status Copier::WriteLists(const Work& work) {
  // Keeps the entries whose item was recovered, with their new offsets.
  auto remap = [this](const std::vector<int32_t>& offsets, const std::vector<std::string>& titles,
                      std::vector<int32_t>* out_offsets, std::vector<std::string>* out_titles) {
    for (size_t i = 0; i < offsets.size(); ++i) {
      auto it = moved_.find(offsets[i]);
      if (it == moved_.end()) continue;
      out_offsets->push_back(it->second);
      // One line per entry, or the two lists would disagree.
      out_titles->push_back(i < titles.size() ? SingleLineTitle(titles[i]) : std::string());
    }
  };
  // Writes a list pair into the record at record_offset (content = offsets,
  // list = titles); an empty list clears both.
  auto write_pair = [this](int32_t record_offset, const std::vector<int32_t>& offsets,
                           const std::vector<std::string>& titles) {
    int32_t oo = 0, os = 0, to = 0, ts = 0;
    if (!offsets.empty()) {
      Status s = n_.AppendEncoded(storage::Int32ListToBytes(offsets), &oo, &os);
      if (s.ok()) s = n_.AppendEncoded(storage::StringListToBytes(titles), &to, &ts);
      if (!s.ok()) return s;
    }
    std::optional<ItemRecord> r = n_.ReadItemRecord(record_offset);
    if (!r) return Status::IoError("cannot read back a record written to", n_.file_name());
    r->set_content(oo, os);
    r->set_list(to, ts);
    return n_.WriteItem(&*r);
  };

  for (const PendingList& c : categories_) {
    std::vector<int32_t> offsets;
    std::vector<std::string> titles;
    remap(c.offsets, c.titles, &offsets, &titles);
    if (offsets.empty()) continue;
    if (Status s = write_pair(c.new_offset, offsets, titles); !s.ok()) return s;
  }
  for (size_t b = 0; b < work.bins.size(); ++b) {
    std::vector<int32_t> offsets;
    std::vector<std::string> titles;
    for (const auto& [offset, title] : work.bins[b].entries) {
      if (auto it = moved_.find(offset); it != moved_.end()) {
        offsets.push_back(it->second);
        titles.push_back(SingleLineTitle(title));
      }
    }
    if (offsets.empty()) continue;
    if (Status s = write_pair(work.bins[b].node->offset, offsets, titles); !s.ok()) return s;
  }

  const Header& sh = s_.header();
  std::string offsets_bytes, titles_bytes;
  if (sh.block_offset(Header::kBookmarkOffsets) > 0) {
    std::string fault = BlockFault(s_, sh.block_offset(Header::kBookmarkOffsets),
                                   sh.block_size(Header::kBookmarkOffsets), &offsets_bytes);
    if (fault.empty() && sh.block_offset(Header::kBookmarkTree) > 0) {
      fault = BlockFault(s_, sh.block_offset(Header::kBookmarkTree),
                         sh.block_size(Header::kBookmarkTree), &titles_bytes);
    }
    if (!fault.empty()) {
      LeftOut(report_, -1, "", "the bookmarks: their block " + fault);
    } else {
      std::vector<int32_t> offsets;
      std::vector<std::string> titles;
      remap(storage::BytesToInt32List(offsets_bytes), storage::BytesToStringList(titles_bytes),
            &offsets, &titles);
      if (!offsets.empty()) {
        int32_t oo, os, to, ts;
        Status s = n_.AppendEncoded(storage::Int32ListToBytes(offsets), &oo, &os);
        if (s.ok()) s = n_.AppendEncoded(storage::StringListToBytes(titles), &to, &ts);
        if (!s.ok()) return s;
        n_.header().set_block(Header::kBookmarkOffsets, oo, os);
        n_.header().set_block(Header::kBookmarkTree, to, ts);
      }
    }
  }
  return Status::Ok();
}

// ---- Checks before anything is written ----------------------------------------------

RecoveryStatus CheckTarget(const std::string& damaged, const std::string& target,
                           const RecoveryOptions& options, std::string* message) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return RecoveryStatus::kRecovered;
  if (S_ISDIR(st.st_mode)) {
    *message = Quoted(target) + " is a folder.";
    return RecoveryStatus::kTargetRefused;
  }
  if (SameFile(damaged, target)) {
    *message = "The recovered database cannot replace the damaged file itself.";
    return RecoveryStatus::kTargetRefused;
  }
  if (platform::FileLocked(target)) {
    *message = "File " + Quoted(target) + " is open in another window.";
    return RecoveryStatus::kTargetRefused;
  }
  if (!options.replace_target) {
    *message = "File " + Quoted(target) + " already exists.";
    return RecoveryStatus::kTargetExists;
  }
  return RecoveryStatus::kRecovered;
}

// The database password gate: a password that can be read must be given,
// and the recovered database keeps it. One that cannot be read (a damaged
// header names garbage) cannot be checked or kept; *readable is then false
// and the report says that the recovered database has no password. Refusing
// would protect nothing: whoever can change the file can clear the
// reference as well, and the owner would lose the items.
RecoveryStatus CheckPassword(Store& store, const RecoveryOptions& options,
                             platform::Prompter& prompter, bool* readable, RecoveryReport* report) {
  *readable = false;
  if (!storage::HasDatabasePassword(store)) return RecoveryStatus::kRecovered;
  const Header& h = store.header();
  const std::string fault = BlockFault(store, h.password_offset(), h.password_size());
  if (!fault.empty()) {
    LeftOut(
        report, -1, "",
        "the database password: its block " + fault + "; the recovered database has no password");
    return RecoveryStatus::kRecovered;
  }
  if (!storage::CheckDatabasePassword(store, prompter, options.password_key)) {
    report->message = storage::kPasswordIncorrect;
    return RecoveryStatus::kPasswordRefused;
  }
  *readable = true;
  return RecoveryStatus::kRecovered;
}

// Chooses the tree (see recovery.h). False only when cancelled.
bool ChoosePlan(Store& store, const std::string& damaged, const RecoveryOptions& options,
                platform::Prompter& prompter, Plan* plan, std::vector<int32_t>* scanned,
                RecoveryReport* report) {
  const std::string id = store.ReadDatabaseID();
  for (TreeSource source :
       {TreeSource::kExternalIndex, TreeSource::kEmbeddedTree, TreeSource::kHistorySnapshot}) {
    Plan candidate;
    std::string why;
    bool read = false;
    switch (source) {
      case TreeSource::kExternalIndex:
        read = ExternalIndexPlan(store, damaged, options.index_dir, id, &candidate, &why);
        break;
      case TreeSource::kEmbeddedTree:
        read = EmbeddedTreePlan(store, &candidate, &why);
        break;
      default:
        read = HistoryPlan(store, options.index_dir, id, &candidate, &why);
        break;
    }
    if (read && TreeFits(store, candidate, &why)) {
      *plan = std::move(candidate);
      return true;
    }
    report->sources_passed.push_back(TreeSourceName(source) + ": " + why);
  }
  bool cancelled = false;
  *scanned = ScanRecords(store, prompter, &cancelled);
  plan->source = TreeSource::kRecordScan;
  return !cancelled;
}

}  // namespace

std::string TreeSourceName(TreeSource source) {
  switch (source) {
    case TreeSource::kExternalIndex:
      return "the external index files";
    case TreeSource::kEmbeddedTree:
      return "the embedded tree blocks";
    case TreeSource::kHistorySnapshot:
      return "the newest fitting snapshot of the index history";
    case TreeSource::kRecordScan:
      return "a scan of the file for item records";
    case TreeSource::kNone:
      break;
  }
  return "none";
}

std::string FormatRecoveryNote(const RecoveryNote& note) {
  if (note.item_id < 0 && note.title.empty()) return note.text;
  std::string out = "\"" + note.title + "\"";
  if (note.item_id >= 0) out += " (ID " + std::to_string(note.item_id) + ")";
  return out + ": " + note.text;
}

RecoveryReport RecoverDatabase(const std::string& damaged_path, const std::string& target_path,
                               const RecoveryOptions& options, platform::Prompter& prompter) {
  RecoveryReport report;
  const std::string damaged = AbsolutePath(damaged_path);
  const std::string target = AbsolutePath(target_path);
  if (!options.new_database_id) {
    report.message = "No Database ID can be made for the recovered database.";
    return report;
  }
  if (!platform::FileExists(damaged)) {
    report.status = RecoveryStatus::kSourceUnreadable;
    report.message = "File " + Quoted(damaged) + " does not exist.";
    return report;
  }
  report.status = CheckTarget(damaged, target, options, &report.message);
  if (report.status != RecoveryStatus::kRecovered) return report;

  auto fail = [&report](RecoveryStatus status, std::string message, Status cause = Status()) {
    report.status = status;
    report.message = std::move(message);
    report.cause = std::move(cause);
    return report;
  };
  const std::string scratch = target + kScratchSuffix;
  const std::string build = target + kBuildSuffix;
  FileRemover remove_scratch(scratch);
  mode_t mode = 0600;
  report.status = CopyDamagedFile(damaged, scratch, &mode, &report, prompter);
  if (report.status != RecoveryStatus::kRecovered) return report;

  Store s;
  // Fails also for a file shorter than a header, which stays open.
  const Status opened = s.Create(scratch, Store::Mode::kOpen);
  if (!s.is_open()) {
    return fail(RecoveryStatus::kWriteFailed, "The copy " + Quoted(scratch) + " cannot be read.",
                opened);
  }
  if (!s.header_complete()) {
    return fail(RecoveryStatus::kNothingRecovered,
                "File " + Quoted(damaged) + " is shorter than a database header.");
  }
  bool keep_password = false;
  if (RecoveryStatus why = CheckPassword(s, options, prompter, &keep_password, &report);
      why != RecoveryStatus::kRecovered) {
    report.status = why;
    return report;
  }

  Plan plan;
  std::vector<int32_t> scanned;
  if (!ChoosePlan(s, damaged, options, prompter, &plan, &scanned, &report)) {
    return fail(RecoveryStatus::kCancelled, "");
  }
  report.source = plan.source;
  report.snapshot = plan.snapshot;
  report.remarks = plan.remarks;
  Namer namer;
  Work work;
  if (plan.source == TreeSource::kRecordScan || !plan.untitled.empty()) {
    ItemRecord r;
    const std::vector<TreeNode*> nodes = plan.tree->DepthFirst();
    const std::vector<int32_t> no_records;
    const std::vector<int32_t>& records =
        plan.source == TreeSource::kRecordScan ? scanned : no_records;
    // Bins first: theirs are the titles of deleted items.
    for (bool bins : {true, false}) {
      for (int32_t offset : records) {
        if (RecordAt(s, offset, &r) && r.is_recycle_bin() == bins) namer.AddListsOf(s, r);
      }
      for (TreeNode* node : nodes) {
        if (RecordAt(s, node->offset, &r) && r.is_recycle_bin() == bins) namer.AddListsOf(s, r);
      }
    }
    namer.AddBookmarks(s);
  }
  if (plan.source == TreeSource::kRecordScan) {
    WorkFromScan(s, scanned, namer, &work, &report);
  } else {
    WorkFromTree(s, plan, &namer, &work, &report);
  }
  DecideIds(&work, s);
  size_t copyable = 0;
  for (const Job& job : work.jobs) copyable += job.offset != 0;
  if (copyable == 0) {
    return fail(RecoveryStatus::kNothingRecovered,
                "Not one item record can be read from " + Quoted(damaged) + ".");
  }

  // The new database.
  FileRemover remove_build(build);
  platform::RemoveFile(build);  // left by a recovery that was cut off
  Store n;
  if (Status st = n.Create(build, Store::Mode::kCreate); !st.ok()) {
    return fail(RecoveryStatus::kWriteFailed, "The file " + Quoted(build) + " cannot be created.",
                st);
  }
  const std::string write_failed = "Writing " + Quoted(build) + " failed.";
  const Header& sh = s.header();
  if (storage::DateValid(sh.created())) n.header().set_created(sh.created());
  int32_t counter = 0;
  if (sh.item_id_counter() >= 0 && sh.item_id_counter() < kMaxPlausibleItemId) {
    counter = sh.item_id_counter();
  }
  for (const Job& job : work.jobs) {
    if (job.offset != 0 && job.keep_id) counter = std::max(counter, job.stored_id);
  }
  n.header().set_item_id_counter(counter);
  report.database_id = options.new_database_id();
  int32_t at = 0, size = 0;
  if (Status st = n.AppendEncoded(report.database_id, &at, &size); !st.ok()) {
    return fail(RecoveryStatus::kWriteFailed, write_failed, st);
  }
  n.header().set_database_id(at, size);
  if (keep_password) {
    std::string raw;
    const int64_t end = n.FileSize();
    if (!s.ReadBlock(sh.password_offset(), sh.password_size(), false, &raw)) {
      return fail(RecoveryStatus::kWriteFailed, write_failed,
                  Status::Corruption("the database password cannot be read in", scratch));
    }
    if (Status st = n.WriteBlock(end, &raw, false); !st.ok()) {
      return fail(RecoveryStatus::kWriteFailed, write_failed, st);
    }
    n.header().set_password(static_cast<int32_t>(end), sh.password_size());
  }

  Copier copier(s, n, options, &report);
  const int64_t total = static_cast<int64_t>(work.jobs.size());
  ItemRecord copy;
  for (int64_t i = 0; i < total; ++i) {
    if (prompter.Cancelled()) return fail(RecoveryStatus::kCancelled, "");
    Job& job = work.jobs[static_cast<size_t>(i)];
    if (Status st = copier.Copy(job, &copy); !st.ok()) {
      return fail(RecoveryStatus::kWriteFailed, write_failed, st);
    }
    if (job.node) {
      job.node->offset = copy.own_offset();
      job.node->item_id = job.offset == 0 ? 0 : copy.item_id();
      if (job.offset != 0) ++report.items;
    } else {
      ++report.bin_items;
    }
    prompter.Progress(i + 1, total);
  }
  if (Status st = copier.WriteLists(work); !st.ok()) {
    return fail(RecoveryStatus::kWriteFailed, write_failed, st);
  }
  if (Status st = n.AppendEncoded(target, &at, &size); !st.ok()) {
    return fail(RecoveryStatus::kWriteFailed, write_failed, st);
  }
  n.header().set_stored_path(at, size);
  Status written = EmbedTree(n, work.tree);
  written.Update(n.CloseFile());
  if (!written.ok()) return fail(RecoveryStatus::kWriteFailed, write_failed, written);
  s.CloseFile().IgnoreError();  // the scratch copy is only read, then removed

  // The new database must read back and pass the integrity check.
  {
    Store check;
    ItemTree tree;
    if (!check.Create(build, Store::Mode::kOpen).ok() || !LoadTree(check, &tree, "", "", nullptr) ||
        tree.size() != work.tree.size()) {
      return fail(RecoveryStatus::kVerifyFailed,
                  "The recovered database " + Quoted(build) + " cannot be read back.");
    }
    const std::vector<CheckFault> faults = CheckDatabase(check, tree);
    if (!faults.empty()) {
      std::string message = "The recovered database does not pass the integrity check:";
      for (const CheckFault& f : faults) message += "\n  " + FormatFault(f);
      return fail(RecoveryStatus::kVerifyFailed, message);
    }
  }
  if (prompter.Cancelled()) return fail(RecoveryStatus::kCancelled, "");
  // The damaged file's permissions, so a private database stays private;
  // the owner may always write the recovered one.
  if (const int fd = ::open(build.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    platform::ChmodFd(fd, (mode & 0777) | S_IRUSR | S_IWUSR, build);
    ::close(fd);
  }
  Status synced = SyncFile(build);
  if (synced.ok()) synced = platform::RenameDurably(build, target);
  if (!synced.ok()) {
    return fail(RecoveryStatus::kWriteFailed, "The file " + Quoted(target) + " cannot be written.",
                synced);
  }
  remove_build.Keep();
  report.status = RecoveryStatus::kRecovered;
  return report;
}

}  // namespace core::database
