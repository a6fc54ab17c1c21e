// settings.cc
//
// Accessors of the key "Software\Quillvane\Normal".

#include "core/util/settings.h"

#include "core/platform/registry.h"
#include "core/util/legacy_text.h"
#include "core/util/paths.h"
#include "core/util/utf8.h"

namespace core::util {

// fallback is used only when FindString finds nothing; a stored empty string comes back as "".
std::string ReadSettingString(const char* key, const char* name, std::string_view fallback) {
  return platform::Registry().FindString(key, name).value_or(std::string(fallback));
}

// As for strings, the fallback applies only when no integer is found.
int64_t ReadSettingInteger(const char* key, const char* name, int64_t fallback) {
  return platform::Registry().FindInteger(key, name).value_or(fallback);
}

bool WriteSettingString(const char* key, const char* name, std::string_view value) {
  return platform::Registry().WriteString(key, name, value);
}

bool WriteSettingInteger(const char* key, const char* name, int64_t value) {
  return platform::Registry().WriteInteger(key, name, value);
}

// A stored empty list stays empty; it is not replaced by kDefaultAllowExt.
std::string AllowExt() { return ReadSettingString(kNormalKey, "AllowExt", kDefaultAllowExt); }
bool SetAllowExt(std::string_view extensions) {
  return WriteSettingString(kNormalKey, "AllowExt", extensions);
}

std::string AppPath() { return ReadSettingString(kNormalKey, "AppPath", ""); }
bool SetAppPath(std::string_view folder) { return WriteSettingString(kNormalKey, "AppPath", folder); }

// Only a stored 1 counts as on; any other number, and a missing value, reads as off.
bool AutoBackup() { return ReadSettingInteger(kNormalKey, "AutoBackup", 0) == 1; }
bool SetAutoBackup(bool on) { return WriteSettingInteger(kNormalKey, "AutoBackup", on ? 1 : 0); }

// A missing value reads as 1, so it means on, but a stored 2 reads as off.
bool AutoLoadLast() { return ReadSettingInteger(kNormalKey, "AutoLoadLast", 1) == 1; }
bool SetAutoLoadLast(bool on) { return WriteSettingInteger(kNormalKey, "AutoLoadLast", on ? 1 : 0); }

int64_t AutoSaveTime() {
  return ReadSettingInteger(kNormalKey, "AutoSaveTime", kDefaultAutoSaveMinutes);
}
bool SetAutoSaveTime(int64_t minutes) {
  return WriteSettingInteger(kNormalKey, "AutoSaveTime", minutes);
}

std::string BackupPath() { return ReadSettingString(kNormalKey, "BackupPath", ""); }
bool SetBackupPath(std::string_view folder) {
  return WriteSettingString(kNormalKey, "BackupPath", folder);
}

std::string InitialPath() { return ReadSettingString(kNormalKey, "InitialPath", ""); }
bool SetInitialPath(std::string_view folder) {
  return WriteSettingString(kNormalKey, "InitialPath", folder);
}

std::string LastFile() { return ReadSettingString(kNormalKey, "LastFile", ""); }
bool SetLastFile(std::string_view path) { return WriteSettingString(kNormalKey, "LastFile", path); }

std::string MyDataPathSetting() { return ReadSettingString(kNormalKey, "MyDataPath", ""); }
bool SetMyDataPathSetting(std::string_view folder) {
  return WriteSettingString(kNormalKey, "MyDataPath", folder);
}

std::string AppDataPathSetting() { return ReadSettingString(kNormalKey, "AppDataPath", ""); }
bool SetAppDataPathSetting(std::string_view folder) {
  return WriteSettingString(kNormalKey, "AppDataPath", folder);
}

uint32_t PasswordKey() {
  // The cast keeps the low 32 bits. Writing a uint32_t widens it to a non-negative int64_t, so a
  // key such as 0xFFFFFFFF is stored as 4294967295 and reads back unchanged.
  return static_cast<uint32_t>(ReadSettingInteger(kNormalKey, "PasswordKey", kDefaultPasswordKey));
}
bool SetPasswordKey(uint32_t key) { return WriteSettingInteger(kNormalKey, "PasswordKey", key); }

std::string LegacyCodePage() {
  std::string page = ReadSettingString(kNormalKey, "LegacyCodePage", kDefaultLegacyCodePage);
  // An empty stored value is treated like a missing one, so callers always get a code page name.
  return page.empty() ? std::string(kDefaultLegacyCodePage) : page;
}
bool SetLegacyCodePage(std::string_view code_page) {
  return WriteSettingString(kNormalKey, "LegacyCodePage", code_page);
}

std::string DisplayText(std::string_view stored) {
  // The setting is read only for text that needs it.
  if (IsValidUtf8(stored)) return std::string(stored);
  // The setting is read afresh on each call, so a changed code page applies to the next text
  // shown.
  return LegacyToUtf8(stored, LegacyCodePage());
}

}  // namespace core::util
