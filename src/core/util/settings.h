// settings.h
//
// The main program's behaviour and folder settings (key
// "Software\Quillvane\Normal"): one accessor per value. Every getter reads
// the registry file at that moment and every setter writes it at once, so a
// value changed anywhere (another window, the other program) is seen at the
// next read. A value that is missing (or of another type) reads as its
// default. Setters return false when the registry file cannot be written.
//
// Thread safety: safe from any thread and process (platform::Registry).

#ifndef QV_CORE_UTIL_SETTINGS_H_
#define QV_CORE_UTIL_SETTINGS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "core/util/settings_keys.h"

namespace core::util {

// "AllowExt": the extensions treated as text, as stored (may be empty);
// default kDefaultAllowExt. Readers use TextExtensions() (data_folders.h).
std::string AllowExt();
bool SetAllowExt(std::string_view extensions);

// "AppPath": the folder the program is installed in, with trailing "/".
// Default empty (written at start when missing). Not read by the program.
std::string AppPath();
bool SetAppPath(std::string_view folder);

// "AutoBackup": back up a database when its window closes. Default off.
bool AutoBackup();
bool SetAutoBackup(bool on);

// "AutoLoadLast": open the last database at start. Default on.
bool AutoLoadLast();
bool SetAutoLoadLast(bool on);

// "AutoSaveTime": auto-save interval in minutes, 0 = off. Default
// kDefaultAutoSaveMinutes, so that a crash loses little.
int64_t AutoSaveTime();
bool SetAutoSaveTime(int64_t minutes);

// "BackupPath" as stored (may be empty); default empty. The backup folder
// service, BackupFolder() in data_folders.h, fills it in when empty.
std::string BackupPath();
bool SetBackupPath(std::string_view folder);

// "InitialPath": where file dialogs start, as stored. Default empty (the
// dialogs then start in the user data folder). Readers use
// RememberedFolder() (data_folders.h).
std::string InitialPath();
bool SetInitialPath(std::string_view folder);

// "LastFile": the most recently opened database. Default empty.
std::string LastFile();
bool SetLastFile(std::string_view path);

// "MyDataPath" and "AppDataPath" as stored (may be empty). Readers use
// MyDataPath() and AppDataPath() of data_folders.h.
std::string MyDataPathSetting();
bool SetMyDataPathSetting(std::string_view folder);
std::string AppDataPathSetting();
bool SetAppDataPathSetting(std::string_view folder);

// "PasswordKey": the key of the password transform. Default
// kDefaultPasswordKey.
uint32_t PasswordKey();
bool SetPasswordKey(uint32_t key);

// "LegacyCodePage": the code page (iconv name) of text stored by older
// Windows versions of the program, used when stored bytes are not UTF-8.
// Default "WINDOWS-1252"; empty also means the default.
std::string LegacyCodePage();
bool SetLegacyCodePage(std::string_view code_page);

// Stored text as UTF-8 for display: valid UTF-8 unchanged, anything else
// decoded from LegacyCodePage().
std::string DisplayText(std::string_view stored);

// Shared by the accessor files: the value or its default when missing.
std::string ReadSettingString(const char* key, const char* name, std::string_view fallback);
int64_t ReadSettingInteger(const char* key, const char* name, int64_t fallback);
bool WriteSettingString(const char* key, const char* name, std::string_view value);
bool WriteSettingInteger(const char* key, const char* name, int64_t value);

}  // namespace core::util

#endif  // QV_CORE_UTIL_SETTINGS_H_
