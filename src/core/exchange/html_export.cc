// html_export.cc
//
// A branch or the database as a folder of web pages (see html_export.h).

#include "core/exchange/html_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "core/formats/rtf_html.h"
#include "core/formats/rtf_reader.h"
#include "core/platform/file_faults.h"
#include "core/platform/folder_export.h"
#include "core/storage/block_codec.h"
#include "core/storage/password.h"
#include "core/storage/read_window.h"
#include "core/util/legacy_text.h"
#include "core/util/safe_file_title.h"
#include "core/window/attachments.h"
#include "core/window/item_kind.h"

namespace core::exchange {

namespace fs = std::filesystem;
using database::TreeNode;
using formats::AppendHtmlEscaped;
using formats::UrlPathEscaped;

namespace {

// Run writes this first, before the index, so the relative "style.css" link that Head puts in
// every page resolves inside the export folder.
constexpr char kStyleSheetFile[] = "style.css";
// A file that exists is replaced by writing this file in the export's
// folder and renaming it into place. No page or item folder can have the
// name (they are named by item ID), and the export writes one file at a time.
constexpr char kTemporaryFile[] = ".quillvane-export.tmp";

constexpr char kStyleSheet[] =
    "body { font-family: sans-serif; margin: 1em 2em; }\n"
    "nav.crumbs { font-size: 90%; margin-bottom: 1em; }\n"
    "nav.tree ul { list-style: none; padding-left: 1.2em; }\n"
    ".rtf p { margin: 0; }\n"
    ".rtf p, .rtf li { white-space: pre-wrap; }\n"
    ".rtf table { border-collapse: collapse; margin: 0.3em 0; }\n"
    ".rtf td { border: 1px solid #999; padding: 2px 4px; vertical-align: top; }\n"
    "pre.text { white-space: pre-wrap; }\n"
    "iframe.page { width: 100%; height: 80vh; border: 1px solid #ccc; }\n"
    "p.note { font-style: italic; color: #555; }\n";

// A title can clean to an empty name. "_" keeps ContentFileName from producing a bare extension
// such as ".png", which would be a hidden file name.
std::string CleanTitle(const std::string& title) {
  std::string clean = util::SafeFileTitle(title);
  return clean.empty() ? "_" : clean;
}

// The comparison is exact, so callers pass a lower-cased extension, as Content does through
// LowerExtension.
bool HasExtension(std::string_view extension, std::initializer_list<std::string_view> list) {
  for (std::string_view e : list) {
    if (extension == e) return true;
  }
  return false;
}

// The address of an Internet shortcut's "URL=" line (or of content that
// is an address alone), when it is allowed.
std::string ShortcutAddress(std::string_view content) {
  if (content.find('\n') == std::string_view::npos) return formats::SafeLinkAddress(content);
  size_t line = 0;
  while (line < content.size()) {
    size_t end = content.find('\n', line);
    if (end == std::string_view::npos) end = content.size();
    std::string_view text = content.substr(line, end - line);
    // size() > 4 requires at least one character after "=".
    if (text.size() > 4 && (text[0] == 'U' || text[0] == 'u') && (text[1] == 'R' || text[1] == 'r') &&
        (text[2] == 'L' || text[2] == 'l') && text[3] == '=') {
      return formats::SafeLinkAddress(text.substr(4));
    }
    line = end + 1;
  }
  return {};
}

// One export run: the names of the pages, the folder, the report.
class HtmlExportRun {
 public:
  // report is the caller's object and the run writes into it directly. window_ reads item records
  // and blocks from store.
  HtmlExportRun(storage::Store& store, const database::ItemTree& tree,
                const HtmlExportOptions& options, std::vector<const TreeNode*> items,
                std::string folder, HtmlExportReport* report)
      : store_(store),
        tree_(tree),
        options_(options),
        items_(std::move(items)),
        root_(std::move(folder)),
        report_(*report),
        window_(store) {
    // A trailing "/" lets every path be built as root_ plus a name.
    if (root_.empty() || root_.back() != '/') root_ += '/';
    // An empty option falls back to kExportTextTypes. GetItemKind uses this list in Content to
    // decide which items are shown as text.
    text_extensions_ =
        options_.text_extensions.empty() ? std::string(kExportTextTypes) : options_.text_extensions;
  }

