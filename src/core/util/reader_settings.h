// reader_settings.h
//
// The reader program's settings (key "Software\QVNB Reader"), read from the
// registry file at every use and written at once.
//
// Thread safety: safe from any thread and process.

#ifndef QV_CORE_UTIL_READER_SETTINGS_H_
#define QV_CORE_UTIL_READER_SETTINGS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace core::util {

// "Current": the EXE database whose content the next reader window opens
// (written by the EXE database at start, emptied by the reader window).
std::string ReaderCurrent();
bool SetReaderCurrent(std::string_view path);

// "InitialPath" as stored: where the reader's file dialogs start.
std::string ReaderInitialPath();
bool SetReaderInitialPath(std::string_view folder);

// "InitialPath" with a trailing "/" when it names an existing folder;
// otherwise the folder of the reader program.
std::string ReaderRememberedFolder();

// Writes the folder of file_path to "InitialPath" when that folder exists.
bool ReaderRememberFolder(std::string_view file_path);

// The key of the password transform: the main program's own "PasswordKey"
// (PasswordKey() in settings.h, key "Software\Quillvane\Normal"), so that
// a protected database opens in both programs.
uint32_t ReaderPasswordKey();
bool SetReaderPasswordKey(uint32_t key);

}  // namespace core::util

#endif  // QV_CORE_UTIL_READER_SETTINGS_H_
