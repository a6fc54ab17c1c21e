// paths.cc
//
// Path and folder routines.

#include "core/util/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/temp_folder.h"
#include "core/platform/xdg_folders.h"
#include "core/util/text_utils.h"

namespace core::util {

std::string AppFile() {
  char buffer[4096];
  // readlink adds no terminator, so the string is built from the returned length n.
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  return std::string(buffer, static_cast<size_t>(n));
}

// FileFolder keeps the trailing "/": "/opt/qv/bin/qv" gives "/opt/qv/bin/". If AppFile fails, the
// result is "".
std::string AppFolder() { return FileFolder(AppFile()); }

std::string TempFolder() { return platform::PrivateTempFolder(); }

std::string IncludeBackslash(std::string_view path) {
  if (path.empty() || path.back() == '/') return std::string(path);
  return std::string(path) + "/";
}

std::string ExcludeTrailingSeparator(std::string_view path) {
  // size() > 1 keeps the root "/". Only one separator is removed, so "a//" gives "a/".
  if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

std::string LastPathPart(std::string_view path) {
  // "/a/b/" gives "b"; "/" becomes "" after the trim and so gives "".
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FileNameOf(std::string_view path) {
  size_t slash = path.find_last_of('/');
  // A path without "/" is all file name.
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FileExtension(std::string_view path) {
  std::string name = FileNameOf(path);
  size_t dot = name.find_last_of('.');
  // dot == 0 is a name that only starts with a dot. "archive.tar.gz" gives ".gz", and "a." gives
  // ".".
  if (dot == std::string::npos || dot == 0) return "";
  return name.substr(dot);
}

std::string FileTitle(std::string_view path) {
  std::string name = FileNameOf(path);
  // The extension's length is cut from the end: "/x/report.txt" gives "report".
  return name.substr(0, name.size() - FileExtension(name).size());
}

std::string FileFolder(std::string_view path) {
  size_t slash = path.find_last_of('/');
  // "/x/report.txt" gives "/x/"; a bare "report.txt" gives "".
  return slash == std::string_view::npos ? "" : std::string(path.substr(0, slash + 1));
}

std::string ChangeFileExtension(std::string_view path, std::string_view new_extension) {
  std::string ext = FileExtension(path);
  // With no extension, new_extension is simply appended: "notes" with ".bak" gives "notes.bak",
  // and ".profile" gives ".profile.bak".
  return std::string(path.substr(0, path.size() - ext.size())) + std::string(new_extension);
}

bool FolderExists(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a folder counts as a folder.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string ShellFolder(std::string_view name) {
  struct Entry {
    std::string_view name;
    const char* user_dir;  // xdg-user-dir name, or nullptr
  };
  // "Personal" and "My Documents" both lead to the documents folder.
  static constexpr Entry kUserDirs[] = {
      {"Personal", "DOCUMENTS"},   {"My Documents", "DOCUMENTS"}, {"Desktop", "DESKTOP"},
      {"My Pictures", "PICTURES"}, {"My Music", "MUSIC"},         {"My Video", "VIDEOS"},
      {"Templates", "TEMPLATES"},
  };
  for (const Entry& e : kUserDirs) {
    if (!EqualsNoCase(e.name, name)) continue;
    // Documents and Desktop use their own platform lookups. The other entries ask UserDir, and an
    // empty answer becomes "-1", the same as an unknown name.
    if (std::string_view(e.user_dir) == "DOCUMENTS") return platform::DocumentsFolder();
    if (std::string_view(e.user_dir) == "DESKTOP") return platform::DesktopFolder();
    std::string dir = platform::UserDir(e.user_dir);
    return dir.empty() ? "-1" : dir;
  }
  // These two names have no table entry and map straight to the configuration and data homes.
  if (EqualsNoCase(name, "AppData")) return platform::ConfigHome();
  if (EqualsNoCase(name, "Local AppData")) return platform::DataHome();
  return "-1";
}

}  // namespace core::util
