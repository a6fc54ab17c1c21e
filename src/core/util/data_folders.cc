// data_folders.cc
//
// Data folder resolution and the folder services built on the settings.

#include "core/util/data_folders.h"

#include <mutex>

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

namespace {

// The shared data folder fixed for this run by PinAppDataPath; empty until then.
struct PinnedFolder {
  std::mutex lock;
  std::string folder;
};

PinnedFolder& Pinned() {
  static PinnedFolder pinned;
  return pinned;
}

std::string AppDataPathFromSetting() {
  std::string folder = AppDataPathSetting();
  return folder.empty() ? DefaultAppDataPath() : IncludeBackslash(folder);
}

}  // namespace

std::string AppDataPath() {
  {
    PinnedFolder& pinned = Pinned();
    const std::lock_guard<std::mutex> hold(pinned.lock);
    if (!pinned.folder.empty()) return pinned.folder;
  }
  return AppDataPathFromSetting();
}

std::string PinAppDataPath() {
  std::string folder = AppDataPathFromSetting();
  PinnedFolder& pinned = Pinned();
  const std::lock_guard<std::mutex> hold(pinned.lock);
  pinned.folder = folder;
  return folder;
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
  // The program folder is what earlier versions wrote at the first start,
  // not a folder the user chose: the dialogs then start in the user's data.
  if (!folder.empty() && FolderExists(folder) && IncludeBackslash(folder) != AppFolder()) {
    return IncludeBackslash(folder);
  }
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
