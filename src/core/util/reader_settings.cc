// reader_settings.cc
//
// Accessors of the key "Software\QVNB Reader".

#include "core/util/reader_settings.h"

#include "core/util/paths.h"
#include "core/util/settings.h"

namespace core::util {

std::string ReaderCurrent() { return ReadSettingString(kReaderKey, "Current", ""); }
bool SetReaderCurrent(std::string_view path) {
  return WriteSettingString(kReaderKey, "Current", path);
}

std::string ReaderInitialPath() { return ReadSettingString(kReaderKey, "InitialPath", ""); }
bool SetReaderInitialPath(std::string_view folder) {
  return WriteSettingString(kReaderKey, "InitialPath", folder);
}

std::string ReaderRememberedFolder() {
  std::string folder = ReaderInitialPath();
  if (!folder.empty() && FolderExists(folder)) return IncludeBackslash(folder);
  return AppFolder();
}

bool ReaderRememberFolder(std::string_view file_path) {
  std::string folder = FileFolder(file_path);
  if (folder.empty() || !FolderExists(folder)) return false;
  return SetReaderInitialPath(folder);
}

// One key for both programs: a database protected in one opens in the other.
uint32_t ReaderPasswordKey() { return PasswordKey(); }
bool SetReaderPasswordKey(uint32_t key) { return SetPasswordKey(key); }

}  // namespace core::util
