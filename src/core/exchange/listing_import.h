// listing_import.h
//
// The listing imports ("Import Directory Tree Links ...", "Import IE
// Favorites ...", "Import CD-ROM Index ..."): a folder tree becomes a
// branch of items whose content lists the files (with links to them)
// instead of holding them.
//
// The listing of a folder numbers every file in it and in all its
// subfolders from 1 (a folder's own files first, each folder's entries
// sorted by name). Each entry is four lines:
//
//   ordinary files      "<n>.<name><ilink:<full path>>"
//                       "Modified:<y>-<m>-<d> <h>:<m>:<s> File Size: <bytes>"
//                       "Notes:"
//                       ""
//   Internet shortcuts  "<n>.<name>", the address, "Notes:", ""
//   (favourites mode)
//
// A shortcut's address is the text after "URL=" (or "BASEURL=") on its
// line; a shortcut without a web address (http:// or https://) is left
// out but still takes its number. In favourites mode only ".url" files are
// listed.
//
// The import makes an item for the chosen folder (the last sibling of the
// selected node) and one for each subfolder whose listing is not empty,
// placed by its depth against the item made before it: the same depth, its
// sibling; deeper, its child; shallower, the sibling of the ancestor at
// that depth.
//
// Thread safety: none.

#ifndef QV_CORE_EXCHANGE_LISTING_IMPORT_H_
#define QV_CORE_EXCHANGE_LISTING_IMPORT_H_

#include <string>

#include "core/database/item_operations.h"
#include "core/exchange/file_import.h"

namespace core::exchange {

enum class ListingMode { kFiles, kFavorites };

// The listing text of folder ("\r\n" line ends); empty when it lists
// nothing.
std::string BuildListing(const std::string& folder, ListingMode mode);

// The import; *created (may be null) gets the item of folder. Refused in
// read-only mode; a write that fails stops it with its cause.
ImportReport ImportListing(database::TreeEditor& editor, const std::string& folder,
                           ListingMode mode, database::TreeNode* selected,
                           database::TreeNode** created = nullptr);

}  // namespace core::exchange

#endif  // QV_CORE_EXCHANGE_LISTING_IMPORT_H_
