// branch_export.h
//
// Writing items out as files in a folder tree ("Save Current Item As ...",
// "Export Branch ...", "Export Database ..."). An item with children
// becomes a folder named by its clean title (SafeFileTitle) holding its own
// file and those of its children; an item without children becomes one
// file in its parent's folder. Text items are written as ".rtf" (they hold
// rich text), other items keep their extension. An item's attachments go
// into a folder "<clean title>_Attachment" beside its file.
//
// No name comes from the database unchecked: every file and folder name is
// a clean title, which cannot be "." or ".." or hold a "/", so nothing is
// written outside the chosen folder. Two items with the same clean title
// in one folder do not overwrite each other ("Title (2).rtf"); a folder
// that exists is used; an existing file is replaced only when the user says
// so (Yes / No / Cancel through the prompter).
//
// Thread safety: none.

#ifndef QV_CORE_EXCHANGE_BRANCH_EXPORT_H_
#define QV_CORE_EXCHANGE_BRANCH_EXPORT_H_

#include <functional>
#include <string>
#include <vector>

#include "core/base/status.h"
#include "core/database/item_tree.h"
#include "core/platform/prompter.h"
#include "core/storage/store.h"

namespace core::exchange {

struct BranchExportReport {
  int files = 0;                       // item files and attachments written
  std::vector<std::string> not_written;  // kept by the user, undecodable or failed
  bool cancelled = false;
  Status failure;                      // a folder that could not be made, or a write
};

class BranchExporter {
 public:
  // text_extensions: the "AllowExt" list that decides which items are text.
  BranchExporter(storage::Store& store, platform::Prompter& prompter,
                 std::string text_extensions);

  // top and everything below it into folder (made when missing).
  BranchExportReport ExportBranch(const database::TreeNode& top, const std::string& folder);
  // Every top-level branch of tree into folder/<database name>/.
  BranchExportReport ExportDatabase(const database::ItemTree& tree, const std::string& folder,
                                    const std::string& database_name);

  // "Save Current Item As ...": the content of item (one without children)
  // as file, which the user chose and agreed to replace, and its
  // attachments in "<clean title>_Attachment" beside it.
  BranchExportReport ExportItemAs(const database::TreeNode& item, const std::string& file);

  // Called after each item; false cancels the export (what was written
  // stays).
  void SetProgress(std::function<bool()> item_done) { item_done_ = std::move(item_done); }

  // The extension an item's file gets.
  std::string FileExtension(const std::string& stored_extension) const;

 private:
  void Export(const database::TreeNode& top, const std::string& folder,
              BranchExportReport* report);

  storage::Store& store_;
  platform::Prompter& prompter_;
  std::string text_extensions_;
  std::function<bool()> item_done_;
};

}  // namespace core::exchange

#endif  // QV_CORE_EXCHANGE_BRANCH_EXPORT_H_
