// cmd_import_listing.cc
//
// qvnb import-listing: a folder tree as listing items, as "Import Directory
// Tree Links ..." and "Import IE Favorites ..." make them.

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/exchange/bookmarks_import.h"
#include "core/exchange/listing_import.h"
#include "core/util/file_listing.h"

namespace qvnb {
namespace {

// FILE is always required. Without --cdrom the folder or HTML file is required too, so the minimum
// is two positionals; with --cdrom it drops to one.
int Run(const Args& args) {
  // With --cdrom the folder may be left out: the mounted CD or DVD.
  const bool cdrom = args.Flag("--cdrom");
  auto s = EditFileArgument(args, cdrom ? 1 : 2, 2,
                            "usage: qvnb import-listing [--favorites | --bookmarks | --cdrom] "
                            "[--under ID] FILE DIR|HTML");
  if (!s) return 1;
  // When only FILE is given, the folder is empty. An explicitly empty second argument also falls
  // through to the CD/DVD lookup below.
  std::string folder = args.positional().size() > 1 ? args.positional()[1] : std::string();
  if (folder.empty()) {
    folder = core::util::CdromDrive();
    if (folder.empty()) {
      // The edit session is closed before the failure is returned.
      CloseAfterEditing(*s->db);
      return Fail("No CD or DVD is mounted; name its folder.");
    }
  }
  core::database::TreeNode* selected = nullptr;
  if (auto id = args.Option("--under")) {
    selected = UnlockedItem(*s->db, *id);
    if (!selected) return 1;
  }
  // --bookmarks is checked below before the mode is used. If both --bookmarks and --favorites are
  // given, the bookmarks import runs and this mode is ignored.
  const auto mode = args.Flag("--favorites") ? core::exchange::ListingMode::kFavorites
                                             : core::exchange::ListingMode::kFiles;
  core::database::TreeNode* created = nullptr;
  const auto report =
      args.Flag("--bookmarks")
          ? core::exchange::ImportBookmarks(*s->editor, folder, selected, &created)
          : core::exchange::ImportListing(*s->editor, folder, mode, selected, &created);
  // The import's failure is printed first, then the database is closed, and the exit status is 1.
  if (!report.failure.ok()) {
    Fail(core::kOperationFailure, report.failure);
    CloseAfterEditing(*s->db);
    return 1;
  }
  // A successful import can still create nothing, for example a folder with no listed files. In
  // that case the database is closed and the exit status is 1.
  if (!created) {
    std::cout << "Nothing to list: no item made.\n";
    CloseAfterEditing(*s->db);
    return 1;
  }
  // report.items is the count from the import report; it goes into the message handed to
  // FinishEditing.
  return FinishEditing(*s->db, "Imported listing " + Describe(*created) + " with " +
                                   std::to_string(report.items) + " items");
}

const CommandRegistrar kRegistrar({
    "import-listing",
    "import a folder tree as items that list its files",
    "Usage: qvnb import-listing [--index-dir DIR] [--password TEXT]\n"
    "                           [--favorites | --bookmarks | --cdrom] [--under ID]\n"
    "                           FILE DIR|HTML\n\n"
    "Makes an item for DIR whose content lists every file below it, numbered,\n"
    "with a link to each file, its date and size and a \"Notes:\" line; then an\n"
    "item for each subfolder that lists anything, nested as the folders are.\n"
    "With --favorites only Internet shortcuts (.url) are listed, with their\n"
    "web addresses. With --bookmarks the second argument is a bookmarks file\n"
    "exported by Firefox or Chromium (HTML): its folders become the items, each\n"
    "listing its web bookmarks. With --cdrom, DIR may be left out: the mounted\n"
    "CD or DVD is listed. The items go after the last top-level item, or after\n"
    "the item with item ID --under.\n",
    {"--under"},
    {"--favorites", "--bookmarks", "--cdrom"},
    Run,
});

}  // namespace
}  // namespace qvnb
