// add_ons.cc
//
// Finding the export add-ons and the removable media folder.

#include "core/exchange/add_ons.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/platform/process.h"
#include "core/platform/xdg_folders.h"
#include "core/reader/exe_database.h"
#include "core/util/file_listing.h"
#include "core/util/registry_values.h"
#include "core/util/settings.h"
#include "core/util/settings_keys.h"

namespace core::exchange {

namespace fs = std::filesystem;

namespace {

// A path counts as a program only when it is a regular file that this process may execute; the
// error_code overload turns a missing or unreadable path into false instead of an exception.
bool IsProgram(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// The given folder is tried first. The PATH search through platform::FindProgram runs when the
// folder is empty or holds no runnable file of that name.
std::string InFolderOrPath(const std::string& folder, const char* name) {
  if (!folder.empty()) {
    const std::string candidate = (fs::path(folder) / name).string();
    if (IsProgram(candidate)) return candidate;
  }
  return platform::FindProgram(name);
}

}  // namespace

std::string ChmAddOnPath() {
  return InFolderOrPath(util::RegReadString("path", kChmAddOnKey), kChmAddOnName);
}

// Uses the folder that holds the running program's own file.
std::string ExeBookAddOnPath() {
  return InFolderOrPath(fs::path(reader::OwnProgramFile()).parent_path().string(),
                        kExeBookAddOnName);
}

std::string ChmAddOnPage() {
  return util::ReadSettingString(util::kNormalKey, "ChmAddOnPage", kDefaultChmAddOnPage);
}

// The match is exact and case-sensitive. "/a/b.qvnb" gives "/a/b~.qvnb", "/a/b" gives
// "/a/b~.qvnb", and "/a/b.QVNB" gives "/a/b.QVNB~.qvnb".
std::string ChmCopyPath(const std::string& database_path) {
  constexpr std::string_view kExtension = ".qvnb";
  const std::string_view path = database_path;
  if (path.size() >= kExtension.size() && path.substr(path.size() - kExtension.size()) == kExtension) {
    return std::string(path.substr(0, path.size() - kExtension.size())) + "~.qvnb";
  }
  return database_path + "~.qvnb";
}

std::string RemovableMediaFolder() {
  std::string drive = util::CdromDrive();
  if (!drive.empty()) return drive;
  const char* user = std::getenv("USER");
  // USER becomes part of a path only when it is non-empty and has no '/', so it names one folder
  // directly below each base. "/run/media/" is checked before "/media/".
  if (user && *user && std::string_view(user).find('/') == std::string_view::npos) {
    for (const char* base : {"/run/media/", "/media/"}) {
      const std::string folder = std::string(base) + user + "/";
      std::error_code ec;
      if (fs::is_directory(folder, ec)) return folder;
    }
  }
  return platform::HomeFolder();
}

}  // namespace core::exchange
