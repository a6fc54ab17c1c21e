// listing_import.cc
//
// Folder listings as items.

#include "core/exchange/listing_import.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "core/exchange/folder_entries.h"
#include "core/formats/internal_links.h"
#include "core/platform/atomic_file.h"
#include "core/util/text_utils.h"

namespace core::exchange {

namespace fs = std::filesystem;

namespace {

// The file name without folder and extension.
std::string Stem(const std::string& path) { return database::ImportedItemName(path).title; }

// The web address of an Internet shortcut; empty when it has none.
std::string ShortcutAddress(const std::string& path) {
  // Reading the file fails and an address that is not a web address give the same empty result, so
  // the caller cannot tell them apart.
  std::string text;
  if (!platform::ReadWholeFile(path, &text)) return {};
  // The keys are tried in order, and only the first occurrence of each is looked at. A URL= line
  // without a web address falls through to BASEURL=.
  for (const char* key : {"\nURL=", "\nBASEURL="}) {
    // A newline is put in front of the text so that a key on the very first line still matches
    // "\n…".
    const std::string framed = "\n" + text;
    const size_t at = framed.find(key);
    if (at == std::string::npos) continue;
    const size_t start = at + std::string_view(key).size();
    // The address runs to the first CR or LF, or to the end of the text when no line end follows
    // it.
    size_t end = framed.find_first_of("\r\n", start);
    if (end == std::string::npos) end = framed.size();
    std::string address = framed.substr(start, end - start);
    if (IsWebAddress(address)) return address;
  }
  return {};
}

// number is shared by the whole recursion, so numbering runs on through every subfolder instead of
// starting again at 1.
void AppendListing(const std::string& folder, ListingMode mode, int* number, std::string* out) {
  const FolderEntries entries = ListFolder(folder);
  for (const std::string& file : entries.files) {
    const bool shortcut = util::ToLowerAscii(fs::path(file).extension().string()) == ".url";
    // In favourites mode, a file that is not a shortcut is skipped before counting, so it takes no
    // number.
    if (mode == ListingMode::kFavorites && !shortcut) continue;
    // The number is taken before the address or stat check, so an entry dropped below still uses
    // up its number.
    const int n = ++*number;
    if (mode == ListingMode::kFavorites) {
      const std::string address = ShortcutAddress(file);
      if (address.empty()) continue;  // left out, its number used
      *out += std::to_string(n) + "." + Stem(file) + "\r\n" + address + "\r\nNotes:\r\n\r\n";
      continue;
    }
    struct stat st {};
    // A file that cannot be stat'ed is left out, and its number stays used.
    if (::stat(file.c_str(), &st) != 0) continue;
    std::tm tm {};
    localtime_r(&st.st_mtime, &tm);
    char modified[64];
    // The fields are not zero-padded: a minute of 7 prints as 7, not 07.
    std::snprintf(modified, sizeof modified, "%d-%d-%d %d:%d:%d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    *out += std::to_string(n) + "." + Stem(file) + formats::LinkTag(file) + "\r\nModified:" +
            modified + " File Size: " + std::to_string(st.st_size) + "\r\nNotes:\r\n\r\n";
  }
  // Subfolders come after the folder's own files, depth first, continuing the same count.
  for (const std::string& sub : entries.folders) AppendListing(sub, mode, number, out);
}

// This is true for empty text as well, since all_of over nothing holds.
bool Blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// Depth is the count of '/' in the path. It is only compared between paths from the same walk,
// where each level down adds one separator.
int Depth(const std::string& path) {
  return static_cast<int>(std::count(path.begin(), path.end(), '/'));
}

}  // namespace

std::string BuildListing(const std::string& folder, ListingMode mode) {
  std::string out;
  int number = 0;
  AppendListing(folder, mode, &number, &out);
  return out;
}

ImportReport ImportListing(database::TreeEditor& editor, const std::string& given,
                           ListingMode mode, database::TreeNode* selected,
                           database::TreeNode** created) {
  ImportReport report;
  if (created) *created = nullptr;
  std::string folder;
  report.failure = ImportRefusal(editor);
  if (report.failure.ok()) report.failure = FolderToImport(given, &folder);
  if (!report.failure.ok()) return report;
  const std::string listing = BuildListing(folder, mode);
  // A folder tree with nothing to list creates no item and returns an Ok report with zero items.
  if (Blank(listing)) return report;
  // The first item goes under selected's parent. When nothing is selected, a null parent is passed
  // to CreateItemWithContent.
  database::TreeNode* parent = selected ? selected->ParentNode() : nullptr;
  database::TreeNode* previous = nullptr;
  auto make = [&](database::TreeNode* under, const std::string& path, const std::string& text) {
    database::TreeNode* node = nullptr;
    // The header write is deferred (kLater), so each item does not rewrite it; it is written once
    // after the loop.
    if (editor.CreateItemWithContent(under, fs::path(path).filename().string(), ".rtf", text,
                                     &node, database::TreeEditor::HeaderWrite::kLater) !=
        database::EditResult::kDone) {
      report.failure = CreateFailure(editor);
      return static_cast<database::TreeNode*>(nullptr);
    }
    ++report.items;
    return node;
  };
  // The chosen folder's item holds the full recursive listing, so files in subfolders appear both
  // here and in their own folder's item.
  previous = make(parent, folder, listing);
  if (!previous) return report;
  if (created) *created = previous;
  int previous_depth = Depth(folder);

  // Every subfolder, each followed by its own subfolders.
  std::vector<std::string> pending = ListFolder(folder).folders;
  // pending is used as a stack: it is reversed so that pop_back yields the subfolders in listing
  // order.
  std::reverse(pending.begin(), pending.end());
  while (!pending.empty() && report.failure.ok()) {
    const std::string sub = pending.back();
    pending.pop_back();
    std::vector<std::string> children = ListFolder(sub).folders;
    // Children are pushed in reverse, so they are visited in pre-order: a folder, then all its
    // subfolders, then its next sibling.
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    const std::string text = BuildListing(sub, mode);
    // A blank folder gets no item, but its children are already pending. They are then placed
    // against the last item that was made.
    if (Blank(text)) continue;
    const int depth = Depth(sub);
    database::TreeNode* under = nullptr;
    if (depth > previous_depth) {
      // "Deeper" means any amount deeper. For example, previous at depth 3 and sub at depth 5 (its
      // blank parent skipped) still makes sub a child of previous.
      under = previous;
    } else {
      database::TreeNode* anchor = previous;
      // The loop climbs previous_depth minus depth ancestors, then takes that node's parent. At
      // equal depth there is no climb, which gives previous's sibling. From depth 5 to depth 3 it
      // climbs 2 levels. The climb stops early at a node without a parent.
      for (int d = previous_depth; d > depth && anchor->ParentNode(); --d) anchor = anchor->ParentNode();
      under = anchor->ParentNode();
    }
    database::TreeNode* node = make(under, sub, text);
    if (!node) break;
    previous = node;
    previous_depth = depth;
  }
  // The header is written even after a failure, so the items already made are recorded. Its own
  // failure is reported only when nothing failed before.
  if (const Status written = editor.store().WriteHeader(); !written.ok() && report.failure.ok()) {
    report.failure = written;
  }
  editor.set_structure_changed(true);
  return report;
}

}  // namespace core::exchange
