// database_search.cc
//
// Searching the items of a database: reading in tree order, decoding and
// matching in parallel.

#include "core/search/database_search.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/formats/office_text.h"
#include "core/formats/rtf_plain_text.h"
#include "core/platform/atomic_file.h"
#include "core/storage/block_codec.h"
#include "core/storage/read_window.h"
#include "core/window/attachments.h"
#include "core/window/item_kind.h"

namespace core::search {

namespace {

// Items read before their blocks are decoded and matched together.
constexpr size_t kBatchSize = 512;
// Linked files larger than this are not read for searching.
constexpr uintmax_t kMaxLinkedFileSize = 64u << 20;

// An item counts as guarded only when its record has both a password block offset and a size above
// zero. Read uses this to lock an item and its descendants, and BranchScope uses it to lock a
// whole branch from above.
bool HasPassword(const storage::ItemRecord& record) {
  return record.password_offset() > 0 && record.password_size() > 0;
}

// The text of content of the given type: the plain text of rich text,
// other content as it is.
std::string TextOf(std::string content, std::string_view extension) {
  // Only ".rtf" content is turned into plain text; every other extension, an empty one included,
  // is matched on its bytes as they are.
  if (extension == ".rtf") return formats::RtfToPlainText(content);
  return content;
}

// The extension is taken after the last dot only when that dot comes after the last slash, so
// "/a.b/file" gives an empty extension and "/a/File.TXT" gives it lower-cased.
std::string ExtensionOfPath(std::string_view path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return window::LowerExtension(path.substr(dot));
}

// One item as read from the store, waiting to be matched.
struct PendingItem {
  size_t index = 0;  // in the scope
  bool locked = false;
  std::string extension;  // lower-cased
  bool is_link = false;
  // Set from the record's content offset being positive; Match needs it before decoding content or
  // trusting extracted text.
  bool has_content = false;
  std::string brief;      // encoded blocks, decoded while matching
  std::string content;
  std::string extracted;
  struct Attachment {
    std::string name;
    std::string extension;
    std::string data;  // decoded
  };
  std::vector<Attachment> attachments;
};

// Only Read writes locked_, and it runs on the calling thread. Match is const and changes only the
// item handed to it, so several threads may match different items of a batch that has been fully
// read.
class Search {
 public:
  Search(storage::Store& store, const SearchScope& scope, const SearchOptions& options)
      : store_(store),
        window_(store),
        scope_(scope),
        options_(options),
        matcher_(ParseQuery(options.text, options.boolean), options.match),
        locked_(scope.items.size(), false) {}

  // Reads the item at index; false when it is skipped without matching
  // (unreadable record, outside the date period).
  bool Read(size_t index, PendingItem* item) {
    const ScopeItem& scope_item = scope_.items[index];
    item->index = index;
    const std::optional<storage::ItemRecord> record = window_.ReadItemRecord(scope_item.offset);
    // Read must be called in index order. A parent always precedes its children in the scope, so
    // locked_[parent] is already final here, and top items take the scope's below_password
    // instead.
    const bool parent_locked =
        scope_item.parent >= 0 ? locked_[scope_item.parent] : scope_.below_password;
    // The lock is stored before the missing-record and date checks, so children of a skipped item
    // still inherit its lock.
    locked_[index] = parent_locked || (record && HasPassword(*record));
    item->locked = locked_[index];
    if (!record) return false;
    if (options_.period &&
        !PassesDatePeriod(*options_.period, record->created(), record->modified())) {
      return false;
    }
    // A locked item reads no blocks but returns true, so Match can still test its title.
    if (item->locked) return true;  // the title alone
    const SearchFields& f = options_.fields;
    item->extension = window::LowerExtension(record->extension());
    item->is_link = record->is_link();
    item->has_content = record->content_offset() > 0;
    // Blocks are kept encoded here; decoding is left to Match so it runs on the helper threads.
    if (f.brief && record->brief_offset() > 0) {
      window_.ReadBlock(record->brief_offset(), record->brief_size(), &item->brief);
    }
    const bool office = f.office && formats::KeepsOfficeText(item->extension);
    // Content is read when either content or link search is on, since a link item's decoded
    // content is the linked file's path.
    if (item->has_content && (f.content || f.links)) {
      window_.ReadBlock(record->content_offset(), record->content_size(), &item->content);
    }
    if (office && record->aux_offset() > 0 && record->extracted_text_size() > 0) {
      window_.ReadBlock(record->aux_offset(), record->extracted_text_size(), &item->extracted);
    }
    if ((f.attachment_names || f.attachment_content) && window::HasAttachments(*record)) {
      std::vector<window::AttachmentRow> rows;
      window::ReadAttachmentRows(store_, *record, &rows);
      for (const window::AttachmentRow& row : rows) {
        PendingItem::Attachment attachment{row.name, window::LowerExtension(row.extension), {}};
        // Only attachments whose type is in text_extensions get their data read; the others keep
        // just their name for the name test.
        if (f.attachment_content &&
            ExtensionOccursIn(attachment.extension, options_.text_extensions)) {
          window::ReadAttachmentData(store_, row.offset, &attachment.data);
        }
        item->attachments.push_back(std::move(attachment));
      }
    }
    return true;
  }