  void Run(const std::string& title) {
    std::error_code ec;
    // An error is fatal only when the folder is still not there. If it already exists, the run
    // uses it.
    fs::create_directories(root_, ec);
    if (ec && !fs::is_directory(root_)) {
      report_.failure = Status::IoError("cannot make the folder", root_, ec.value());
      return;
    }
    // Pages are named first because the index, the breadcrumbs and every page link refer to pages
    // by stem and title.
    NamePages();
    index_title_ = util::StoredTextToUtf8(title, options_.legacy_code_page);
    if (!Write(root_ + kStyleSheetFile, kStyleSheet)) return;
    // index_path is set only after the index was written, so the caller gets it only when the file
    // exists.
    if (!Write(root_ + kHtmlIndexFile, IndexPage())) return;
    report_.index_path = root_ + kHtmlIndexFile;
    // items_ is in tree order, so a locked branch forms one run of items. Once an item outside
    // locked_root appears, the lock ends, and the unlock question is asked at most once per locked
    // branch.
    const TreeNode* locked_root = nullptr;
    for (size_t i = 0; i < items_.size(); ++i) {
      // The callback gets the pages done and the total before each page. Returning false stops
      // before page i, and the index and earlier pages stay.
      if (options_.progress && !options_.progress(i, items_.size())) {
        report_.cancelled = true;
        break;
      }
      const TreeNode* node = items_[i];
      if (locked_root && !node->IsWithin(locked_root)) locked_root = nullptr;
      if (!ItemPage(i, locked_root)) break;
    }
    platform::RemoveFile(root_ + kTemporaryFile);  // left by a failed write
  }

 private:
  // ---- Names ----------------------------------------------------------------

  void NamePages() {
    // Counts nodes per item ID so that nodes sharing an ID get distinct files. For example, the
    // first gets "item-7" and the second "item-7-2".
    std::unordered_map<int32_t, int> seen;
    stems_.reserve(items_.size());
    titles_.reserve(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
      const TreeNode* node = items_[i];
      const int n = ++seen[node->item_id];
      std::string stem = "item-" + std::to_string(node->item_id);
      if (n > 1) stem += "-" + std::to_string(n);
      stems_.push_back(std::move(stem));
      std::string shown = util::StoredTextToUtf8(node->title, options_.legacy_code_page);
      titles_.push_back(shown.empty() ? "(no title)" : std::move(shown));
      page_of_node_.emplace(node, i);
      page_of_id_.emplace(node->item_id, i);  // the first in tree order keeps it
    }
  }

  std::string PageFile(size_t page) const { return stems_[page] + ".html"; }

  void Link(size_t page, std::string* out) const {
    *out += "<a href=\"";
    *out += PageFile(page);  // "item-" and digits: nothing to escape
    *out += "\">";
    AppendHtmlEscaped(titles_[page], out);
    *out += "</a>";
  }

  // ---- Writing --------------------------------------------------------------

  // Writes bytes as path. A file that is not there yet is created and
  // written directly (a failed write removes it); an existing one is
  // replaced through the temporary file and a rename, so it is never left
  // torn. On failure the cause goes into the report and false is returned.
  bool Write(const std::string& path, std::string_view bytes) {
    // O_EXCL makes the create fail with EEXIST when the file exists, which selects the replace
    // path; any other open error is a failure. error captures errno right after each failing call,
    // before close or RemoveFile can change it.
    int error = 0;
    int fd = platform::OpenFile(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      if (!platform::WriteAllFd(fd, bytes.data(), bytes.size(), path)) error = errno;
      if (::close(fd) != 0 && error == 0) error = errno;
      if (error != 0) platform::RemoveFile(path);
    } else if (errno != EEXIST) {
      error = errno;
    } else {
      const std::string temp = root_ + kTemporaryFile;
      // O_TRUNC clears a temporary file left by an earlier failed attempt. The temporary file lies
      // in root_ and the target lies under root_, so the rename replaces the target in one step.
      fd = platform::OpenFile(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) {
        error = errno;
      } else {
        if (!platform::WriteAllFd(fd, bytes.data(), bytes.size(), temp)) error = errno;
        if (::close(fd) != 0 && error == 0) error = errno;
        if (error == 0 && !platform::RenameFile(temp, path)) error = errno;
      }
    }
    if (error != 0) {
      report_.failure = Status::IoError("cannot write", path, error);
      return false;
    }
    // files counts every file written: the style sheet, the index, the pages and each item file.
    ++report_.files;
    return true;
  }

