// paths.h
//
// Path and folder routines. Paths use "/"; where the programs keep a folder
// "with a trailing separator", that separator is "/". Paths are bytes and
// letter case is kept: this file system tells "A" from "a".
//
// Thread safety: stateless.

#ifndef QV_CORE_UTIL_PATHS_H_
#define QV_CORE_UTIL_PATHS_H_

#include <string>
#include <string_view>

namespace core::util {

// The folder of the running program file, with a trailing "/".
std::string AppFolder();

// The full path of the running program file.
std::string AppFile();

// The private temporary folder with a trailing "/" (created and checked to
// belong to this user); empty when it cannot be used.
std::string TempFolder();

// The path with "/" appended unless it already ends with one; an empty path
// stays empty ("/" stays "/"). Named after the separator of the platform the
// programs came from; here it appends "/".
std::string IncludeBackslash(std::string_view path);

// The path without its trailing "/" (the root "/" stays).
std::string ExcludeTrailingSeparator(std::string_view path);

// The last component of a path, after dropping one trailing "/".
std::string LastPathPart(std::string_view path);

// The file name with its extension, without the folder.
std::string FileNameOf(std::string_view path);

// The file name without folder and extension.
std::string FileTitle(std::string_view path);

// The extension with its leading "." ("" when there is none). A name that
// only starts with a dot (".profile") has no extension.
std::string FileExtension(std::string_view path);

// The folder part of a path, with its trailing "/" ("" when there is none).
std::string FileFolder(std::string_view path);

// The path with its extension replaced by new_extension (which has its ".").
std::string ChangeFileExtension(std::string_view path, std::string_view new_extension);

bool FolderExists(const std::string& path);
bool PathExists(const std::string& path);

// The user's folder of the given Windows shell-folder name ("Personal",
// "Desktop", "My Pictures", "My Music", "My Video", "Templates", "AppData",
// "Local AppData"), or "-1" when the name has no counterpart here (for
// example "Favorites").
std::string ShellFolder(std::string_view name);

}  // namespace core::util

#endif  // QV_CORE_UTIL_PATHS_H_
