// data_folders.cc
//
// Data folder resolution and the folder services built on the settings.

#include "core/util/data_folders.h"

#include "core/platform/folders.h"
#include "core/platform/xdg_folders.h"
#include "core/util/paths.h"
#include "core/util/settings.h"
#include "core/util/text_utils.h"

namespace core::util {

namespace {

// folder, created when missing; returned either way (callers report the
// failure when they write into it).
std::string Created(const std::string& folder) {
  platform::MakeFolders(folder, 0755);
  return folder;
}

}  // namespace

std::string DefaultMyDataPath() { return IncludeBackslash(platform::DocumentsFolder()) + "Quillvane/"; }

std::string DefaultAppDataPath() { return IncludeBackslash(platform::DataHome()) + "quillvane/"; }

std::string MyDataPath() {
  std::string folder = MyDataPathSetting();
  return folder.empty() ? DefaultMyDataPath() : IncludeBackslash(folder);
}

std::string AppDataPath() {
  std::string folder = AppDataPathSetting();
  return folder.empty() ? DefaultAppDataPath() : IncludeBackslash(folder);
}

bool SetMyDataPath(std::string_view folder) {
  return SetMyDataPathSetting(IncludeBackslash(folder));
}

bool SetAppDataPath(std::string_view folder) {
  return SetAppDataPathSetting(IncludeBackslash(folder));
}

std::string DatabaseFolder() { return Created(MyDataPath() + "database/"); }

std::string IndexFolder() { return Created(DatabaseFolder() + "index/"); }

std::string BackupFolder() {
  std::string folder = BackupPath();
  if (!folder.empty()) return IncludeBackslash(folder);
  folder = Created(MyDataPath() + "backup/");
  SetBackupPath(folder);
  return folder;
}

std::string RememberedFolder() {
  std::string folder = InitialPath();
  if (!folder.empty() && FolderExists(folder)) return IncludeBackslash(folder);
  return MyDataPath();
}

bool RememberFolder(std::string_view file_path) {
  std::string folder = FileFolder(file_path);
  if (folder.empty() || !FolderExists(folder)) return false;
  return SetInitialPath(folder);
}

std::string TextExtensions() {
  std::string extensions = AllowExt();
  return extensions.empty() ? std::string(kDefaultAllowExt) : ToLowerAscii(extensions);
}

std::string BuildTreeDataFolder(std::string_view program_folder) {
  for (std::string folder = ExcludeTrailingSeparator(program_folder);
       !folder.empty() && folder != "/"; folder = ExcludeTrailingSeparator(FileFolder(folder))) {
    if (PathExists(folder + "/CMakeCache.txt") && FolderExists(folder + "/data")) {
      return folder + "/data/";
    }
  }
  return "";
}

}  // namespace core::util