  // The folder of the current item's files, made on first use.
  bool FilesFolder() {
    // The folder is made lazily, so an item that writes no files gets no empty "_files" folder.
    // ItemPage resets the flag for each page.
    if (files_folder_made_) return true;
    const std::string dir = root_ + stems_[current_] + "_files";
    // EEXIST is accepted when rerunning into the same folder. The is_directory check then rejects
    // a plain file that has that name.
    if (!platform::MakeFolder(dir, 0755) && errno != EEXIST) {
      report_.failure = Status::IoError("cannot make the folder", dir, errno);
      return false;
    }
    if (!fs::is_directory(dir)) {
      report_.failure = Status::IoError("cannot make the folder", dir, ENOTDIR);
      return false;
    }
    files_folder_made_ = true;
    return true;
  }

  // Writes bytes into the current item's folder as name (numbered when
  // this item used the name before); the page's address of the file, or
  // nothing when the write failed.
  std::optional<std::string> WriteItemFile(const std::string& name, std::string_view bytes) {
    if (!FilesFolder()) return std::nullopt;
    std::string unique = name;
    // Names only need to be unique within one page, since each item has its own folder. For
    // example, two attachments "a.txt" are written as "a.txt" and NumberedFileName("a.txt", 2).
    // used_names_ is cleared for every page.
    for (int n = 2; used_names_.count(unique); ++n) unique = platform::NumberedFileName(name, n);
    used_names_.insert(unique);
    const std::string relative = stems_[current_] + "_files/" + unique;
    if (!Write(root_ + relative, bytes)) return std::nullopt;
    // The address is relative to the page, which sits in root_. It is URL-escaped because the name
    // comes from a title, and callers also HTML-escape it inside attributes.
    return UrlPathEscaped(relative);
  }

  // ---- Pages ----------------------------------------------------------------

  static void Head(std::string_view title, std::string* out) {
    *out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    AppendHtmlEscaped(title, out);
    *out += "</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n";
  }

  // Turns the flat tree-order items into nested lists with a stack. Before each item, every open
  // node that does not contain it is closed. A child list is opened under the stack top only when
  // its first descendant arrives. For example, A, A/B, C gives
  // <li>A<ul><li>B</li></ul></li><li>C</li>.
  std::string IndexPage() const {
    const std::string& shown = index_title_;
    std::string out;
    out.reserve(items_.size() * 64 + 256);
    Head(shown, &out);
    out += "<h1>";
    AppendHtmlEscaped(shown, &out);
    out += "</h1>\n<nav class=\"tree\">\n<ul>\n";
    // Nodes whose <li> is open, each with whether its child list is open.
    std::vector<std::pair<const TreeNode*, bool>> open;
    auto close_one = [&] {
      if (open.back().second) out += "</ul>";
      out += "</li>\n";
      open.pop_back();
    };
    for (size_t i = 0; i < items_.size(); ++i) {
      const TreeNode* node = items_[i];
      while (!open.empty() && !node->IsWithin(open.back().first)) close_one();
      if (!open.empty() && !open.back().second) {
        out += "\n<ul>\n";
        open.back().second = true;
      }
      out += "<li>";
      Link(i, &out);
      open.emplace_back(node, false);
    }
    while (!open.empty()) close_one();
    out += "</ul>\n</nav>\n</body>\n</html>\n";
    return out;
  }

  // Walks up to the tree root and keeps only ancestors that have pages, so nodes above an exported
  // branch are left out. The trail is reversed so it reads from the top down.
  void Breadcrumbs(const TreeNode* node, std::string* out) const {
    std::vector<size_t> trail;
    for (const TreeNode* n = node->ParentNode(); n; n = n->ParentNode()) {
      auto it = page_of_node_.find(n);
      if (it != page_of_node_.end()) trail.push_back(it->second);
    }
    *out += "<nav class=\"crumbs\"><a href=\"index.html\">";
    AppendHtmlEscaped(index_title_.empty() ? "Index" : index_title_, out);
    *out += "</a>";
    for (auto it = trail.rbegin(); it != trail.rend(); ++it) {
      *out += " / ";
      Link(*it, out);
    }
    *out += "</nav>\n";
  }

