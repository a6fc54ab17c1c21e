// data_folders.h
//
// The program's two data folders and the folders and lists derived from
// the settings. All folders are returned with a trailing "/".
//
//   user data folder    "MyDataPath", else the documents folder + "Quillvane/"
//                       (~/Documents/Quillvane/): databases, index files,
//                       backups, the address book, the programs list
//   shared data folder  "AppDataPath", else $XDG_DATA_HOME/quillvane/
//                       (~/.local/share/quillvane/): sample database, sounds,
//                       icon library, templates, the reader image
//
// The shared data folder is seeded from the read-only data folder installed
// with the programs (<prefix>/share/quillvane/), or, for a program run from
// its build tree, from that tree's data/ folder. Both are found from where
// the running program is, so no program carries the path it was built in.
//
// Thread safety: safe from any thread and process.

#ifndef QV_CORE_UTIL_DATA_FOLDERS_H_
#define QV_CORE_UTIL_DATA_FOLDERS_H_

#include <string>
#include <string_view>

namespace core::util {

// The default folders (not created).
std::string DefaultMyDataPath();
std::string DefaultAppDataPath();

// The folders in use: the setting with a trailing "/" when it is set, else
// the default. Not created here.
std::string MyDataPath();
std::string AppDataPath();

// Fixes the shared data folder of this run at the one the setting names now
// and returns it: AppDataPath() then returns it until the process ends, so
// "AppDataPath" written later (the options dialog's "Database Path:") takes
// effect at the next start. The desktop program calls it once its folders
// are settled at start.
std::string PinAppDataPath();

// Store a folder (a trailing "/" is added).
bool SetMyDataPath(std::string_view folder);
bool SetAppDataPath(std::string_view folder);

// The user data folder + "database/", created when missing.
std::string DatabaseFolder();

// The database folder + "index/", created when missing (the external tree
// index files live here).
std::string IndexFolder();

// "BackupPath" with a trailing "/". When it is empty it becomes the user
// data folder + "backup/": that folder is created and written back to
// "BackupPath".
std::string BackupFolder();

// "InitialPath" with a trailing "/" when it names an existing folder other
// than the program folder (the first-start value of earlier versions);
// otherwise the user data folder.
std::string RememberedFolder();

// Writes the folder of file_path to "InitialPath" when that folder exists.
// True when it was written.
bool RememberFolder(std::string_view file_path);

// "AllowExt" lower-cased, or the default list when it is empty.
std::string TextExtensions();

// The data/ folder (with "/") of the build tree a program in program_folder
// was built in: the nearest folder at or above program_folder that holds
// the build's CMakeCache.txt and a data/ folder. Empty when there is none,
// as for an installed program.
std::string BuildTreeDataFolder(std::string_view program_folder);

}  // namespace core::util

#endif  // QV_CORE_UTIL_DATA_FOLDERS_H_
