// settings_defaults.h
//
// The first-start defaults writer: called when the program starts and finds
// no shared data folder. Writes every value of the three keys of the main
// program with its default, in one registry update:
//   Normal      AllowExt, AppPath and InitialPath (the program folder),
//               AutoBackup 0, AutoLoadLast 1, AutoSaveTime 0, BackupPath "",
//               LastFile ""; MyDataPath and AppDataPath are written (with
//               their defaults) only when empty, since start-up may have
//               set them just before
//   InterFace   AutoDetect 1, WordSelect 1, WordWrap 1, edColor white,
//               edFontColor black, edFontName "Verdana", edFontSize 9,
//               tvColor white, tvFontColor black, tvFontName "MS Sans Serif",
//               FloatForm 1, FloatLeft 920, FloatTop 140, AutoLeft 1, Image 3
//   RecentFile  "0" to "9" empty
// "PasswordKey" and "LegacyCodePage" are written only when missing: changing
// them would make existing databases' passwords or text unreadable.
//
// Thread safety: safe from any thread and process.

#ifndef QV_CORE_UTIL_SETTINGS_DEFAULTS_H_
#define QV_CORE_UTIL_SETTINGS_DEFAULTS_H_

namespace core::util {

// False when the registry file could not be written.
bool WriteFirstStartDefaults();

}  // namespace core::util

#endif  // QV_CORE_UTIL_SETTINGS_DEFAULTS_H_
