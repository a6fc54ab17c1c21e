// file_import.cc
//
// Files and folders as items.

#include "core/exchange/file_import.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/base/messages.h"
#include "core/exchange/folder_entries.h"
#include "core/formats/office_text.h"
#include "core/office/document_text.h"
#include "core/platform/atomic_file.h"
#include "core/util/paths.h"
#include "core/util/text_utils.h"

namespace core::exchange {

namespace fs = std::filesystem;

namespace {

// These lists are plain strings that MatchesTypeList searches by substring. Separators and the
// labels before "|" are never parsed; a file matches when its extension occurs anywhere in the
// joined list.
constexpr char kTextTypes[] = ".txt.rtf";
constexpr char kWebTypes[] = ".htm";
constexpr char kOfficeTypes[] = "Office documents|*.doc;*.xls;*.ppt;*.mdb;*.wps;*.pdf";
constexpr char kImageTypes[] = "image files|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.ico;*.emf;*.wmf;";

}  // namespace

// With all set, "*.*" wins and the other choices and custom are ignored. Otherwise the lists are
// joined with no separator. For example, text plus images gives ".txt.rtfimage files|*.bmp;..."
// and still matches ".bmp", because matching only searches for substrings.
std::string TypeList(const FileTypes& types) {
  if (types.all) return "*.*";
  std::string list;
  if (types.text) list += kTextTypes;
  if (types.web) list += kWebTypes;
  if (types.office) list += kOfficeTypes;
  if (types.images) list += kImageTypes;
  list += types.custom;
  return list;
}

// The extension comes from ImportedItemName, the same naming the created item gets, so the filter
// and the item agree. The list is lower-cased before the search. A file without an extension
// matches only "*.*". For example, "dir/B.JPG" gives ".jpg", which is found in the images list.
bool MatchesTypeList(std::string_view path, std::string_view list) {
  if (list == "*.*") return true;
  const std::string extension = database::ImportedItemName(path).extension;
  return !extension.empty() && util::ToLowerAscii(list).find(extension) != std::string::npos;
}

// This is a substring test over the whole lower-cased path, so a folder whose name contains
// "thumbs.db" also excludes every file below it.
bool IsThumbsDb(std::string_view path) {
  return util::ToLowerAscii(path).find("thumbs.db") != std::string::npos;
}

bool IsWebAddress(std::string_view address) {
  const std::string lower = util::ToLowerAscii(address.substr(0, 8));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

Status ImportRefusal(const database::TreeEditor& editor) {
  return editor.read_only() ? Status::Refused("the database is read-only") : Status::Ok();
}

// Trailing slashes are stripped, but a lone "/" is kept because the loop stops at size 1.
// ImportFolder titles the top item with FileNameOf of the stripped name. The error_code form of
// is_directory does not throw: a permission error simply reads as NotFound.
Status FolderToImport(const std::string& given, std::string* folder) {
  *folder = given;
  while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
  std::error_code ec;
  if (!fs::is_directory(*folder, ec)) return Status::NotFound("no folder", *folder, ENOENT);
  return Status::Ok();
}

// When the editor recorded no failure, the caller still gets a non-OK status, so Fail never stops
// an import without a cause.
Status CreateFailure(const database::TreeEditor& editor) {
  return editor.failure().ok() ? Status::Refused("the import was refused") : editor.failure();
}

namespace {

// A file whose size cannot be read counts as not large; ImportFile later reports it as unreadable.
// Files matching IsThumbsDb are left out because they are never imported, so no question is asked
// about them.
bool IsLargeFile(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return !ec && static_cast<int64_t>(size) > kLargeFileBytes && !IsThumbsDb(path);
}

// This walks in the same order and with the same filter as WalkFolder: sorted files first, then
// subfolders recursively. As a result, large lists files in the order the import meets them.
void CollectLargeFiles(const std::string& folder, const std::string& list,
                       std::vector<std::string>* large, int* matching) {
  const FolderEntries entries = ListFolder(folder);
  for (const std::string& file : entries.files) {
    if (!MatchesTypeList(file, list)) continue;
    ++*matching;
    if (IsLargeFile(file)) large->push_back(file);
  }
  for (const std::string& sub : entries.folders) CollectLargeFiles(sub, list, large, matching);
}

}  // namespace

std::vector<std::string> LargeFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> large;
  for (const std::string& path : paths) {
    if (IsLargeFile(path)) large.push_back(path);
  }
  return large;
}

// The folder is normalised the same way ImportFolder does it. For a missing folder the result is
// empty and *matching is set to 0.
std::vector<std::string> LargeFilesInFolder(const std::string& given, const std::string& list,
                                            int* matching) {
  std::vector<std::string> large;
  int count = 0;
  std::string folder;
  if (FolderToImport(given, &folder).ok()) CollectLargeFiles(folder, list, &large, &count);
  if (matching) *matching = count;
  return large;
}

FileImporter::FileImporter(database::TreeEditor& editor, ImportProgress progress)
    : editor_(editor), progress_(std::move(progress)) {}

void FileImporter::SetLargeFileAnswers(std::set<std::string> accepted) {
  accepted_large_ = std::move(accepted);
}

// done_ is incremented before the callback, so the callback sees 1 after the first file.
bool FileImporter::Progress(std::string_view path, ImportReport* report) {
  ++done_;
  if (progress_ && !progress_(done_, path)) {
    report->cancelled = true;
    return false;
  }
  return true;
}

// The header write is deferred (kLater). unwritten_ counts the items whose ID counter is not yet
// in the header, and WriteHeader flushes them.
database::EditResult FileImporter::CreateItem(database::TreeNode* parent, std::string_view title,
                                              std::string_view extension,
                                              std::string_view content,
                                              database::TreeNode** created) {
  const database::EditResult result = editor_.CreateItemWithContent(
      parent, title, extension, content, created, database::TreeEditor::HeaderWrite::kLater);
  if (result == database::EditResult::kDone) ++unwritten_;
  return result;
}

// The counter is cleared before writing. After a failed write, the final WriteHeader call in
// ImportFiles or ImportFolder returns true without writing again.
bool FileImporter::WriteHeader(ImportReport* report) {
  if (unwritten_ == 0) return true;
  unwritten_ = 0;
  const Status written = editor_.store().WriteHeader();
  if (written.ok()) return true;
  report->failure = written;
  return false;
}

bool FileImporter::Fail(ImportReport* report) {
  report->failure = CreateFailure(editor_);
  return false;
}

// Returns true for skipped files (thumbs.db, unreadable, declined large files) so the caller goes
// on. Returns false only when an item could not be made, its text could not be stored, or the
// header write failed.
bool FileImporter::ImportFile(const std::string& path, database::TreeNode* parent,
                              ImportReport* report) {
  if (IsThumbsDb(path)) return true;
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // file_size fails on a vanished path, and is_regular_file rejects folders and devices; both go
  // to unreadable.
  if (ec || !fs::is_regular_file(path, ec)) {
    report->unreadable.push_back(path);
    return true;
  }
  if (static_cast<int64_t>(size) > kLargeFileBytes) {
    // After SetLargeFileAnswers, only the set decides and no dialog opens. Otherwise the prompter
    // asks, and any answer but Yes skips the file.
    const bool accepted =
        accepted_large_ ? accepted_large_->count(path) > 0
                        : editor_.prompter().Ask(LargeFileQuestion(util::FileNameOf(path)),
                                                 false) == platform::Answer::kYes;
    if (!accepted) return true;
  }
  std::string content;
  // The read can still fail after the size check, for example on permissions; the file is then
  // skipped as unreadable.
  if (!platform::ReadWholeFile(path, &content)) {
    report->unreadable.push_back(path);
    return true;
  }
  const database::ImportedName name = database::ImportedItemName(path);
  database::TreeNode* node = nullptr;
  if (CreateItem(parent, name.title, name.extension, content, &node) !=
      database::EditResult::kDone) {
    return Fail(report);
  }
  // An Office document's words are kept for the search at once (the
  // legacy formats' when LibreOffice is there to read them).
  Status stored = formats::StoreOfficeText(editor_.store(), node->offset, name.extension, content);
  if (stored.ok()) {
    stored = office::StoreLegacyText(editor_.store(), node->offset, name.extension, content);
  }
  if (!stored.ok()) {
    report->failure = stored;
    return false;
  }
  ++report->items;
  // The header is written each time kHeaderEvery items are pending. For example, at the 1000th
  // item unwritten_ reaches 1000, WriteHeader runs and the count restarts at 0.
  return unwritten_ < kHeaderEvery || WriteHeader(report);
}

ImportReport FileImporter::ImportFiles(const std::vector<std::string>& paths,
                                       database::TreeNode* parent) {
  ImportReport report;
  // The refusal is checked first, so nothing is made in a read-only database.
  report.failure = ImportRefusal(editor_);
  if (!report.failure.ok()) return report;
  for (const std::string& path : paths) {
    // ImportFile runs before Progress, so the file named when the user cancels has already been
    // imported.
    if (!ImportFile(path, parent, &report)) break;
    if (!Progress(path, &report)) break;
  }
  // The final header write and the structure flag also run after a cancel or a failure, because
  // the items made so far stay.
  WriteHeader(&report);
  editor_.set_structure_changed(true);
  return report;
}

// Files come first. Each subfolder then becomes an empty ".rtf" item named after the folder, and
// its contents go below that item recursively. Folder items do not call Progress.
bool FileImporter::WalkFolder(const std::string& folder, const std::string& list,
                              database::TreeNode* parent, ImportReport* report) {
  const FolderEntries entries = ListFolder(folder);
  for (const std::string& file : entries.files) {
    if (!MatchesTypeList(file, list)) continue;
    if (!ImportFile(file, parent, report)) return false;
    if (!Progress(file, report)) return false;
  }
  for (const std::string& sub : entries.folders) {
    database::TreeNode* node = nullptr;
    if (CreateItem(parent, util::FileNameOf(sub), ".rtf", "", &node) != database::EditResult::kDone) {
      return Fail(report);
    }
    ++report->items;
    if (!WalkFolder(sub, list, node, report)) return false;
  }
  return true;
}

ImportReport FileImporter::ImportFolder(const std::string& given, const std::string& list,
                                        database::TreeNode* selected, bool as_child,
                                        database::TreeNode** created) {
  ImportReport report;
  if (created) *created = nullptr;
  std::string folder;
  report.failure = ImportRefusal(editor_);
  if (report.failure.ok()) report.failure = FolderToImport(given, &folder);
  if (!report.failure.ok()) return report;
  // With as_child the parent is selected. Otherwise it is selected's parent, which may be null
  // (top level). With no selection the item is made at top level.
  database::TreeNode* parent = as_child && selected ? selected
                                                    : (selected ? selected->ParentNode() : nullptr);
  database::TreeNode* top = nullptr;
  // The folder item is made even when the folder holds nothing matching list.
  if (CreateItem(parent, util::FileNameOf(folder), ".rtf", "", &top) != database::EditResult::kDone) {
    Fail(&report);
    return report;
  }
  ++report.items;
  if (created) *created = top;
  // The walk's result is not needed: a failure or cancel is already in report.
  WalkFolder(folder, list, top, &report);
  WriteHeader(&report);
  editor_.set_structure_changed(true);
  return report;
}

}  // namespace core::exchange