  void Note(std::string_view text, std::string* out) {
    *out += "<p class=\"note\">";
    AppendHtmlEscaped(text, out);
    *out += "</p>\n";
  }

  // A link to a file of the item, named as it is.
  static void FileLink(const std::string& url, std::string_view name, std::string* out) {
    *out += "<p class=\"file\"><a href=\"";
    AppendHtmlEscaped(url, out);
    *out += "\">";
    AppendHtmlEscaped(name, out);
    *out += "</a></p>\n";
  }

  // The item's title as a file name with extension.
  std::string ContentFileName(std::string_view extension) const {
    // For example, the title "Report" with ".jpg" gives "Report.jpg"; WriteItemFile numbers it if
    // the page already used that name.
    return CleanTitle(titles_[current_]) + std::string(extension);
  }

  // The title of the first item in tree order with an ID (for the length
  // of an item link's display text), from a map made on first use.
  std::optional<std::string> TitleOf(int64_t item_id) {
    // The map covers the whole tree, not only the exported items, and is built on the first link
    // lookup. emplace keeps the first node per ID in ForEach order. Titles stay as stored, not
    // converted to UTF-8.
    if (!titles_by_id_) {
      titles_by_id_ = std::make_unique<std::unordered_map<int64_t, std::string>>();
      tree_.ForEach([&](TreeNode* n) {
        titles_by_id_->emplace(n->item_id, n->title);
        return true;
      });
    }
    auto it = titles_by_id_->find(item_id);
    if (it == titles_by_id_->end()) return std::nullopt;
    return it->second;
  }

  // RtfToHtml calls picture_url for each picture. After the first failed write, it returns empty
  // for the rest, and RichText returns false so ItemPage stops.
  bool RichText(std::string_view content, std::string* out) {
    formats::RtfDocument doc;
    formats::ReadRtf(content, &doc);
    bool failed = false;
    int pictures = 0;
    formats::RtfHtmlOptions html;
    html.picture_url = [&](const formats::Picture& picture) -> std::string {
      if (failed) return {};
      std::string bmp;
      std::string_view bytes = picture.data;
      switch (picture.kind) {
        case formats::PictureKind::kPng:
        case formats::PictureKind::kJpeg:
          break;
        case formats::PictureKind::kDib:
          // A DIB is converted to BMP before writing. One that cannot be converted is dropped
          // without a write and without a failure.
          if (!formats::BmpFromDib(picture.data, &bmp)) return {};
          bytes = bmp;
          break;
        case formats::PictureKind::kEmf:
        case formats::PictureKind::kWmf:
          return {};  // browsers do not show metafiles
      }
      // Pictures are numbered per page, for example "picture-1.png" then "picture-2.jpg".
      const std::string name = "picture-" + std::to_string(++pictures) +
                               std::string(formats::PictureFileExtension(picture.kind));
      std::optional<std::string> url = WriteItemFile(name, bytes);
      if (!url) {
        failed = true;
        return {};
      }
      return *url;
    };
    html.item_url = [&](int64_t item_id) -> std::string {
      // A link goes to the first page of that item ID. An item outside the export gets an empty
      // address. The cast matches page_of_id_'s int32_t key.
      auto it = page_of_id_.find(static_cast<int32_t>(item_id));
      return it == page_of_id_.end() ? std::string() : PageFile(it->second);
    };
    html.title_of = [&](int64_t item_id) { return TitleOf(item_id); };
    *out += formats::RtfToHtml(doc, html);
    return !failed;
  }

