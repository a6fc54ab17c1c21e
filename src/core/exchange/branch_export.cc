// branch_export.cc
//
// Items as files in a folder tree.

#include "core/exchange/branch_export.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <system_error>

#include "core/database/item_operations.h"
#include "core/platform/atomic_file.h"
#include "core/platform/folder_export.h"
#include "core/storage/block_codec.h"
#include "core/util/safe_file_title.h"
#include "core/window/attachments.h"
#include "core/window/item_kind.h"

namespace core::exchange {

namespace fs = std::filesystem;

namespace {

// A clean title that names something: SafeFileTitle, "_" when nothing is
// left of it.
std::string CleanTitle(const std::string& title) {
  // An empty title, "." or ".." would name no file, or the folder itself or its parent, so each
  // becomes "_".
  std::string clean = util::SafeFileTitle(title);
  if (clean.empty() || clean == "." || clean == "..") clean = "_";
  return clean;
}

// An error from create_directories is ignored when the path is a directory anyway. Otherwise the
// error code goes into report->failure and the caller stops.
bool MakeFolder(const std::string& folder, BranchExportReport* report) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec && !fs::is_directory(folder)) {
    report->failure = Status::IoError("cannot make the folder", folder, ec.value());
    return false;
  }
  return true;
}

}  // namespace

BranchExporter::BranchExporter(storage::Store& store, platform::Prompter& prompter,
                               std::string text_extensions)
    : store_(store), prompter_(prompter), text_extensions_(std::move(text_extensions)) {}

// The extension is lowered, then looked up as a substring of text_extensions_. A text extension
// becomes ".rtf" unless it is a substring of ".html". For example, ".TXT" (if ".txt" is listed)
// gives ".rtf", while ".htm" stays ".htm". Extensions that are not listed are kept.
std::string BranchExporter::FileExtension(const std::string& stored_extension) const {
  const std::string extension = window::LowerExtension(stored_extension);
  const bool text = !extension.empty() && text_extensions_.find(extension) != std::string::npos;
  if (text && std::string_view(".html").find(extension) == std::string_view::npos) return ".rtf";
  return extension;
}

void BranchExporter::Export(const database::TreeNode& top, const std::string& folder,
                            BranchExportReport* report) {
  // Item ID 0 and anything in the categories branch are never exported.
  if (top.item_id == 0 || database::IsInCategoriesBranch(&top)) return;
  // One writer per folder: it numbers names taken twice in that folder.
  std::map<std::string, std::unique_ptr<platform::FolderExport>> writers;
  // Tracks which subfolder names each parent folder has already handed out. A repeated "Notes"
  // becomes NumberedFileName("Notes", 2), then 3, and so on.
  std::map<std::string, std::set<std::string>> folder_names;  // subfolders taken per folder
  auto writer = [&](const std::string& dir) -> platform::FolderExport& {
    auto& w = writers[dir];
    if (!w) w = std::make_unique<platform::FolderExport>(dir, prompter_);
    return *w;
  };
  auto subfolder = [&](const std::string& dir, const std::string& name) {
    std::set<std::string>& taken = folder_names[dir];
    std::string unique = name;
    for (int n = 2; taken.count(unique); ++n) unique = platform::NumberedFileName(name, n);
    taken.insert(unique);
    return dir + unique + "/";
  };

  std::string base = folder;
  if (base.empty() || base.back() != '/') base += '/';
  if (!MakeFolder(base, report)) return;
  // (node, the folder its files go into)
  std::vector<std::pair<const database::TreeNode*, std::string>> stack{{&top, base}};
  std::string block, content;
  while (!stack.empty() && !report->cancelled) {
    auto [node, parent_dir] = stack.back();
    stack.pop_back();
    const std::string title = CleanTitle(node->title);
    std::string dir = parent_dir;
    // Only a node with children gets its own subfolder, and its own file goes inside it. A leaf's
    // file goes into its parent's folder.
    if (node->HasChildren()) {
      dir = subfolder(parent_dir, title);
      if (!MakeFolder(dir, report)) return;
    }
    const std::optional<storage::ItemRecord> record = store_.ReadItemRecord(node->offset);
    // When a record cannot be read, its title is reported and its children are not pushed, so the
    // whole subtree below it is skipped.
    if (!record) {
      report->not_written.push_back(node->title);
      continue;
    }
    // Content is written only when both the size and the offset are positive.
    if (record->content_size() > 0 && record->content_offset() > 0) {
      // Content that fails to read or decode is handed to Add as null. Whether the writer's
      // written list grew then tells success from a skipped file.
      const bool decoded =
          store_.ReadContent(*record, &block, false) && storage::DecodeBlock(block, &content);
      platform::FolderExport& out = writer(dir);
      const size_t before = out.report().written.size();
      // Add returning false means the user cancelled, and the export stops at once.
      if (!out.Add(title + FileExtension(record->extension()), decoded ? &content : nullptr)) {
        report->cancelled = true;
        break;
      }
      if (out.report().written.size() > before) {
        ++report->files;
      } else {
        report->not_written.push_back(node->title);
      }
    }
    if (window::HasAttachments(*record)) {
      // Attachments go into a sibling "<title>_Attachment" folder, made unique within dir like any
      // other subfolder.
      const std::string attachments = subfolder(dir, title + "_Attachment");
      if (!MakeFolder(attachments, report)) return;
      const platform::FolderExportReport r =
          window::ExportAttachments(store_, *node, attachments, prompter_, nullptr);
      report->files += static_cast<int>(r.written.size());
      for (const auto& name : r.failed) report->not_written.push_back(name);
      // Names the attachment export kept rather than wrote are reported as not written.
      for (const auto& name : r.kept) report->not_written.push_back(name);
      if (r.cancelled) {
        report->cancelled = true;
        break;
      }
    }
    for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
      stack.emplace_back(it->get(), dir);
    }
    // The item_done_ callback runs after each node. Returning false ends the loop at its next
    // check.
    if (item_done_ && !item_done_()) report->cancelled = true;
  }
}

