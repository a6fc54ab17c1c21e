// reader_items.cc
//
// Item kinds, icons, link clicks, lists and attachment files of the reader
// window (see reader_items.h).

#include "core/reader/reader_items.h"

#include <functional>

#include "core/platform/atomic_file.h"
#include "core/storage/payload.h"
#include "core/util/safe_file_title.h"
#include "core/util/text_utils.h"

namespace core::reader {

namespace {

using storage::ItemRecord;
using storage::Store;

// Sorts items into kinds and tree icons by substring search of fixed extension lists, and turns a
// link's text into an action. It also decodes an item's related-items, category-member and
// attachment blocks into entries and rows. ReadDecoded is the shared guard that treats a zero or
// negative reference as no block. The two attachment writers share ForEachAttachment, which
// decodes the offset and name lists and hands each attachment's safe file name and data to a
// callback that decides how to write it.
constexpr std::string_view kWebList = "*.htm*.html*.shtml*.mht*.pdf*.asp*.php*.gif*.ppt*.url";
// The test is a substring one, so fragments also match: ".c" and ".cp" both occur here, as does
// ".txt".
constexpr std::string_view kTextList =
    ".txt.rtf.htt.ini.pas.htm.html.reg.log.bat.scp.cfg.dof.dpr.prg.nfo.diz.vbp.bas.frm.url."
    "java.inc.cgi.php.asp.hpp.xml.css.csv.cnt.hlp.c.cpp.h.";
constexpr std::string_view kOfficeList = "Office documents|*.doc;*.wps;";
constexpr std::string_view kPictureList =
    "image files|*.bmp;*.jpg;*.jpeg;*.ico;*.emf;*.wmf;*.psd;*.tiff;*.pic;*.tif;*.fax;*.bw;"
    "*.rgb;*.rgba;*.sgi;*.cel;*.tga;*.vst;*.icb;*.vda;*.pcx;*.pcc;*.win;*.scr;*.pcd;*.ppm;"
    "*.pgm;*.pbm;*.cut;*.pal;*.gif;*.rla;*.rpf;*.rle;*.dib;*.pdd;*.psp;*.png;*.swf;";

// An empty extension occurs in every string but decides nothing.
bool Occurs(std::string_view list, const std::string& lower) {
  // For ".png" the search fails in the web, text and Office lists and succeeds in the picture
  // list.
  return !lower.empty() && list.find(lower) != std::string_view::npos;
}

// Reads and decodes a block; false for a missing reference too.
bool ReadDecoded(Store& store, int64_t offset, int64_t size, std::string* payload) {
  payload->clear();
  if (offset <= 0 || size <= 0) return false;
  return store.ReadBlock(offset, size, true, payload);
}

}  // namespace

ReaderKind ReaderItemKind(std::string_view extension) {
  const std::string lower = util::ToLowerAscii(extension);
  // The order decides overlaps: ".gif" and ".php" are in two lists each, and the web list, tested
  // first, wins.
  if (Occurs(kWebList, lower)) return ReaderKind::kWeb;
  if (Occurs(kTextList, lower)) return ReaderKind::kText;
  if (Occurs(kOfficeList, lower)) return ReaderKind::kOffice;
  if (Occurs(kPictureList, lower)) return ReaderKind::kPicture;
  return ReaderKind::kOther;
}

bool IsReaderTextExtension(std::string_view extension) {
  return Occurs(kTextList, util::ToLowerAscii(extension));
}

bool InCategoriesBranch(const database::TreeNode& node) {
  const database::TreeNode* top = &node;
  while (top->ParentNode()) top = top->ParentNode();
  return top->item_id == 0;
}

int ReaderTreeIcon(const database::TreeNode& node, std::string_view extension) {
  const std::string lower = util::ToLowerAscii(extension);
  // The rules run in order, so a node with children is a folder even inside the categories branch,
  // and only a childless node there becomes a category.
  if (node.item_id == 0) return kIconCategoriesRoot;
  if (node.title == "Recycle Bin") return kIconRecycleBin;
  if (node.HasChildren()) return kIconFolder;
  if (InCategoriesBranch(node)) return kIconCategory;
  if (Occurs(kPictureList, lower)) return kIconPicture;
  // Substring test again: ".htm", ".mht" and fragments such as ".h" match.
  if (Occurs(".htm.mht", lower)) return kIconWeb;
  if (Occurs(".doc", lower)) return kIconWord;
  if (Occurs(".xls", lower)) return kIconSheet;
  if (Occurs(".wps", lower)) return kIconWps;
  return kIconItem;
}

int ReaderSelectedIcon(const database::TreeNode& node, int icon) {
  if (node.HasChildren()) return kIconFolderOpen;
  // Only the plain item icon has a selected form; other icons stay as they are.
  return icon == kIconItem ? kIconItemSelected : icon;
}

ReaderLinkAction ReaderLinkClick(std::string_view text) {
  ReaderLinkAction action;
  // "<ilink:" alone is 7 characters, so any text this short cannot hold a link.
  if (text.size() <= 7) return action;
  if (text.back() == ' ') text.remove_suffix(1);
  // An outside address is opened whole, display text included, after the one trailing blank has
  // been dropped.
  if (text.find("://") != std::string_view::npos || text.find("mailto:") != std::string_view::npos) {
    action.kind = ReaderLinkAction::Kind::kOpen;
    action.target = std::string(text);
    return action;
  }
  if (text.find('<') == std::string_view::npos) return action;
  const std::string lower = util::ToLowerAscii(text);
  // The search runs on a lower-cased copy so "<ILINK:" matches too. ToLowerAscii keeps the length,
  // so the index also fits the original text.
  const size_t tag = lower.find("<ilink:");
  if (tag == std::string::npos) return action;
  // Skips the 7 characters of "<ilink:".
  const size_t start = tag + 7;
  const size_t end = text.find('>', start);
  // Without a closing ">", the target runs to the end of the text.
  const std::string target(text.substr(start, end == std::string_view::npos ? end : end - start));
  if (target.empty()) return action;
  if (util::IsNumberText(target)) {
    // Digits with at most one ".": an item ID. "12." and "12.0" name item
    // 12; a fraction names no item.
    const size_t dot = target.find('.');
    const std::string whole = target.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "" : target.substr(dot + 1);
    // At most 10 digits fit an int64 accumulation without overflow. Example: "12.0" gives whole
    // "12" and fraction "0", so item 12. "12.5" has a nonzero fraction and ".5" has no whole part;
    // both name nothing.
    if (whole.empty() || whole.size() > 10 ||
        fraction.find_first_not_of('0') != std::string::npos) {
      return action;
    }
    int64_t id = 0;
    for (char c : whole) id = id * 10 + (c - '0');
    // "4294967295" has 10 digits but exceeds int32, so it names no item.
    if (id > INT32_MAX) return action;
    action.kind = ReaderLinkAction::Kind::kSelectItem;
    action.item_id = id;
    return action;
  }
  // A target that is not a number is opened as an address or path.
  action.kind = ReaderLinkAction::Kind::kOpen;
  action.target = target;
  return action;
}

bool ReadRelatedEntries(Store& store, const ItemRecord& record, std::vector<ReaderEntry>* entries) {
  entries->clear();
  if (record.related_ids_size() <= 0) return false;
  std::string ids, text;
  if (!ReadDecoded(store, record.related_ids_offset(), record.related_ids_size(), &ids) ||
      !ReadDecoded(store, record.related_tree_offset(), record.related_tree_size(), &text)) {
    return false;
  }
  const std::vector<int32_t> values = storage::BytesToInt32List(ids);
  const std::vector<storage::TreeLine> lines = storage::TextToTreeLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    // IDs pair with lines by position; a line without an ID gets 0.
    entries->push_back({lines[i].title, lines[i].depth, i < values.size() ? values[i] : 0});
  }
  return true;
}

