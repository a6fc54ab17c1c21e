// file_import.cc
//
// Files and folders as items.

#include "core/exchange/file_import.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/base/messages.h"
#include "core/exchange/folder_entries.h"
#include "core/platform/atomic_file.h"

namespace core::exchange {

namespace fs = std::filesystem;

namespace {

constexpr char kTextTypes[] = ".txt.rtf";
constexpr char kWebTypes[] = ".htm";
constexpr char kOfficeTypes[] = "Office documents|*.doc;*.xls;*.ppt;*.mdb;*.wps;*.pdf";
constexpr char kImageTypes[] = "image files|*.bmp;*.jpg;*.jpeg;*.ico;*.emf;*.wmf;";

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string FileName(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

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

bool MatchesTypeList(std::string_view path, std::string_view list) {
  if (list == "*.*") return true;
  const std::string extension = database::ImportedItemName(path).extension;
  return !extension.empty() && Lower(list).find(extension) != std::string::npos;
}

bool IsThumbsDb(std::string_view path) { return Lower(path).find("thumbs.db") != std::string::npos; }

FileImporter::FileImporter(database::TreeEditor& editor, ImportProgress progress)
    : editor_(editor), progress_(std::move(progress)) {}

bool FileImporter::Progress(std::string_view path, ImportReport* report) {
  ++done_;
  if (progress_ && !progress_(done_, path)) {
    report->cancelled = true;
    return false;
  }
  return true;
}

database::EditResult FileImporter::CreateItem(database::TreeNode* parent, std::string_view title,
                                              std::string_view extension,
                                              std::string_view content,
                                              database::TreeNode** created) {
  const database::EditResult result = editor_.CreateItemWithContent(
      parent, title, extension, content, created, database::TreeEditor::HeaderWrite::kLater);
  if (result == database::EditResult::kDone) ++unwritten_;
  return result;
}

bool FileImporter::WriteHeader(ImportReport* report) {
  if (unwritten_ == 0) return true;
  unwritten_ = 0;
  const Status written = editor_.store().WriteHeader();
  if (written.ok()) return true;
  report->failure = written;
  return false;
}

bool FileImporter::Fail(ImportReport* report) {
  report->failure = editor_.failure();
  if (report->failure.ok()) report->failure = Status::Refused("the import was refused");
  return false;
}

bool FileImporter::ImportFile(const std::string& path, database::TreeNode* parent,
                              ImportReport* report) {
  if (IsThumbsDb(path)) return true;
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || !fs::is_regular_file(path, ec)) {
    report->unreadable.push_back(path);
    return true;
  }
  if (static_cast<int64_t>(size) > kLargeFileBytes) {
    if (editor_.prompter().Ask(LargeFileQuestion(FileName(path)), false) !=
        platform::Answer::kYes) {
      return true;
    }
  }
  std::string content;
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
  ++report->items;
  return unwritten_ < kHeaderEvery || WriteHeader(report);
}

ImportReport FileImporter::ImportFiles(const std::vector<std::string>& paths,
                                       database::TreeNode* parent) {
  ImportReport report;
  if (editor_.read_only()) {
    report.failure = Status::Refused("the database is read-only");
    return report;
  }
  for (const std::string& path : paths) {
    if (!ImportFile(path, parent, &report)) break;
    if (!Progress(path, &report)) break;
  }
  WriteHeader(&report);
  editor_.set_structure_changed(true);
  return report;
}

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
    if (CreateItem(parent, FileName(sub), ".rtf", "", &node) != database::EditResult::kDone) {
      return Fail(report);
    }
    ++report->items;
    if (!WalkFolder(sub, list, node, report)) return false;
  }
  return true;
}

ImportReport FileImporter::ImportFolder(const std::string& folder, const std::string& list,
                                        database::TreeNode* selected, bool as_child,
                                        database::TreeNode** created) {
  ImportReport report;
  if (created) *created = nullptr;
  if (editor_.read_only()) {
    report.failure = Status::Refused("the database is read-only");
    return report;
  }
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    report.failure = Status::NotFound("no folder", folder, ENOENT);
    return report;
  }
  std::string trimmed = folder;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  database::TreeNode* parent = as_child && selected ? selected
                                                    : (selected ? selected->ParentNode() : nullptr);
  database::TreeNode* top = nullptr;
  if (CreateItem(parent, FileName(trimmed), ".rtf", "", &top) != database::EditResult::kDone) {
    Fail(&report);
    return report;
  }
  ++report.items;
  if (created) *created = top;
  WalkFolder(trimmed, list, top, &report);
  WriteHeader(&report);
  editor_.set_structure_changed(true);
  return report;
}

}  // namespace core::exchange