  // Matches one read item; the hit, when it is one.
  std::optional<SearchHit> Match(PendingItem& item) const {
    const ScopeItem& scope_item = scope_.items[item.index];
    const SearchFields& f = options_.fields;
    auto hit = [&](std::string office_extension = {}) {
      return SearchHit{scope_item.item_id, scope_item.title, std::move(office_extension)};
    };
    // The title test comes before the lock test, so a locked item can still be a hit by its title.
    if (f.title && matcher_.Matches(scope_item.title)) return hit();
    if (item.locked) return std::nullopt;
    if (!item.brief.empty() && storage::DecodeStream(&item.brief) && matcher_.Matches(item.brief)) {
      return hit();
    }
    std::string content;
    const bool decoded = item.has_content && storage::DecodeBlock(item.content, &content);
    if (f.links && f.content && item.is_link && decoded && MatchesLinkedFile(content)) {
      return hit();
    }
    if (f.attachment_names) {
      for (const auto& attachment : item.attachments) {
        if (matcher_.Matches(attachment.name)) return hit();
      }
    }
    // All text attachments are joined as name, text and CRLF and matched once, so an AND query's
    // two terms may be found in different attachments.
    if (f.attachment_content && !item.attachments.empty()) {
      std::string text;
      for (auto& attachment : item.attachments) {
        if (!ExtensionOccursIn(attachment.extension, options_.text_extensions)) continue;
        text += attachment.name;
        text += TextOf(std::move(attachment.data), attachment.extension);
        text += "\r\n";
      }
      if (matcher_.Matches(text)) return hit();
    }
    // An Office document's words are its extracted text, whatever its
    // bytes are (spreadsheets and presentations are excluded as bytes).
    if (item.has_content && !item.extracted.empty() && storage::DecodeStream(&item.extracted) &&
        matcher_.Matches(item.extracted)) {
      // The extracted text is tried before the exclusion test on the item's own extension, so an
      // excluded Office type can still be a hit here; the hit carries that extension for its icon.
      return hit(item.extension);
    }
    // Only the item's own content is left, and it is skipped when it did not decode or its
    // extension is in kExcludedTypes.
    if (!decoded || ExtensionOccursIn(item.extension, kExcludedTypes)) return std::nullopt;
    if (f.content && matcher_.Matches(TextOf(std::move(content), item.extension))) return hit();
    return std::nullopt;
  }

 private:
  // The file is read only when it is a regular file of a non-excluded type and at most 64 << 20
  // bytes. The error_code overloads turn filesystem errors into false instead of exceptions.
  bool MatchesLinkedFile(const std::string& path) const {
    std::error_code ec;
    const std::filesystem::path file(path);
    if (path.empty() || !std::filesystem::is_regular_file(file, ec)) return false;
    const std::string extension = ExtensionOfPath(path);
    if (ExtensionOccursIn(extension, kExcludedTypes)) return false;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxLinkedFileSize) return false;
    std::string bytes;
    if (!platform::ReadWholeFile(path, &bytes)) return false;
    return matcher_.Matches(TextOf(std::move(bytes), extension));
  }

