// file_import.h
//
// Bringing files and folders in as items: "Import Files ..." (each file an
// item holding the file's bytes) and the folder wizard "Import Folder" (a
// folder item for the chosen folder, then its files and subfolders below
// it, files first, both sorted by name).
//
// An item made from a file is titled with the file name without folder and
// extension and keeps the extension lower-cased (".html" becomes ".htm").
// Files whose path contains "thumbs.db" are never imported; a file larger
// than 20 MB is imported only when the user says Yes to kLargeFileQuestion.
// A file that cannot be read (it vanished, it is not a regular file, it is
// unreadable) is skipped and named in the report; the import goes on. A
// write that fails stops the import: the items made so far stay, and the
// report carries the cause. Folders reached through symbolic links are not
// walked, so a link loop cannot make an import endless. The header (with
// the item ID counter) is written every kHeaderEvery items and at the end,
// not after every item.
//
// Thread safety: none; the editor's window thread.

#ifndef QV_CORE_EXCHANGE_FILE_IMPORT_H_
#define QV_CORE_EXCHANGE_FILE_IMPORT_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/status.h"
#include "core/database/item_operations.h"

namespace core::exchange {

inline constexpr int64_t kLargeFileBytes = 20971520;
inline constexpr int kHeaderEvery = 1000;

// The folder wizard's "Specify File Type" page.
struct FileTypes {
  bool all = true;        // "All (*.*)"
  bool text = false;      // "Textual File (*.txt*.rtf)"
  bool office = false;    // "Office Documents"
  bool web = false;       // "Web Pages (*.htm*.html)"
  bool images = false;    // "All Images"
  std::string custom;     // "Custom (eg:*.abc*.efg*.hij...)"; used when not empty
};

// The type list of the choice: "*.*" for all, else the lists of the chosen
// types in the order text, web, office, images, custom.
std::string TypeList(const FileTypes& types);

// True when the file at path is of a type in list: the list is "*.*", or
// the file's lower-cased extension (".html" counted as ".htm") occurs
// within it.
bool MatchesTypeList(std::string_view path, std::string_view list);

// True for the files never imported.
bool IsThumbsDb(std::string_view path);

// True for an address that starts with http:// or https:// (any case).
bool IsWebAddress(std::string_view address);

// What every import checks first: Refused for a read-only database, Ok
// otherwise.
Status ImportRefusal(const database::TreeEditor& editor);
// The folder an import walks: given without trailing "/"; NotFound when it
// names no folder.
Status FolderToImport(const std::string& given, std::string* folder);
// Why the editor did not make an item: its failure, else Refused.
Status CreateFailure(const database::TreeEditor& editor);

struct ImportReport {
  int items = 0;                      // items made (files and folders)
  std::vector<std::string> unreadable;  // files skipped because they could not be read
  bool cancelled = false;
  Status failure;                     // the write that stopped the import
};

// The files an import would meet that are larger than kLargeFileBytes, in
// the order it meets them: of paths, or of the folder walk of folder with
// list's types. The desktop program asks about them before the tree
// changes (no question may open while it changes) and hands the answers
// to FileImporter::SetLargeFileAnswers. *matching (may be null) receives
// the number of files the folder walk would import, for the progress gauge.
std::vector<std::string> LargeFiles(const std::vector<std::string>& paths);
std::vector<std::string> LargeFilesInFolder(const std::string& folder, const std::string& list,
                                            int* matching = nullptr);

// Progress between files: files done, the file reached. False cancels.
using ImportProgress = std::function<bool(int done, std::string_view path)>;

class FileImporter {
 public:
  // The editor's database receives the items; its prompter asks the large
  // file question. progress may be empty.
  FileImporter(database::TreeEditor& editor, ImportProgress progress = {});

  // From now on no question is asked: a large file is imported when it is
  // in accepted, and skipped otherwise.
  void SetLargeFileAnswers(std::set<std::string> accepted);

  // "Import Files ...": each file becomes the last child of parent (a
  // top-level item when parent is null); the window passes the selected
  // node's parent, so the files follow it as its siblings.
  ImportReport ImportFiles(const std::vector<std::string>& paths, database::TreeNode* parent);

  // "Import Folder": a folder item for folder (the last child of selected
  // with as_child, else its last sibling), then the files of list's types
  // and every subfolder below it. *created (may be null) gets the folder
  // item.
  ImportReport ImportFolder(const std::string& folder, const std::string& list,
                            database::TreeNode* selected, bool as_child,
                            database::TreeNode** created = nullptr);

 private:
  // Makes the item of one file below parent; false when the import stops.
  bool ImportFile(const std::string& path, database::TreeNode* parent, ImportReport* report);
  bool WalkFolder(const std::string& folder, const std::string& list,
                  database::TreeNode* parent, ImportReport* report);
  bool Progress(std::string_view path, ImportReport* report);
  bool Fail(ImportReport* report);
  database::EditResult CreateItem(database::TreeNode* parent, std::string_view title,
                                  std::string_view extension, std::string_view content,
                                  database::TreeNode** created);
  // Writes the header with the item ID counter of the items made; false
  // (the report carries the cause) when that fails.
  bool WriteHeader(ImportReport* report);

  database::TreeEditor& editor_;
  ImportProgress progress_;
  std::optional<std::set<std::string>> accepted_large_;
  int done_ = 0;
  int unwritten_ = 0;  // items made since the header was last written
};

}  // namespace core::exchange

#endif  // QV_CORE_EXCHANGE_FILE_IMPORT_H_
