// working_folder.h
//
// Where the HTML editor shows a page from: a folder of its own for each
// item inside the private temporary folder, holding the page file and the
// item's attachments written beside it. The browser may read files of
// this folder only, so a page reaches its own pictures and nothing else on
// the disk.
//
//   <temp>/<caption>_<title>_<item id>/<caption>_<title>.htm
//
// Both names pass through SafeFileTitle (nothing stored names another
// folder) and their blanks become "_".
//
// Thread safety: stateless (reads and writes the file system).

#ifndef QV_CORE_WEB_WORKING_FOLDER_H_
#define QV_CORE_WEB_WORKING_FOLDER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/status.h"
#include "core/storage/store.h"

namespace core::web {

// The item's working folder with a trailing "/", created (mode 0700) when
// missing; empty when the temporary folder cannot be used.
std::string MakeWorkingFolder(std::string_view tab_caption, std::string_view title,
                              int32_t item_id);
// The page file's name inside the working folder.
std::string WorkingPageName(std::string_view tab_caption, std::string_view title);

// The file names the item's attachments are written out as.
std::vector<std::string> AttachmentFileNames(storage::Store& store,
                                             const storage::ItemRecord& item);

// Writes every attachment of item into folder (display name + extension),
// never over the file named page; *written (may be null) gets the paths
// written. Attachments that cannot be read are skipped; the first write
// failure is returned after the rest were tried.
Status WriteAttachmentsInto(storage::Store& store, const storage::ItemRecord& item,
                            const std::string& folder, std::string_view page,
                            std::vector<std::string>* written);

// Deletes the working folder's files and the folder (what it holds is
// all written by the editor). Only a folder inside the private temporary
// folder is touched.
void RemoveWorkingFolder(const std::string& folder);

}  // namespace core::web

#endif  // QV_CORE_WEB_WORKING_FOLDER_H_