std::vector<ReaderEntry> ReadCategoryEntries(Store& store, const database::ItemTree& tree,
                                             const ItemRecord& record,
                                             const std::function<void()>& between_entries) {
  std::vector<ReaderEntry> entries;
  if (record.content_offset() <= 0) return entries;
  std::string payload;
  if (!ReadDecoded(store, record.content_offset(), record.content_size(), &payload)) {
    return entries;
  }
  for (int32_t offset : storage::BytesToInt32List(payload)) {
    // Runs for every stored offset, even one that no node has.
    if (between_entries) between_entries();
    if (const database::TreeNode* node = tree.FindByOffset(offset)) {
      // ref holds the record offset, not an item ID, and depth is always 0.
      entries.push_back({node->title, 0, offset});
    }
  }
  return entries;
}

bool HasAttachmentList(const ItemRecord& record) {
  return record.list_size() >= 1 && record.names_size() >= 1 && !record.is_category();
}

bool ReadAttachmentRows(Store& store, const ItemRecord& record, std::vector<AttachmentRow>* rows) {
  rows->clear();
  std::string list, names;
  if (!ReadDecoded(store, record.list_offset(), record.list_size(), &list) ||
      !ReadDecoded(store, record.names_offset(), record.names_size(), &names)) {
    return false;
  }
  const std::vector<int32_t> offsets = storage::BytesToInt32List(list);
  const std::vector<std::string> lines = storage::BytesToStringList(names);
  for (size_t i = 0; i < offsets.size(); ++i) {
    AttachmentRow row;
    // Names pair with offsets by position; a missing name leaves the row unnamed.
    row.name = i < lines.size() ? lines[i] : std::string();
    row.record_offset = offsets[i];
    // A record with damaged dates is listed all the same.
    if (const std::optional<storage::AttachmentRecord> read =
            store.ReadAttachmentRecord(offsets[i])) {
      const storage::AttachmentRecord& a = *read;
      row.extension = a.extension();
      row.data_size = a.data_size();
      row.created = a.created();
      row.modified = a.modified();
    }
    rows->push_back(std::move(row));
  }
  return true;
}

