// cmd_import_listing.cc
//
// qvnb import-listing: a folder tree as listing items, as "Import Directory
// Tree Links ..." and "Import IE Favorites ..." make them.

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/exchange/bookmarks_import.h"
#include "core/exchange/listing_import.h"

namespace qvnb {
namespace {

int Run(const Args& args) {
  auto s = EditFileArgument(
      args, 2, 2, "usage: qvnb import-listing [--favorites | --bookmarks] [--under ID] FILE DIR|HTML");
  if (!s) return 1;
  core::database::TreeNode* selected = nullptr;
  if (auto id = args.Option("--under")) {
    selected = UnlockedItem(*s->db, *id);
    if (!selected) return 1;
  }
  const auto mode = args.Flag("--favorites") ? core::exchange::ListingMode::kFavorites
                                             : core::exchange::ListingMode::kFiles;
  core::database::TreeNode* created = nullptr;
  const auto report =
      args.Flag("--bookmarks")
          ? core::exchange::ImportBookmarks(*s->editor, args.positional()[1], selected, &created)
          : core::exchange::ImportListing(*s->editor, args.positional()[1], mode, selected,
                                          &created);
  if (!report.failure.ok()) {
    Fail(core::kOperationFailure, report.failure);
    CloseAfterEditing(*s->db);
    return 1;
  }
  if (!created) {
    std::cout << "Nothing to list: no item made.\n";
    CloseAfterEditing(*s->db);
    return 1;
  }
  return FinishEditing(*s->db, "Imported listing " + Describe(*created) + " with " +
                                   std::to_string(report.items) + " items");
}

const CommandRegistrar kRegistrar({
    "import-listing",
    "import a folder tree as items that list its files",
    "Usage: qvnb import-listing [--index-dir DIR] [--password TEXT]\n"
    "                           [--favorites | --bookmarks] [--under ID] FILE DIR|HTML\n\n"
    "Makes an item for DIR whose content lists every file below it, numbered,\n"
    "with a link to each file, its date and size and a \"Notes:\" line; then an\n"
    "item for each subfolder that lists anything, nested as the folders are.\n"
    "With --favorites only Internet shortcuts (.url) are listed, with their\n"
    "web addresses. With --bookmarks the second argument is a bookmarks file\n"
    "exported by Firefox or Chromium (HTML): its folders become the items, each\n"
    "listing its web bookmarks. The items go after the last top-level item, or\n"
    "after the item with item ID --under.\n",
    {"--under"},
    {"--favorites", "--bookmarks"},
    Run,
});

}  // namespace
}  // namespace qvnb
