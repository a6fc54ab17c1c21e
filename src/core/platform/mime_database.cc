// mime_database.cc
//
// Readers of globs2, mimeapps.list, mimeinfo.cache and desktop entries.

#include "core/platform/mime_database.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/platform/xdg_folders.h"

namespace core::platform {

namespace {

// Files larger than this are not configuration files and are ignored.
constexpr std::streamsize kMaxFileSize = 8 << 20;

// Seeks to the end to learn the size before reading. A file over kMaxFileSize (8 MiB), or one
// whose size cannot be told, is refused and leaves *out empty.
bool ReadSmallFile(const std::string& path, std::string* out) {
  out->clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  std::streamsize size = in.tellg();
  if (size < 0 || size > kMaxFileSize) return false;
  in.seekg(0, std::ios::beg);
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Lower-cases ASCII letters only; every other byte, including UTF-8 sequences, passes through
// unchanged.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// Strips spaces, tabs and carriage returns, so files with CRLF line ends parse like LF files.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Keeps empty fields: "a;;b" gives three parts, "" gives one empty part, and "a;" ends with an
// empty part, which callers drop after trimming. The loop runs while start <= size so that this
// last part is produced.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find(sep, start);
    if (end == std::string_view::npos) end = s.size();
    parts.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Calls visit(group, key, value) for every "key=value" line of a key file.
void ForEachEntry(const std::string& text,
                  const std::function<void(std::string_view, std::string_view, std::string_view)>& visit) {
  // group is the current [section] name; entries before any header get an empty group. The views
  // point into text, so text must outlive every visit call.
  std::string_view group;
  for (std::string_view raw : Split(text, '\n')) {
    std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    // A line is a header only when it both starts with '[' and ends with ']'. "[Foo" falls through
    // and is skipped unless it holds an '='.
    if (line.front() == '[' && line.back() == ']') {
      group = line.substr(1, line.size() - 2);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // Only the first '=' splits, so "Exec=a=b" gives key "Exec" and value "a=b".
    visit(group, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
  }
}

// Undoes the desktop entry string escapes \s \n \t \r \\.
std::string UnescapeDesktopString(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash as the last character has nothing after it and is copied as it is.
    if (s[i] == '\\' && i + 1 < s.size()) {
      char c = s[++i];
      switch (c) {
        case 's': out.push_back(' '); break;
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case '\\': out.push_back('\\'); break;
        // An unknown escape keeps its backslash: "\x" stays "\x".
        default: out.push_back('\\'); out.push_back(c); break;
      }
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// The linear check keeps first-seen order, so an item keeps the place given by the earliest, most
// important file that listed it.
void AddOnce(std::vector<std::string>* list, const std::string& item) {
  for (const std::string& s : *list) {
    if (s == item) return;
  }
  list->push_back(item);
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  for (const std::string& s : list) {
    if (s == item) return true;
  }
  return false;
}

// The mimeapps.list files in order of precedence.
std::vector<std::string> MimeAppsLists(const XdgEnvironment& env) {
  // For each folder the desktop-specific lists come before the plain one. With desktops {"gnome"}
  // and config_home "/h/.config", the first two files are "/h/.config/gnome-mimeapps.list" and
  // "/h/.config/mimeapps.list".
  std::vector<std::string> folders;
  folders.push_back(env.config_home);
  for (const std::string& d : env.config_dirs) folders.push_back(d);
  folders.push_back(env.data_home + "/applications");
  for (const std::string& d : env.data_dirs) folders.push_back(d + "/applications");
  std::vector<std::string> files;
  for (const std::string& folder : folders) {
    if (folder.empty() || folder[0] != '/') continue;
    for (const std::string& desktop : env.desktops) files.push_back(folder + "/" + desktop + "-mimeapps.list");
    files.push_back(folder + "/mimeapps.list");
  }
  return files;
}

// An empty data_home is left out here; data_dirs entries are taken as they are.
std::vector<std::string> DataFolders(const XdgEnvironment& env) {
  std::vector<std::string> folders;
  if (!env.data_home.empty()) folders.push_back(env.data_home);
  for (const std::string& d : env.data_dirs) folders.push_back(d);
  return folders;
}

// The desktop ids listed for mime in the given group of every list file.
struct Associations {
  std::vector<std::string> defaults;
  std::vector<std::string> added;
  std::vector<std::string> removed;
};

// Merges the lists of every file. An id named by several files keeps the position it got from the
// first file that named it.
Associations ReadAssociations(const XdgEnvironment& env, const std::string& mime) {
  Associations a;
  std::string text;
  for (const std::string& file : MimeAppsLists(env)) {
    if (!ReadSmallFile(file, &text)) continue;
    ForEachEntry(text, [&](std::string_view group, std::string_view key, std::string_view value) {
      // Keys are compared exactly, so the MIME type must match the file's spelling and letter
      // case.
      if (key != mime) return;
      std::vector<std::string>* target = nullptr;
      if (group == "Default Applications") target = &a.defaults;
      else if (group == "Added Associations") target = &a.added;
      else if (group == "Removed Associations") target = &a.removed;
      if (target == nullptr) return;
      for (std::string_view id : Split(value, ';')) {
        id = Trim(id);
        if (!id.empty()) AddOnce(target, std::string(id));
      }
    });
  }
  return a;
}

}  // namespace

// Splits XDG_CURRENT_DESKTOP on ':' and lower-cases each part. A part holding '/' is dropped
// because desktop names become part of a file name in MimeAppsLists. "GNOME:Unity" gives {"gnome",
// "unity"}.
XdgEnvironment XdgEnvironment::FromEnvironment() {
  XdgEnvironment env;
  env.data_home = DataHome();
  env.data_dirs = DataDirs();
  env.config_home = ConfigHome();
  env.config_dirs = ConfigDirs();
  if (const char* current = std::getenv("XDG_CURRENT_DESKTOP")) {
    for (std::string_view d : Split(current, ':')) {
      if (!d.empty() && d.find('/') == std::string_view::npos) env.desktops.push_back(Lower(d));
    }
  }
  return env;
}

std::string MimeDatabase::MimeTypeForExtension(std::string_view extension) const {
  // Only one leading dot is removed, so ".pdf" and "pdf" both become the pattern "*.pdf".
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  if (extension.empty()) return "";
  std::string wanted = "*." + std::string(extension);
  std::string wanted_lower = Lower(wanted);
  std::string text;
  // Folders are searched in order, and the first folder with any match returns at once, even when
  // a later folder has a heavier weight.
  for (const std::string& folder : DataFolders(env_)) {
    std::string best;
    int best_weight = -1;
    if (ReadSmallFile(folder + "/mime/globs2", &text)) {
      for (std::string_view line : Split(text, '\n')) {
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string_view> f = Split(line, ':');
        if (f.size() < 3) continue;
        // The optional fourth field holds flags. "cs" anywhere in it makes the pattern match only
        // with exact letter case.
        bool case_sensitive = f.size() > 3 && f[3].find("cs") != std::string_view::npos;
        bool match = case_sensitive ? f[2] == wanted : Lower(f[2]) == wanted_lower;
        if (!match) continue;
        int weight = 0;
        // A weight that does not parse stays 0. Because the test is strict, a tie keeps the
        // earlier line.
        std::from_chars(f[0].data(), f[0].data() + f[0].size(), weight);
        if (weight > best_weight) {
          best_weight = weight;
          best = std::string(f[1]);
        }
      }
    } else if (ReadSmallFile(folder + "/mime/globs", &text)) {
      for (std::string_view line : Split(text, '\n')) {
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (Lower(line.substr(colon + 1)) == wanted_lower) {
          best = std::string(line.substr(0, colon));
          break;
        }
      }
    }
    if (!best.empty()) return best;
  }
  return "";
}

bool MimeDatabase::FindDesktopEntry(const std::string& id, DesktopEntry* entry) const {
  // Refuses any id that could name a path outside an applications folder.
  if (id.empty() || id.find('/') != std::string::npos || id.find("..") != std::string::npos) return false;
  // "vendor-app.desktop" may also live as applications/vendor/app.desktop.
  std::vector<std::string> relative = {id};
  size_t dash = id.find('-');
  // Only the first dash is tried: "a-b-c.desktop" is also looked for as "a/b-c.desktop".
  if (dash != std::string::npos) relative.push_back(id.substr(0, dash) + "/" + id.substr(dash + 1));
  std::string text;
  for (const std::string& folder : DataFolders(env_)) {
    for (const std::string& rel : relative) {
      std::string path = folder + "/applications/" + rel;
      // The first readable file ends the search; every path below returns, whether the entry is
      // usable or not.
      if (!ReadSmallFile(path, &text)) continue;
      DesktopEntry found;
      found.id = id;
      found.path = path;
      bool hidden = false;
      std::string exec, try_exec;
      ForEachEntry(text, [&](std::string_view group, std::string_view key, std::string_view value) {
        if (group != "Desktop Entry") return;
        if (key == "Name") found.name = UnescapeDesktopString(value);
        else if (key == "Exec") exec = UnescapeDesktopString(value);
        else if (key == "TryExec") try_exec = UnescapeDesktopString(value);
        else if (key == "Hidden") hidden = value == "true";
      });
      // The first file found for an id decides, even when it hides the program.
      if (hidden) return false;
      if (!try_exec.empty()) {
        struct stat st;
        // A relative TryExec counts as present; no PATH search is made for it.
        bool present = try_exec[0] == '/' ? ::stat(try_exec.c_str(), &st) == 0 : true;
        if (!present) return false;
      }
      found.exec = SplitExecLine(exec);
      // An entry whose Exec yields no arguments is treated as not installed.
      if (found.exec.empty()) return false;
      if (entry != nullptr) *entry = std::move(found);
      return true;
    }
  }
  return false;
}

std::string MimeDatabase::DefaultApplicationForType(const std::string& mime_type) const {
  if (mime_type.empty()) return "";
  // The explicit defaults are tried in order, and the first one installed wins. Otherwise the
  // first id of ApplicationsForType is used.
  Associations a = ReadAssociations(env_, mime_type);
  for (const std::string& id : a.defaults) {
    if (FindDesktopEntry(id, nullptr)) return id;
  }
  std::vector<std::string> all = ApplicationsForType(mime_type);
  return all.empty() ? "" : all.front();
}

std::vector<std::string> MimeDatabase::ApplicationsForType(const std::string& mime_type) const {
  std::vector<std::string> ids;
  if (mime_type.empty()) return ids;
  Associations a = ReadAssociations(env_, mime_type);
  // Candidates come in this order: defaults, then added associations, then mimeinfo.cache ids from
  // each data folder in turn. AddOnce keeps each id at its first position.
  std::vector<std::string> candidates = a.defaults;
  for (const std::string& id : a.added) AddOnce(&candidates, id);
  std::string text;
  for (const std::string& folder : DataFolders(env_)) {
    if (!ReadSmallFile(folder + "/applications/mimeinfo.cache", &text)) continue;
    ForEachEntry(text, [&](std::string_view group, std::string_view key, std::string_view value) {
      if (group != "MIME Cache" || key != mime_type) return;
      for (std::string_view id : Split(value, ';')) {
        id = Trim(id);
        if (!id.empty()) AddOnce(&candidates, std::string(id));
      }
    });
  }
  for (const std::string& id : candidates) {
    // A program the user removed is still offered when it is an explicit default.
    bool removed = Contains(a.removed, id) && !Contains(a.defaults, id);
    // Each candidate is checked on disk, so ids whose entry is missing, hidden or has no usable
    // Exec are dropped.
    if (!removed && FindDesktopEntry(id, nullptr)) ids.push_back(id);
  }
  return ids;
}

std::vector<std::string> SplitExecLine(std::string_view exec) {
  std::vector<std::string> args;
  std::string current;
  bool in_arg = false;
  bool quoted = false;
  // finish pushes only when in_arg is set, so runs of blanks make no empty arguments. A quoted ""
  // still makes one, because the quote sets in_arg.
  auto finish = [&] {
    if (in_arg) args.push_back(current);
    current.clear();
    in_arg = false;
  };
  for (size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    // A '%' as the last character is not a field code and is kept as a literal character.
    if (c == '%' && i + 1 < exec.size()) {
      // Field codes are expanded inside quotes too, as the desktop does.
      char code = exec[++i];
      if (code == '%') current.push_back('%');
      // Any other code (%f %F %u %U %i %c %k ...) expands to nothing here;
      // the caller appends its own file arguments.
      in_arg = in_arg || code == '%';
      continue;
    }
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size() &&
                 (exec[i + 1] == '"' || exec[i + 1] == '`' || exec[i + 1] == '$' || exec[i + 1] == '\\')) {
        current.push_back(exec[++i]);
      } else {
        current.push_back(c);
      }
      continue;
    }
    // Outside quotes a backslash is copied like any other character.
    if (c == ' ' || c == '\t' || c == '\n') {
      finish();
    } else if (c == '"') {
      quoted = true;
      in_arg = true;
    } else {
      current.push_back(c);
      in_arg = true;
    }
  }
  // Closes the last argument; text after an unclosed quote is still kept.
  finish();
  return args;
}

}  // namespace core::platform
