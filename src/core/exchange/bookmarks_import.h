// bookmarks_import.h
//
// "Import Browser Bookmarks ...": the bookmarks file that Firefox and
// Chromium export (the Netscape bookmark HTML format) as listing items, one
// per bookmark folder, nested as the folders are. A folder's item lists,
// numbered from 1, the web bookmarks (http:// and https://) in it and in
// all its subfolders, its own first, each as four lines: "<n>.<title>",
// the address, "Notes:" and an empty line. Folders that list nothing get
// no item. The file is read as data only: nothing in it is run or fetched.
//
// Thread safety: none.

#ifndef QV_CORE_EXCHANGE_BOOKMARKS_IMPORT_H_
#define QV_CORE_EXCHANGE_BOOKMARKS_IMPORT_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/database/item_operations.h"
#include "core/exchange/file_import.h"

namespace core::exchange {

struct BookmarkFolder {
  std::string title;
  std::vector<std::pair<std::string, std::string>> links;  // title, address
  std::vector<BookmarkFolder> folders;
};

// The folder tree of a bookmarks file; the top folder has no title.
BookmarkFolder ParseBookmarksHtml(std::string_view html);

// The listing of folder and everything below it; empty when it lists
// nothing.
std::string BookmarkListing(const BookmarkFolder& folder);

// Makes the items below a new item titled with the file's name, as the
// last sibling of selected. *created (may be null) gets that item.
ImportReport ImportBookmarks(database::TreeEditor& editor, const std::string& html_path,
                             database::TreeNode* selected,
                             database::TreeNode** created = nullptr);

}  // namespace core::exchange

#endif  // QV_CORE_EXCHANGE_BOOKMARKS_IMPORT_H_