BranchExportReport BranchExporter::ExportBranch(const database::TreeNode& top,
                                                const std::string& folder) {
  BranchExportReport report;
  Export(top, folder, &report);
  return report;
}

// The item's content replaces the chosen file atomically. Attachments go into a
// "<title>_Attachment" folder beside it, or under "." when the file has no folder part.
BranchExportReport BranchExporter::ExportItemAs(const database::TreeNode& item,
                                                const std::string& file) {
  BranchExportReport report;
  if (item.item_id == 0 || database::IsInCategoriesBranch(&item)) return report;
  const std::optional<storage::ItemRecord> record = store_.ReadItemRecord(item.offset);
  if (!record) {
    report.failure = Status::Corruption("the item's record cannot be read", item.title);
    return report;
  }
  if (record->content_size() > 0 && record->content_offset() > 0) {
    std::string block, content;
    if (!store_.ReadContent(*record, &block, false) || !storage::DecodeBlock(block, &content)) {
      report.not_written.push_back(item.title);
    } else {
      report.failure = platform::ReplaceFileAtomically(file, content);
      // A failed write returns before any attachment is exported.
      if (!report.failure.ok()) return report;
      ++report.files;
    }
  }
  if (window::HasAttachments(*record)) {
    const std::string folder = fs::path(file).parent_path().string();
    const std::string attachments =
        (folder.empty() ? std::string(".") : folder) + "/" + CleanTitle(item.title) + "_Attachment/";
    if (!MakeFolder(attachments, &report)) return report;
    const platform::FolderExportReport r =
        window::ExportAttachments(store_, item, attachments, prompter_, nullptr);
    report.files += static_cast<int>(r.written.size());
    for (const auto& name : r.failed) report.not_written.push_back(name);
    for (const auto& name : r.kept) report.not_written.push_back(name);
    report.cancelled = r.cancelled;
  }
  return report;
}

// Every top-level node is exported into one folder named after the database. The loop stops after
// a cancel or a failure, and Export itself skips item 0 and the categories branch.
BranchExportReport BranchExporter::ExportDatabase(const database::ItemTree& tree,
                                                  const std::string& folder,
                                                  const std::string& database_name) {
  BranchExportReport report;
  std::string base = folder;
  if (base.empty() || base.back() != '/') base += '/';
  base += CleanTitle(database_name) + "/";
  if (!MakeFolder(base, &report)) return report;
  for (const auto& node : tree.top()) {
    if (report.cancelled || !report.failure.ok()) break;
    Export(*node, base, &report);
  }
  return report;
}

}  // namespace core::exchange