  // The page's body for the item's content; false when a write failed.
  bool Content(const std::string& stored_extension, const std::string& content, std::string* out) {
    // The cases are tried in this order: web pages, Internet shortcuts with an allowed address,
    // images, text kinds, and finally any other content as a download link.
    const std::string extension = window::LowerExtension(stored_extension);
    if (HasExtension(extension, {".htm", ".html", ".shtml", ".asp", ".php"})) {
      // Server-side page types are saved as ".html" so the iframe loads them as a page; ".htm" and
      // ".html" keep their own extension.
      const bool html = HasExtension(extension, {".htm", ".html"});
      std::optional<std::string> url = WriteItemFile(ContentFileName(html ? extension : ".html"), content);
      if (!url) return false;
      *out += "<iframe class=\"page\" src=\"";
      AppendHtmlEscaped(*url, out);
      *out += "\"></iframe>\n";
      FileLink(*url, "Open the page on its own", out);
      return true;
    }
    if (extension == ".url") {
      if (const std::string address = ShortcutAddress(content); !address.empty()) {
        FileLink(address, address, out);
        return true;
      }
    }
    if (HasExtension(extension, {".png", ".gif", ".jpg", ".jpeg", ".bmp", ".ico"})) {
      std::optional<std::string> url = WriteItemFile(ContentFileName(extension), content);
      if (!url) return false;
      *out += "<p><img src=\"";
      AppendHtmlEscaped(*url, out);
      *out += "\" alt=\"";
      AppendHtmlEscaped(titles_[current_], out);
      *out += "\"></p>\n";
      return true;
    }
    // RTF content goes through RichText. Other text is converted from the legacy code page and
    // shown preformatted and escaped.
    if (window::GetItemKind(extension, text_extensions_) == window::ItemKind::kText) {
      if (formats::IsRtf(content)) return RichText(content, out);
      *out += "<pre class=\"text\">";
      AppendHtmlEscaped(util::StoredTextToUtf8(content, options_.legacy_code_page), out);
      *out += "</pre>\n";
      return true;
    }
    const std::string name = ContentFileName(extension);
    std::optional<std::string> url = WriteItemFile(name, content);
    if (!url) return false;
    FileLink(*url, name, out);
    return true;
  }

  // An unreadable attachment list or unreadable data is noted in the page and in skipped, and the
  // export goes on. Only a failed write returns false.
  bool Attachments(const storage::ItemRecord& record, std::string* out) {
    std::vector<window::AttachmentRow> rows;
    if (!window::ReadAttachmentRows(store_, record, &rows)) {
      report_.skipped.push_back(items_[current_]->title);
      Note("The attachments of this item could not be read.", out);
      return true;
    }
    if (rows.empty()) return true;
    *out += "<section class=\"attachments\">\n<h2>Attachments</h2>\n<ul>\n";
    std::string data;
    for (const window::AttachmentRow& row : rows) {
      const std::string shown =
          util::StoredTextToUtf8(row.name, options_.legacy_code_page) + row.extension;
      if (!window::ReadAttachmentData(store_, row.offset, &data)) {
        report_.skipped.push_back(items_[current_]->title + ": " + shown);
        *out += "<li>";
        AppendHtmlEscaped(shown, out);
        *out += " (could not be read)</li>\n";
        continue;
      }
      std::optional<std::string> url = WriteItemFile(
          window::AttachmentFileName(util::StoredTextToUtf8(row.name, options_.legacy_code_page),
                                     row.extension),
          data);
      if (!url) return false;
      *out += "<li><a href=\"";
      AppendHtmlEscaped(*url, out);
      *out += "\">";
      AppendHtmlEscaped(shown, out);
      *out += "</a></li>\n";
    }
    *out += "</ul>\n</section>\n";
    return true;
  }

  // Only children that have pages are listed. The heading is written at the first such child, so a
  // leaf gets no empty section.
  void Children(const TreeNode* node, std::string* out) const {
    bool any = false;
    for (const auto& child : node->children) {
      auto it = page_of_node_.find(child.get());
      if (it == page_of_node_.end()) continue;
      if (!any) *out += "<section class=\"children\">\n<h2>Contents</h2>\n<ul>\n";
      any = true;
      *out += "<li>";
      Link(it->second, out);
      *out += "</li>\n";
    }
    if (any) *out += "</ul>\n</section>\n";
  }

