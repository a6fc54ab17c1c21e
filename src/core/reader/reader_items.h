// reader_items.h
//
// What the reader window shows of one item, worked out without a screen:
// the item's kind and tree icon, what a click on a link asks for, the
// related-items list, a custom category's member list, the attachment rows,
// and the files it writes into the temporary folder for viewers and
// outside programs.
//
// Kinds are decided by substring tests of the lower-cased extension against
// four fixed list strings, in order; the first that contains it wins:
//
//   web     "*.htm*.html*.shtml*.mht*.pdf*.asp*.php*.gif*.ppt*.url"
//   text    ".txt.rtf.htt.ini ... .c.cpp.h."
//   Office  "Office documents|*.doc;*.wps;"
//   picture "image files|*.bmp;*.jpg; ... *.png;*.swf;"
//   other   none of them (an empty extension is always other)
//
// So ".h" is a web page (it occurs in "*.htm"), ".gif" too, and ".png" is a
// picture. File names made from stored names and extensions go through
// SafeFileTitle, so nothing a database holds can point a write outside the
// folder it is meant for.
//
// Thread safety: none; the functions use the caller's store.

#ifndef QV_CORE_READER_READER_ITEMS_H_
#define QV_CORE_READER_READER_ITEMS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/status.h"
#include "core/database/item_tree.h"
#include "core/platform/folder_export.h"
#include "core/platform/prompter.h"
#include "core/storage/store.h"

namespace core::reader {

using core::kItemAlreadyDeleted;
using storage::kReadingDataError;

enum class ReaderKind { kWeb, kText, kOffice, kPicture, kOther };

ReaderKind ReaderItemKind(std::string_view extension);

// True when the extension occurs in the text list string: only such items
// have their text edits written back.
bool IsReaderTextExtension(std::string_view extension);

// Tree icons: indexes into the window's icon list.
enum ReaderIcon {
  kIconFolder = 0,
  kIconFolderOpen = 1,
  kIconCategoriesRoot = 2,
  kIconCategory = 3,
  kIconItem = 4,
  kIconItemSelected = 5,
  kIconPicture = 6,
  kIconWeb = 7,
  kIconWord = 8,
  kIconSheet = 9,
  kIconWps = 10,
  kIconRecycleBin = 12,
};
inline constexpr int kReaderIconCount = 13;

// The icon of node whose record has the given extension (first rule that
// applies: categories root, "Recycle Bin", has children, inside the
// categories branch, picture, web page, ".doc", ".xls", ".wps", other).
int ReaderTreeIcon(const database::TreeNode& node, std::string_view extension);
// The icon of a selected node: 1 with children, else its icon with 4 as 5.
int ReaderSelectedIcon(const database::TreeNode& node, int icon);

// True when the node's top-level ancestor is the categories root (item ID 0).
bool InCategoriesBranch(const database::TreeNode& node);

// What a click on a link's text asks for. The text of an internal link is
// its display text followed by "<ilink:" target ">".
struct ReaderLinkAction {
  enum class Kind { kNone, kOpen, kSelectItem };
  Kind kind = Kind::kNone;
  std::string target;   // kOpen: the address or path to open
  int64_t item_id = 0;  // kSelectItem
};
// Texts of 7 characters or fewer are ignored; one trailing blank is
// dropped; a text with "://" or "mailto:" is opened as it is; a text with
// "<" is an internal link whose target is an item ID (digits with at most
// one ".") or a path to open.
ReaderLinkAction ReaderLinkClick(std::string_view text);

// One entry of the related-items or category list.
struct ReaderEntry {
  std::string title;
  int depth = 0;
  int32_t ref = 0;  // item ID (related items) or record offset (category members)
};

// The related items of record: titles from its tree text block, item IDs
// from its ID list. Empty (false) when the record has none or either block
// does not decode.
bool ReadRelatedEntries(storage::Store& store, const storage::ItemRecord& record,
                        std::vector<ReaderEntry>* entries);

// The members of the custom category whose record is given: for every
// record offset in its content block that a tree node has, an entry with
// that node's title. Offsets without a node are skipped. between_entries
// (may be empty) runs before each entry.
std::vector<ReaderEntry> ReadCategoryEntries(storage::Store& store, const database::ItemTree& tree,
                                             const storage::ItemRecord& record,
                                             const std::function<void()>& between_entries = {});

// One row of the attachments list.
struct AttachmentRow {
  std::string name;
  std::string extension;
  int32_t data_size = 0;
  double created = 0;
  double modified = 0;
  int32_t record_offset = 0;
};

// True when the item shows an attachments list: an ordinary item (not a
// category) with an attachment list and names.
bool HasAttachmentList(const storage::ItemRecord& record);

// The attachment rows of record. False ("Reading data error") when its
// list or names block does not decode.
bool ReadAttachmentRows(storage::Store& store, const storage::ItemRecord& record,
                        std::vector<AttachmentRow>* rows);

// Decodes the data of the attachment record at attachment_offset (read into
// the store's current attachment slot); *extension gets its extension.
bool ReadAttachmentData(storage::Store& store, int32_t attachment_offset, std::string* data,
                        std::string* extension);

// Writes every attachment of record into folder (ending with '/') as its
// name plus extension, replacing files of those names: the working copies
// in the temporary folder that a shown web page refers to. Only for an
// item with an item ID other than 0, an attachment list, and neither the
// custom category nor the recycle bin flag. Attachments that do not decode
// are skipped. Returns the number of files written.
int WriteAllAttachments(storage::Store& store, const storage::ItemRecord& record,
                        const std::string& folder);
// "Export All Attachments" into a folder the user chose: the same files,
// written by the rules of platform::FolderExport (an existing file is
// replaced only when prompter is answered Yes; names used twice are
// numbered). The report names what was written, kept and not written.
platform::FolderExportReport ExportAllAttachments(storage::Store& store,
                                                  const storage::ItemRecord& record,
                                                  const std::string& folder,
                                                  platform::Prompter& prompter);

// The file a name and an extension from the database become inside a
// folder: SafeFileTitle(name + extension); empty when nothing is left.
std::string SafeFileName(std::string_view name, std::string_view extension);

// The temporary file of an item or attachment: folder + "tmp" + extension.
std::string TempContentPath(const std::string& temp_folder, std::string_view extension);

// Writes bytes as path (replacing it).
Status WriteContentFile(const std::string& path, std::string_view bytes);

}  // namespace core::reader

#endif  // QV_CORE_READER_READER_ITEMS_H_
