// html_export.h
//
// Writing a branch or the whole database as a folder of web pages that a
// browser opens ("Export Branch To HTML ...", "Export Database To HTML
// ...", qvnb export-html). The folder holds:
//
//   index.html          the tree as nested lists, a link to every page
//   style.css           the one stylesheet of all pages
//   item-<id>.html      one page per item (a second item with the same ID
//                       gets item-<id>-2.html, and so on)
//   item-<id>_files/    what the page shows or links: pictures of its rich
//                       text, its picture or file, its attachments
//
// No name comes from the database unchecked: pages are named by item ID,
// and a file inside an item's folder by its clean title (SafeFileTitle) or
// its attachment file name, numbered when taken twice. Nothing is written
// outside the folder.
//
// Every page starts with a link back to index.html and the breadcrumbs of
// its ancestors, so the output grows linearly with the number of items.
// What a page holds, by the item's kind:
//   - text: rich text as HTML (rtf_html.h), item links pointing at the
//     linked item's page when it is part of the export; plain text in <pre>;
//   - web page (.htm, .html, .shtml, .asp, .php): the stored page written
//     as it is into the item's folder and shown in an <iframe> (so the page
//     keeps its own markup and the navigation stays around it); .mht is
//     written and linked; .url gives a link to its address;
//   - picture (.png, .gif, .jpg, .jpeg, .bmp, .ico): written and shown
//     with <img>; any other file: written and linked;
//   - an item with children lists them as links after its own content;
//   - attachments are written into the item's folder and linked.
// An item with an item password (or below one) that the caller does not
// unlock gets its title and a note only.
//
// A file that exists is replaced through a temporary file and a rename, so
// it is never left torn; a new file is written directly (removed when its
// write fails). Files are not synced one by one (thousands of syncs would
// cost many times the export itself): the folder's file system is synced
// once at the end, so the export is on the disk when it returns. A
// write that fails stops the export and is reported; what was written
// stays. Records and blocks are read through a read window.
//
// Thread safety: none.

#ifndef QV_CORE_EXCHANGE_HTML_EXPORT_H_
#define QV_CORE_EXCHANGE_HTML_EXPORT_H_

#include <functional>
#include <string>
#include <vector>

#include "core/base/status.h"
#include "core/database/item_tree.h"
#include "core/exchange/text_export.h"
#include "core/storage/store.h"

namespace core::exchange {

inline constexpr char kHtmlIndexFile[] = "index.html";
inline constexpr char kProtectedItemNote[] =
    "This item is protected by a password; its content was not exported.";

struct HtmlExportOptions {
  // The "AllowExt" list that decides which items are text.
  std::string text_extensions;
  // The code page of stored text that is not UTF-8 (an iconv name).
  std::string legacy_code_page = "WINDOWS-1252";
  // Asked for each item that has an item password: true when the user
  // unlocked it. Unset: such items (and what lies below them) are written
  // as title and note only.
  std::function<bool(const database::TreeNode&)> unlock;
  // Between items; false cancels (what was written stays).
  ExportProgress progress;
};

struct HtmlExportReport {
  int pages = 0;                      // item pages written
  int files = 0;                      // every file written (pages, index and the rest)
  std::vector<std::string> skipped;   // titles of items whose content was left out
  bool cancelled = false;
  Status failure;                     // the write that failed and stopped the export
  std::string index_path;             // the index page; empty when it was not written
};

class HtmlExporter {
 public:
  // store and tree must outlive the exporter.
  HtmlExporter(storage::Store& store, const database::ItemTree& tree, HtmlExportOptions options);

  // top and everything below it into folder (made when missing).
  HtmlExportReport ExportBranch(const database::TreeNode& top, const std::string& folder);
  // Every item outside the custom categories branch (which holds the
  // recycle bin), as ExportScope(tree, nullptr) takes them, into folder;
  // title names the index page (the database's name).
  HtmlExportReport ExportDatabase(const std::string& folder, const std::string& title);

 private:
  HtmlExportReport Export(std::vector<const database::TreeNode*> items, const std::string& folder,
                          const std::string& title);

  storage::Store& store_;
  const database::ItemTree& tree_;
  HtmlExportOptions options_;
};

}  // namespace core::exchange

#endif  // QV_CORE_EXCHANGE_HTML_EXPORT_H_