  storage::Store& store_;
  storage::ReadWindow window_;  // records and blocks, read in large pieces
  const SearchScope& scope_;
  const SearchOptions& options_;
  const Matcher matcher_;
  std::vector<bool> locked_;
};

}  // namespace

// This is a substring search in list after lower-casing: ".jpg" is found because list contains
// "*.jpg;".
bool ExtensionOccursIn(std::string_view extension, std::string_view list) {
  if (extension.empty()) return false;
  return list.find(window::LowerExtension(extension)) != std::string_view::npos;
}

namespace {

// Adds the nodes below children, in tree order, to the scope's items.
void AddInTreeOrder(const std::vector<std::unique_ptr<database::TreeNode>>& children,
                    SearchScope* scope) {
  // Children are pushed in reverse so the first is popped first, giving depth-first order with
  // parents before children. With top items A and B and C below A, the scope is A (parent -1), C
  // (parent 0), B (parent -1).
  std::vector<std::pair<const database::TreeNode*, int>> stack;
  auto push_children = [&stack](const auto& nodes, int parent) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) stack.emplace_back(it->get(), parent);
  };
  push_children(children, -1);
  while (!stack.empty()) {
    auto [node, parent] = stack.back();
    stack.pop_back();
    const int index = static_cast<int>(scope->items.size());
    scope->items.push_back({node->offset, node->item_id, node->title, parent});
    push_children(node->children, index);
  }
}

}  // namespace

SearchScope WholeTreeScope(const database::ItemTree& tree) {
  SearchScope scope;
  AddInTreeOrder(tree.top(), &scope);
  return scope;
}

SearchScope BranchScope(storage::Store& store, const database::TreeNode& branch) {
  SearchScope scope;
  // The loop walks from branch up to the top; a password on branch or any ancestor marks the whole
  // scope as below a password.
  for (const database::TreeNode* node = &branch; node; node = node->ParentNode()) {
    const std::optional<storage::ItemRecord> record = store.ReadItemRecord(node->offset);
    if (record && HasPassword(*record)) scope.below_password = true;
  }
  AddInTreeOrder(branch.children, &scope);
  return scope;
}

SearchResult SearchDatabase(storage::Store& store, const SearchScope& scope,
                            const SearchOptions& options, const SearchProgress& progress) {
  SearchResult result;
  if (options.text.empty()) return result;
  Search search(store, scope, options);
  const size_t total = scope.items.size();
  // A threads value of 0 takes hardware_concurrency, which may itself be 0, hence the floor of 1.
  unsigned threads = options.threads ? options.threads : std::thread::hardware_concurrency();
  threads = std::max(1u, threads);

  std::vector<PendingItem> batch;
  std::vector<std::optional<SearchHit>> hits;
  for (size_t start = 0; start < total; start += kBatchSize) {
    const size_t end = std::min(total, start + kBatchSize);
    batch.clear();
    for (size_t i = start; i < end; ++i) {
      PendingItem item;
      if (search.Read(i, &item)) batch.push_back(std::move(item));
    }
    hits.assign(batch.size(), std::nullopt);
    // The calling thread works too, so helpers is one less than the threads used. For example, 8
    // threads and a batch of 3 start 2 helpers, and an empty batch starts none.
    const unsigned helpers =
        batch.empty() ? 0 : std::min<unsigned>(threads, static_cast<unsigned>(batch.size())) - 1;
    std::atomic<size_t> next{0};
    auto work = [&] {
      // Each thread claims the next index from the atomic counter, so every item is matched by
      // exactly one thread and each hits slot has a single writer.
      for (size_t k = next++; k < batch.size(); k = next++) hits[k] = search.Match(batch[k]);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < helpers; ++t) pool.emplace_back(work);
    work();
    // Hits are collected only after every thread is joined and are appended in batch order, which
    // keeps tree order.
    for (std::thread& t : pool) t.join();
    for (auto& hit : hits) {
      if (hit) result.hits.push_back(std::move(*hit));
    }
    // Progress is reported after each batch; with 1300 items the batches end at 512, 1024 and
    // 1300.
    if (progress && !progress(end, total, scope.items[end - 1].title)) {
      // Returning false after the last batch leaves cancelled false, since every item was
      // searched.
      result.cancelled = end < total;
      break;
    }
  }
  return result;
}

}  // namespace core::search
