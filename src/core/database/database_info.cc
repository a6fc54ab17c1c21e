// database_info.cc
//
// The rows of the database information window.

#include "core/database/database_info.h"

#include <sys/stat.h>

#include <ctime>

#include "core/database/copy_support.h"
#include "core/storage/ole_date.h"
#include "core/storage/payload.h"

namespace core::database {

using storage::Header;
using storage::ItemRecord;
using storage::Store;

namespace {

// A link target is shown in the Shortcut row only when it is shorter than this many characters.
constexpr size_t kMaxShortcutLength = 256;

// Only the DB size and Real size rows carry the unit; the Index size and fragment rows show bare
// numbers.
std::string Bytes(int64_t n) { return std::to_string(n) + " (Bytes)"; }

std::string PasswordText(bool set) { return set ? "Has set a password" : "Password is not set"; }

}  // namespace

// The five sizes are summed as int64_t, so large int32 sizes cannot overflow the total. The record
// itself is not counted.
int64_t CountedSize(const ItemRecord& r) {
  return static_cast<int64_t>(r.brief_size()) + r.related_ids_size() + r.password_size() +
         r.list_size() + r.content_size();
}

// Returns "" for an invalid date or when localtime_r fails; the 32-byte buffer holds the 19
// formatted characters and the terminator.
std::string FormatDateTime(double ole_date) {
  if (!storage::DateValid(ole_date)) return "";
  std::time_t t = storage::OleDateToTime(ole_date);
  std::tm local{};
  if (!localtime_r(&t, &local)) return "";
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

DatabaseFacts GatherDatabaseFacts(Store& store, const ItemTree& tree,
                                  std::optional<int64_t> bookmark_count,
                                  platform::Prompter* prompter) {
  DatabaseFacts f;
  const Header& h = store.header();
  f.path = store.file_name();
  f.database_id = store.ReadDatabaseID();
  f.created = h.created();
  f.modified = h.modified();
  f.has_password = h.password_offset() > 0;
  f.file_size = store.FileSize();
  f.index_size = static_cast<int64_t>(h.block_size(Header::kTreeOffsets)) +
                 h.block_size(Header::kTreeText) + h.block_size(Header::kTreeIds);
  // Starts from the header's blocks; each readable record's counted size is added in the walk
  // below.
  f.real_size = f.index_size + h.block_size(Header::kBookmarkTree) +
                h.block_size(Header::kBookmarkOffsets) + h.password_size();

  const std::vector<TreeNode*> nodes = tree.DepthFirst();
  const int64_t total = static_cast<int64_t>(nodes.size());
  f.all_items = total;
  // The first node with item ID 0 in depth-first order is the categories parent; all its children
  // count as custom categories, the recycle bin included.
  for (TreeNode* n : nodes) {
    if (n->item_id == 0) {
      f.custom_categories = static_cast<int64_t>(n->children.size());
      break;
    }
  }
  // Everything else except that parent node itself: 10 nodes with 3 categories give 10 - 3 - 1 = 6
  // info items.
  f.info_items = f.all_items - f.custom_categories - 1;
  for (int64_t i = 0; i < total; ++i) {
    // Cancelling stops the walk early, so the sizes and counts cover only the nodes already read.
    if (prompter && prompter->Cancelled()) break;
    // Damaged dates do not change what a record counts for.
    const int32_t offset = nodes[static_cast<size_t>(i)]->offset;
    // A record that lies outside the file, or cannot be read, adds nothing to the sizes or counts
    // but still advances progress.
    const std::optional<ItemRecord> record =
        RecordInFile(store, offset) ? store.ReadItemRecord(offset) : std::nullopt;
    if (record) {
      const ItemRecord& r = *record;
      f.real_size += CountedSize(r);
      if (r.is_link()) ++f.link_items;
      if (r.icon_index() != 0) ++f.custom_icons;
    }
    if (prompter) prompter->Progress(i + 1, total);
  }
  // Whatever the file holds beyond R: a 5000-byte file with R = 4200 gives 800.
  f.fragment_size = f.file_size - f.real_size;

  // A count from the window takes precedence. Otherwise each stored offset takes 4 bytes, so a
  // 40-byte block gives 10 bookmarks. With neither, the value stays empty and the row is blank.
  if (bookmark_count) {
    f.bookmarks = bookmark_count;
  } else if (h.block_offset(Header::kBookmarkOffsets) > 0) {
    std::string offsets;
    store.ReadBlock(h.block_offset(Header::kBookmarkOffsets),
                    h.block_size(Header::kBookmarkOffsets), true, &offsets);
    f.bookmarks = static_cast<int64_t>(offsets.size() / 4);
  }
  return f;
}

// There are 20 rows, including the heading and two blank separators, in the window's order.
std::vector<InfoRow> DatabaseInfoRows(const DatabaseFacts& f) {
  return {
      {"Item", "Value", "Action (Double click)"},
      {"Database", f.path, ""},
      {"Database ID", f.database_id, ""},
      {"Created", FormatDateTime(f.created), ""},
      {"Modified", FormatDateTime(f.modified), ""},
      {"Open mode", "R/W", ""},
      {"Protection", PasswordText(f.has_password), kActionSetPassword},
      {"", "", ""},
      {"Compression", "Y", ""},
      {"DB size", Bytes(f.file_size), ""},
      {"Real size", Bytes(f.real_size), ""},
      {"Index size", std::to_string(f.index_size), ""},
      {"Storage fragment size", std::to_string(f.fragment_size), ""},
      {"", "", ""},
      {"Count of all items", std::to_string(f.all_items), ""},
      {"Count of info items", std::to_string(f.info_items), ""},
      {"Count of custom categories", std::to_string(f.custom_categories), ""},
      {"Count of link items", std::to_string(f.link_items), ""},
      {"Count of bookmarks", f.bookmarks ? std::to_string(*f.bookmarks) : std::string(),
       kActionClear},
      {"Count of custom icons", std::to_string(f.custom_icons), ""},
  };
}

// The facts are reset first, so on a false return only the title is filled in.
bool GatherItemFacts(Store& store, const TreeNode& node, ItemFacts* f) {
  *f = ItemFacts();
  f->title = node.title;
  if (!RecordInFile(store, node.offset)) return false;
  const std::optional<ItemRecord> record = store.ReadItemRecord(node.offset);
  if (!record) return false;
  const ItemRecord& r = *record;
  f->special = r.is_category() || r.is_recycle_bin();
  f->extension = r.extension();
  f->item_id = r.item_id();
  f->created = r.created();
  f->modified = r.modified();
  f->has_password = r.password_offset() > 0;
  f->attachment_count = r.attachment_count();
  f->attachments_size = r.list_size();
  f->is_link = r.is_link();
  f->size = r.content_size();
  // For a link, the content is the target path. The size becomes that file's size on disk, or 0
  // when the path is empty or stat fails.
  if (f->is_link) {
    std::string target;
    store.ReadContent(r, &target, true);
    struct stat st;
    f->size = !target.empty() && ::stat(target.c_str(), &st) == 0 ? st.st_size : 0;
    if (target.size() < kMaxShortcutLength) f->shortcut = target;
  }
  return true;
}

std::vector<InfoRow> ItemInfoRows(const ItemFacts& f) {
  // The Open action is offered only when there is a shortcut to open.
  const bool shortcut = f.is_link && !f.shortcut.empty();
  return {
      {"Item", "Value", "Action (Double click)"},
      {"Item name", f.title, ""},
      {"Item type", f.special ? "Custom Categories" : "Info Items", ""},
      {"Data type", f.extension, ""},
      {"Item ID", std::to_string(f.item_id), ""},
      {"Size", std::to_string(f.size), ""},
      {"Created", FormatDateTime(f.created), ""},
      {"Modified", FormatDateTime(f.modified), ""},
      {"Protection", PasswordText(f.has_password), kActionSetPassword},
      {"Count of Attachments", std::to_string(f.attachment_count), ""},
      {"Attachments size", std::to_string(f.attachments_size), ""},
      {"Shortcut", shortcut ? f.shortcut : std::string(), shortcut ? kActionOpen : ""},
      {"Item brief", "", ""},
  };
}

// Any answer other than Yes cancels. On Yes, only the header reference is zeroed; the bookmark
// bytes stay in the file as dead space until it is rewritten.
Status ClearBookmarks(Store& store, platform::Prompter& prompter) {
  if (prompter.Ask(kClearBookmarksQuestion) != platform::Answer::kYes) return Status::Cancelled();
  store.header().set_block(Header::kBookmarkOffsets, 0, 0);
  return store.WriteHeader();
}

}  // namespace core::database