bool ReadAttachmentData(Store& store, int32_t attachment_offset, std::string* data,
                        std::string* extension) {
  data->clear();
  const std::optional<storage::AttachmentRecord> read =
      store.ReadAttachmentRecord(attachment_offset);
  // Unlike the rows, the data needs a valid creation date.
  if (!read || !storage::CreatedDateValid(*read)) return false;
  const storage::AttachmentRecord& a = *read;
  *extension = a.extension();
  return ReadDecoded(store, a.data_offset(), a.data_size(), data);
}

namespace {

// Calls write(name, data or null when it does not decode) for each
// attachment of record in list order, until write returns false. False
// when the record has no attachments to write or its lists do not decode.
bool ForEachAttachment(Store& store, const ItemRecord& record,
                       const std::function<bool(const std::string&, const std::string*)>& write) {
  // Only ordinary items with a list qualify: the categories root (item ID 0), categories and the
  // recycle bin are skipped.
  if (record.item_id() == 0 || record.list_offset() == 0 || record.is_category() ||
      record.is_recycle_bin()) {
    return false;
  }
  std::string list, names;
  if (!ReadDecoded(store, record.list_offset(), record.list_size(), &list) ||
      !ReadDecoded(store, record.names_offset(), record.names_size(), &names)) {
    return false;
  }
  const std::vector<int32_t> offsets = storage::BytesToInt32List(list);
  const std::vector<std::string> lines = storage::BytesToStringList(names);
  for (size_t i = 0; i < offsets.size(); ++i) {
    std::string data, extension;
    const bool readable = ReadAttachmentData(store, offsets[i], &data, &extension);
    // The name comes from the stored name plus the attachment's extension, even when the data
    // could not be read, so the callback can report it.
    std::string name = SafeFileName(i < lines.size() ? lines[i] : "", extension);
    // When sanitising leaves nothing, the fallback keeps every attachment writable under some
    // name.
    if (name.empty()) name = "_";
    // Stopping early still returns true, since the lists did decode.
    if (!write(name, readable ? &data : nullptr)) break;
  }
  return true;
}

}  // namespace

int WriteAllAttachments(Store& store, const ItemRecord& record, const std::string& folder) {
  int written = 0;
  ForEachAttachment(store, record, [&](const std::string& name, const std::string* data) {
    // Only successful writes are counted; the callback always continues, so one failed file does
    // not stop the rest.
    if (data && WriteContentFile(folder + name, *data)) ++written;
    return true;
  });
  return written;
}

platform::FolderExportReport ExportAllAttachments(Store& store, const ItemRecord& record,
                                                  const std::string& folder,
                                                  platform::Prompter& prompter) {
  platform::FolderExport out(folder, prompter);
  ForEachAttachment(store, record, [&out](const std::string& name, const std::string* data) {
    // FolderExport's answer decides whether the loop continues.
    return out.Add(name, data);
  });
  return out.report();
}

std::string SafeFileName(std::string_view name, std::string_view extension) {
  // Name and extension are joined before sanitising, so the extension's characters are checked
  // too.
  return util::SafeFileTitle(std::string(name) + std::string(extension));
}

std::string TempContentPath(const std::string& temp_folder, std::string_view extension) {
  // The path depends only on the extension, so two contents with the same extension share one file
  // and the later write replaces the earlier.
  return temp_folder + SafeFileName("tmp", extension);
}

Status WriteContentFile(const std::string& path, std::string_view bytes) {
  return platform::ReplaceFileAtomically(path, bytes);
}

}  // namespace core::reader
