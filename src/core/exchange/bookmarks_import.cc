// bookmarks_import.cc
//
// Reading a bookmarks HTML file and making its listing items.

#include "core/exchange/bookmarks_import.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/platform/atomic_file.h"
#include "core/util/utf8.h"

namespace core::exchange {

namespace {

// Cap on folder nesting: deeper folders are read as part of the last one
// kept, so a hostile file cannot exhaust the stack.
constexpr size_t kMaxDepth = 64;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive find of a lower-case needle.
size_t FindNoCase(std::string_view text, std::string_view needle, size_t from) {
  if (needle.size() > text.size()) return std::string_view::npos;
  for (size_t i = from; i + needle.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && LowerAscii(text[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

// The common character references of titles.
std::string DecodeEntities(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const size_t end = text.find(';', i);
    if (end == std::string_view::npos || end - i > 10) {
      out += '&';
      continue;
    }
    const std::string_view name = text.substr(i + 1, end - i - 1);
    if (name == "amp") out += '&';
    else if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (!name.empty() && name[0] == '#') {
      const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
      const long code = std::strtol(std::string(name.substr(hex ? 2 : 1)).c_str(), nullptr, hex ? 16 : 10);
      if (code > 0 && code < 0x110000 && !(code >= 0xD800 && code <= 0xDFFF)) {
        util::AppendUtf8(static_cast<char32_t>(code), &out);
      }
    } else {
      out.append(text.substr(i, end - i + 1));
    }
    i = end;
  }
  // One line: the listing has one title per line.
  for (char& c : out) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  return out;
}

// The text of the element opened by the tag ending at open_end, up to the
// closing tag close ("</a>", "</h3>"). *missing_from remembers where a
// search for close found none, so later searches (which start further on)
// are not made again: a file of unclosed tags is read in linear time.
std::string ElementText(std::string_view html, size_t open_end, std::string_view close,
                        size_t* missing_from, size_t* next) {
  size_t end = std::string_view::npos;
  if (open_end < *missing_from) {
    end = FindNoCase(html, close, open_end);
    if (end == std::string_view::npos) *missing_from = open_end;
  }
  if (end == std::string_view::npos) {
    // No end: the element's text runs to the next tag.
    const size_t stop = std::min(html.size(), html.find('<', open_end));
    *next = stop;
    return DecodeEntities(html.substr(open_end, stop - open_end));
  }
  const size_t stop = end;
  *next = end + close.size();
  return DecodeEntities(html.substr(open_end, stop - open_end));
}

// The HREF attribute of the tag html[tag, tag_end).
std::string Href(std::string_view tag) {
  const size_t at = FindNoCase(tag, "href=", 0);
  if (at == std::string_view::npos) return {};
  size_t start = at + 5;
  char quote = start < tag.size() ? tag[start] : 0;
  if (quote == '"' || quote == '\'') {
    ++start;
  } else {
    quote = ' ';
  }
  size_t end = tag.find(quote, start);
  if (end == std::string_view::npos) end = tag.find('>', start);
  if (end == std::string_view::npos) end = tag.size();
  return DecodeEntities(tag.substr(start, end - start));
}

void AppendListing(const BookmarkFolder& folder, int* number, std::string* out) {
  for (const auto& [title, address] : folder.links) {
    const int n = ++*number;
    if (!IsWebAddress(address)) continue;
    *out += std::to_string(n) + "." + title + "\r\n" + address + "\r\nNotes:\r\n\r\n";
  }
  for (const BookmarkFolder& sub : folder.folders) AppendListing(sub, number, out);
}

}  // namespace

BookmarkFolder ParseBookmarksHtml(std::string_view html) {
  BookmarkFolder top;
  std::vector<BookmarkFolder*> open{&top};
  std::string pending_title;  // the last <H3>, waiting for its <DL>
  size_t no_h3_end = std::string_view::npos, no_a_end = std::string_view::npos;
  bool pending = false;
  size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    const size_t tag_end = html.find('>', i);
    if (tag_end == std::string_view::npos) break;
    const std::string_view tag = html.substr(i, tag_end + 1 - i);
    size_t next = tag_end + 1;
    if (FindNoCase(tag, "<h3", 0) == 0) {
      pending_title = ElementText(html, tag_end + 1, "</h3>", &no_h3_end, &next);
      pending = true;
    } else if (FindNoCase(tag, "<dl", 0) == 0) {
      if (pending && open.size() < kMaxDepth) {
        open.back()->folders.push_back(BookmarkFolder{pending_title, {}, {}});
        open.push_back(&open.back()->folders.back());
      }
      pending = false;
    } else if (FindNoCase(tag, "</dl", 0) == 0) {
      if (open.size() > 1) open.pop_back();
    } else if (FindNoCase(tag, "<a ", 0) == 0 || FindNoCase(tag, "<a\t", 0) == 0) {
      const std::string address = Href(tag);
      const std::string title = ElementText(html, tag_end + 1, "</a>", &no_a_end, &next);
      open.back()->links.emplace_back(title, address);
    }
    i = next;
  }
  return top;
}

std::string BookmarkListing(const BookmarkFolder& folder) {
  std::string out;
  int number = 0;
  AppendListing(folder, &number, &out);
  return out;
}

ImportReport ImportBookmarks(database::TreeEditor& editor, const std::string& html_path,
                             database::TreeNode* selected, database::TreeNode** created) {
  ImportReport report;
  if (created) *created = nullptr;
  report.failure = ImportRefusal(editor);
  if (!report.failure.ok()) return report;
  std::string html;
  if (!platform::ReadWholeFile(html_path, &html)) {
    report.failure = Status::NotFound("cannot read", html_path, ENOENT);
    return report;
  }
  const BookmarkFolder top = ParseBookmarksHtml(html);
  std::string name = std::filesystem::path(html_path).stem().string();
  bool failed = false;
  // Depth-first: the folder's item, then its subfolders' below it.
  auto make = [&](auto&& self, const BookmarkFolder& folder, const std::string& title,
                  database::TreeNode* parent) -> database::TreeNode* {
    const std::string listing = BookmarkListing(folder);
    if (listing.empty() || failed) return nullptr;
    database::TreeNode* node = nullptr;
    if (editor.CreateItemWithContent(parent, title, ".rtf", listing, &node,
                                     database::TreeEditor::HeaderWrite::kLater) !=
        database::EditResult::kDone) {
      report.failure = CreateFailure(editor);
      failed = true;
      return nullptr;
    }
    ++report.items;
    for (const BookmarkFolder& sub : folder.folders) {
      self(self, sub, sub.title.empty() ? "Bookmarks" : sub.title, node);
    }
    return node;
  };
  database::TreeNode* root = make(make, top, name, selected ? selected->ParentNode() : nullptr);
  if (created) *created = root;
  if (report.items > 0) {
    if (const Status written = editor.store().WriteHeader(); !written.ok() && report.failure.ok()) {
      report.failure = written;
    }
    editor.set_structure_changed(true);
  }
  return report;
}

}  // namespace core::exchange
