// file_listing.h
//
// Listing files and folders and adding up their sizes, for the imports and
// the database information window. Entries of a folder are visited in byte
// order of their names. Symbolic links to folders are never followed, so a
// link loop cannot make a walk endless.
//
// Thread safety: stateless.

#ifndef QV_CORE_UTIL_FILE_LISTING_H_
#define QV_CORE_UTIL_FILE_LISTING_H_

#include <cstdint>
#include <string>
#include <vector>

namespace core::util {

// The size of the first entry matching path (which may end in a wildcard
// pattern such as "/data/*.qvnb"); a folder has size 0. -1 when nothing
// matches.
int64_t PathFileSize(const std::string& path);

// The sizes of all files matching pattern ("/folder" or "/folder/*.txt")
// added up, descending into every real subfolder whose name does not start
// with "." and matches the pattern's name part.
int64_t FolderSize(const std::string& pattern);

// Appends the full path of every file of folder whose lower-cased extension
// ("." included) occurs within the lower-cased extensions text (".txt.htm"),
// or of every file when that text is empty or "*.*". A file without an
// extension matches only "all files". With recursive, continues in every
// subfolder (after the folder's own files).
void ListFiles(const std::string& folder, const std::string& extensions, bool recursive,
               std::vector<std::string>* list);

// Appends every subfolder of folder, depth first, each with a trailing "/",
// before descending into it.
void ListFolders(const std::string& folder, std::vector<std::string>* list);

// The mount points of the mounted disk file systems, "/" first, each with a
// trailing "/" (the counterpart of the drive roots).
std::vector<std::string> LogicalDrives();

// The mount point (with trailing "/") of the last mounted CD or DVD file
// system (iso9660, udf); empty when there is none.
std::string CdromDrive();

}  // namespace core::util

#endif  // QV_CORE_UTIL_FILE_LISTING_H_
