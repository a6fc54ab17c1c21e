// xdg_folders.cc
//
// Environment look-ups with the freedesktop defaults.

#include "core/platform/xdg_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "core/platform/process.h"

namespace core::platform {

namespace {

// Removes trailing slashes but always keeps the first character, so "/" stays "/" and
// "/home/ann//" becomes "/home/ann"; an empty string passes through unchanged.
std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The variable's value when it is an absolute path, else empty.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  // An unset, empty or relative value counts as not set, so the callers fall back to their
  // freedesktop defaults.
  if (value == nullptr || value[0] != '/') return "";
  return StripTrailingSlashes(value);
}

// Splits the variable at ':' and keeps only the absolute entries, each stripped of trailing
// slashes: "/a::rel:/b/" gives {"/a", "/b"}. If the variable is unset or empty, or no entry is
// absolute, the result is fallback.
std::vector<std::string> PathList(const char* name, std::vector<std::string> fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] == '\0') return fallback;
  std::vector<std::string> out;
  std::string list = value;
  size_t start = 0;
  // The "<=" lets a trailing ':' produce one last empty entry before the loop ends. For "/a:", the
  // first entry ends at 2, start becomes 3 (the size), the empty entry is skipped, and start
  // becomes 4.
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string entry = list.substr(start, end - start);
    if (!entry.empty() && entry[0] == '/') out.push_back(StripTrailingSlashes(entry));
    start = end + 1;
  }
  return out.empty() ? fallback : out;
}

// home + suffix, without a doubled "/" when home is the root.
std::string UnderHome(const char* suffix) {
  std::string home = HomeFolder();
  if (home == "/") home.clear();
  return home + suffix;
}

}  // namespace

std::string HomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  struct passwd pw;
  struct passwd* found = nullptr;
  char buffer[4096];
  // The account entry is read into a fixed 4096-byte buffer. A failed lookup, a missing entry, a
  // buffer that is too small, or a relative home folder all fall through to "/".
  if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return StripTrailingSlashes(found->pw_dir);
  }
  return "/";
}

std::string ConfigHome() {
  std::string dir = AbsoluteEnv("XDG_CONFIG_HOME");
  return dir.empty() ? UnderHome("/.config") : dir;
}

std::string DataHome() {
  std::string dir = AbsoluteEnv("XDG_DATA_HOME");
  return dir.empty() ? UnderHome("/.local/share") : dir;
}

std::vector<std::string> DataDirs() {
  return PathList("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"});
}

std::vector<std::string> ConfigDirs() { return PathList("XDG_CONFIG_DIRS", {"/etc/xdg"}); }

std::string UserDir(const std::string& name) {
  // A run that gives no result or exits with a non-zero code counts as a folder that is not
  // configured.
  std::optional<RunResult> run = RunAndCapture({"xdg-user-dir", name}, 5000, 8192);
  if (!run || run->exit_code != 0) return "";
  std::string dir = run->output;
  while (!dir.empty() && (dir.back() == '\n' || dir.back() == '\r')) dir.pop_back();
  // Output that still holds a newline after the trailing ones are removed spans several lines, so
  // it is rejected like a relative path.
  if (dir.empty() || dir[0] != '/' || dir.find('\n') != std::string::npos) return "";
  dir = StripTrailingSlashes(dir);
  // The comparison is made after trailing slashes are stripped on both sides, so "/home/ann/"
  // matches a home of "/home/ann".
  if (dir == HomeFolder()) return "";
  return dir;
}

std::string DocumentsFolder() {
  std::string dir = UserDir("DOCUMENTS");
  return dir.empty() ? UnderHome("/Documents") : dir;
}

std::string DesktopFolder() {
  std::string dir = UserDir("DESKTOP");
  return dir.empty() ? UnderHome("/Desktop") : dir;
}

}  // namespace core::platform
