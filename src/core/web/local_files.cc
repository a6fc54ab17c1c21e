// local_files.cc

#include "core/web/local_files.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "core/platform/contained_path.h"
#include "core/util/html_resource_refs.h"
#include "core/util/text_utils.h"
#include "core/web/tag_scanner.h"
#include "core/window/attachments.h"

namespace core::web {

namespace fs = std::filesystem;

namespace {

// Characters a file name keeps as they are inside a URL; the rest are
// escaped, so a name never ends the attribute or starts a query.
std::string PercentEncodeName(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    // Letters, digits, bytes of 0x80 and above (UTF-8 kept raw) and the listed marks pass; a
    // blank, quote, "/", "?", "#" or "%" is escaped, high nibble first, so a blank becomes "%20".
    if (std::isalnum(c) || c >= 0x80 || std::string_view("-_.~()!$,;+@").find(ch) != std::string_view::npos) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

bool IsWebAddress(std::string_view lower) {
  const size_t scheme = lower.find("://");
  return scheme != std::string_view::npos && lower.rfind("file:", 0) != 0;
}

// The reference without "?query" and "#fragment".
std::string_view WithoutQuery(std::string_view reference) {
  // The first '?' or '#' ends the path: "a.png?v=2#top" gives "a.png".
  const size_t cut = reference.find_first_of("?#");
  return cut == std::string_view::npos ? reference : reference.substr(0, cut);
}

// The value is rewritten on save: it names a file through a folder.
bool IsRewritable(std::string_view value) {
  const std::string lower = util::ToLowerAscii(value);
  // A value without "/" already names a file beside the page and stays as written.
  if (lower.find('/') == std::string::npos) return false;
  if (IsWebAddress(lower) || lower.find(".php") != std::string::npos) return false;
  if (lower.rfind("data:", 0) == 0 || lower.rfind("javascript:", 0) == 0) return false;
  // The checks use the lower-case copy; a value whose path part is blank, such as " ?a/b", is not
  // rewritten.
  return !util::TrimBlanks(WithoutQuery(value)).empty();
}

std::string FileNameOfReference(std::string_view reference) {
  // Trimmed, cut at the query, decoded, then taken after the last "/": "img/my%20pic.png?x" gives
  // "my pic.png"; a value ending in "/" gives an empty name.
  std::string path = util::PercentDecoded(WithoutQuery(util::TrimBlanks(reference)));
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The attachment file name a file gets when nothing else is beside it.
std::string PlainAttachmentName(std::string_view path) {
  return window::AttachmentFileName(window::AttachmentDisplayName(path),
                                    window::AttachmentExtension(path));
}

}  // namespace

LocalFile NameLocalFile(std::string_view path, const std::vector<std::string>& taken) {
  std::set<std::string> used;
  // Taken names are lower-cased, so "A.PNG" blocks "a.png".
  for (const std::string& name : taken) used.insert(util::ToLowerAscii(name));
  LocalFile file;
  file.path = std::string(path);
  file.display_name = window::AttachmentDisplayName(path);
  const std::string extension = window::AttachmentExtension(path);
  file.file_name = window::AttachmentFileName(file.display_name, extension);
  for (int n = 2; used.count(util::ToLowerAscii(file.file_name)) != 0; ++n) {
    // Each try starts from the plain display name with the next number, so with "a.png" and "a
    // (2).png" taken the file becomes "a (3).png", never "a (2) (3)".
    file.display_name = window::AttachmentDisplayName(path) + " (" + std::to_string(n) + ")";
    file.file_name = window::AttachmentFileName(file.display_name, extension);
  }
  return file;
}

std::string ResolveReference(std::string_view reference, std::string_view working_folder) {
  const std::string value = util::TrimBlanks(reference);
  const std::string lower = util::ToLowerAscii(value);
  // An empty working folder resolves nothing, even for an absolute path.
  if (lower.find('/') == std::string::npos || IsWebAddress(lower) ||
      lower.rfind("data:", 0) == 0 || working_folder.empty()) {
    return {};
  }
  std::string path = util::PercentDecoded(WithoutQuery(value));
  if (lower.rfind("file:", 0) == 0) {
    // file:///home/x, file://localhost/home/x and file:/home/x all name /home/x.
    path = path.substr(5);
    if (path.rfind("//", 0) == 0) {
      // After "file:" the host runs to the next "/" from offset 2: "///home/x" gives "/home/x",
      // "//localhost/home/x" too; a host with no path after it names nothing.
      const size_t host_end = path.find('/', 2);
      if (host_end == std::string::npos) return {};
      path = path.substr(host_end);
    }
  }
  if (path.empty()) return {};
  // lexically_normal folds "." and ".." without touching the disk: with working folder "/w/p",
  // "../img/a.png" becomes "/w/img/a.png".
  fs::path resolved = path[0] == '/' ? fs::path(path) : fs::path(std::string(working_folder)) / path;
  return resolved.lexically_normal().string();
}

namespace {

// Only what a page shows from the disk is taken into the database: its
// pictures and style sheets, outside hidden folders. A stored page naming
// any other file (a key, a settings file) cannot have it copied into the
// database by a save.
bool IsPageResourceFile(const std::string& path) {
  static const char* const kExtensions[] = {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".ico",
                                            ".webp", ".svg", ".tif", ".tiff", ".css"};
  const fs::path p(path);
  // A parent folder whose name starts with a dot, other than ".." or a lone ".", rejects the file:
  // "/home/me/.ssh/a.png" fails.
  for (const fs::path& part : p.parent_path()) {
    const std::string name = part.string();
    if (name.size() > 1 && name[0] == '.' && name != "..") return false;
  }
  const std::string extension = util::ToLowerAscii(p.extension().string());
  for (const char* known : kExtensions) {
    if (extension == known) return true;
  }
  return false;
}

}  // namespace

std::vector<LocalFile> FindLocalFiles(std::string_view html, std::string_view working_folder,
                                      const std::vector<std::string>& taken) {
  // used grows with each name given here, so two different files both called a.png get "a.png" and
  // "a (2).png".
  std::set<std::string> used;
  for (const std::string& name : taken) used.insert(util::ToLowerAscii(name));
  std::vector<LocalFile> files;
  std::set<std::string> seen;
  for (const std::string& reference : util::HtmlResourceRefs(html)) {
    const std::string path = ResolveReference(reference, working_folder);
    // seen holds resolved, folded paths, so references that name the same file give one
    // attachment.
    if (path.empty() || !seen.insert(path).second) continue;
    std::error_code ec;
    // The error_code form skips a missing or unreadable path instead of throwing.
    if (!fs::is_regular_file(path, ec) || !IsPageResourceFile(path)) continue;
    // A file IsInsideFolder reports inside the working folder is not attached.
    if (platform::IsInsideFolder(path, working_folder)) continue;
    std::vector<std::string> taken_now(used.begin(), used.end());
    LocalFile file = NameLocalFile(path, taken_now);
    used.insert(util::ToLowerAscii(file.file_name));
    files.push_back(std::move(file));
  }
  return files;
}

std::string RewriteLocalReferences(std::string_view html, std::string_view working_folder,
                                   const std::vector<LocalFile>& files) {
  std::string out;
  out.reserve(html.size());
  // copied is the offset up to which html is already in out; each rewrite appends the gap before
  // its value, and the tail is appended last, so value_begin must grow from one rewrite to the
  // next.
  size_t copied = 0;
  ScanStartTags(html, [&](const StartTag& tag) {
    // Returning false ends the scan, so from an incomplete tag on the page is copied unchanged.
    if (!tag.complete) return false;
    for (const TagAttribute& a : tag.attributes) {
      // Only src and background values are rewritten; href and other attributes stay as written.
      if ((a.name != "src" && a.name != "background") || !a.has_value) continue;
      if (!IsRewritable(a.value)) continue;
      const std::string path = ResolveReference(a.value, working_folder);
      std::string name;
      for (const LocalFile& f : files) {
        // A value that resolves to no attached file, an empty path included, falls back to its own
        // plain attachment name.
        if (f.path == path) name = f.file_name;
      }
      if (name.empty()) {
        const std::string own = FileNameOfReference(a.value);
        // A value ending in "/" has no file name and is left as written.
        if (own.empty()) continue;
        name = PlainAttachmentName(own);
      }
      // Only the text between value_begin and value_end is replaced; the quotes around it stay.
      out.append(html.substr(copied, a.value_begin - copied));
      out.append(PercentEncodeName(name));
      copied = a.value_end;
    }
    return true;
  });
  out.append(html.substr(copied));
  return out;
}

}  // namespace core::web