  // Writes page i; locked_root is the item below which everything is
  // locked (null: none), updated when this item stays locked. False when a
  // write failed.
  bool ItemPage(size_t i, const TreeNode*& locked_root) {
    // Per-page state (current_, the files folder flag, used_names_) is reset before anything is
    // written for page i.
    const TreeNode* node = items_[i];
    current_ = i;
    files_folder_made_ = false;
    used_names_.clear();
    std::string page;
    page.reserve(4096);
    Head(titles_[i], &page);
    Breadcrumbs(node, &page);
    page += "<h1>";
    AppendHtmlEscaped(titles_[i], &page);
    page += "</h1>\n";

    const std::optional<storage::ItemRecord> record = window_.ReadItemRecord(node->offset);
    // Inside a locked branch, every descendant is locked without asking again. Otherwise an item
    // is locked when its record has password data, the store confirms a password, and unlock is
    // missing or returns false. That item then becomes locked_root for the items below it.
    bool locked = locked_root != nullptr;
    if (!locked && record && record->password_size() > 0 && record->password_offset() > 0 &&
        storage::HasItemPassword(store_, node->offset) &&
        !(options_.unlock && options_.unlock(*node))) {
      locked = true;
      locked_root = node;
    }
    // An unreadable or locked item still gets a page with a note and its Children list, so the
    // index and breadcrumb links resolve.
    if (!record) {
      report_.skipped.push_back(node->title);
      Note("This item could not be read.", &page);
    } else if (locked) {
      report_.skipped.push_back(node->title);
      Note(kProtectedItemNote, &page);
    } else {
      // An item without a content block gets no content division. block_ and content_ are buffers
      // reused across pages.
      if (record->content_size() > 0 && record->content_offset() > 0) {
        if (!window_.ReadBlock(record->content_offset(), record->content_size(), &block_) ||
            !storage::DecodeBlock(block_, &content_)) {
          report_.skipped.push_back(node->title);
          Note("The content of this item could not be read.", &page);
        } else {
          page += "<div class=\"content\">\n";
          // A failed write returns before the page itself is written; the files the item already
          // wrote stay.
          if (!Content(record->extension(), content_, &page)) return false;
          page += "</div>\n";
        }
      }
      if (window::HasAttachments(*record) && !Attachments(*record, &page)) return false;
    }
    Children(node, &page);
    page += "</body>\n</html>\n";
    // The page is written last, after its files, so it does not link to files that were never
    // written.
    if (!Write(root_ + PageFile(i), page)) return false;
    ++report_.pages;
    return true;
  }

  storage::Store& store_;
  const database::ItemTree& tree_;
  const HtmlExportOptions& options_;
  const std::vector<const TreeNode*> items_;
  std::string root_;
  HtmlExportReport& report_;
  storage::ReadWindow window_;
  std::string text_extensions_;
  std::string index_title_;

  std::vector<std::string> stems_;   // per page: "item-<id>" or "item-<id>-<n>"
  std::vector<std::string> titles_;  // per page: the title as UTF-8
  std::unordered_map<const TreeNode*, size_t> page_of_node_;
  std::unordered_map<int32_t, size_t> page_of_id_;
  std::unique_ptr<std::unordered_map<int64_t, std::string>> titles_by_id_;

  // The page being written.
  size_t current_ = 0;
  bool files_folder_made_ = false;
  std::set<std::string> used_names_;
  std::string block_, content_;
};

}  // namespace

HtmlExporter::HtmlExporter(storage::Store& store, const database::ItemTree& tree,
                           HtmlExportOptions options)
    : store_(store), tree_(tree), options_(std::move(options)) {}

// The branch's stored title becomes the index title; Run converts it to UTF-8.
HtmlExportReport HtmlExporter::ExportBranch(const TreeNode& top, const std::string& folder) {
  return Export(ExportScope(tree_, &top), folder, top.title);
}

HtmlExportReport HtmlExporter::ExportDatabase(const std::string& folder, const std::string& title) {
  return Export(ExportScope(tree_, nullptr), folder, title);
}

HtmlExportReport HtmlExporter::Export(std::vector<const TreeNode*> items, const std::string& folder,
                                      const std::string& title) {
  HtmlExportReport report;
  // The temporary run writes into report and ends here, before the sync.
  HtmlExportRun(store_, tree_, options_, std::move(items), folder, &report).Run(title);
  // One sync of the folder's file system for all the pages at once: what
  // the report says was written is on the disk when the export returns.
  if (report.files > 0) {
    // syncfs flushes the whole file system that holds folder. If the folder cannot be opened, the
    // sync is skipped without a failure, and an earlier failure is never replaced.
    const int fd = platform::OpenFile(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd >= 0) {
      if (::syncfs(fd) != 0 && report.failure.ok()) {
        report.failure = Status::IoError("cannot sync the written pages", folder, errno);
      }
      ::close(fd);
    }
  }
  return report;
}

}  // namespace core::exchange
