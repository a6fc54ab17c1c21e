// file_listing.cc
//
// Folder walks over readdir, with lstat so links are not followed.

#include "core/util/file_listing.h"

#include <dirent.h>
#include <fnmatch.h>
#include <glob.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/util/paths.h"
#include "core/util/text_utils.h"

namespace core::util {

namespace {

// st comes from lstat, so a symbolic link is described as the link itself, not as its target.
struct DirEntry {
  std::string name;
  std::string path;
  struct stat st;  // from lstat
};

// The entries of folder except "." and "..", sorted by name.
std::vector<DirEntry> ReadFolder(const std::string& folder) {
  std::vector<DirEntry> entries;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened gives an empty list, the same as an empty folder.
  if (dir == nullptr) return entries;
  std::string base = IncludeBackslash(folder);
  while (struct dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    DirEntry entry{name, base + name, {}};
    // Entries whose lstat fails (for example, removed since readdir) are skipped.
    if (::lstat(entry.path.c_str(), &entry.st) != 0) continue;
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  // std::string's operator< compares bytes, which gives the byte order of names that the walks
  // rely on.
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

// A regular file, or a link to one (links to folders are not followed).
bool IsFile(const DirEntry& e) {
  if (S_ISREG(e.st.st_mode)) return true;
  struct stat target;
  // stat follows the link only to test its target. A dangling link, or a link to a folder, counts
  // as no file.
  return S_ISLNK(e.st.st_mode) && ::stat(e.path.c_str(), &target) == 0 && S_ISREG(target.st_mode);
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?[") != std::string::npos; }

int64_t SumSizes(const std::string& folder, const std::string& mask, int depth) {
  // The depth cap bounds recursion even on a tree deeper than 256 levels.
  if (depth > 256) return 0;  // deeper than any real tree: stop
  int64_t total = 0;
  for (const DirEntry& e : ReadFolder(folder)) {
    // With FNM_PERIOD a leading "." must be matched explicitly, so "*" skips hidden entries. The
    // mask is also tested on folders, so "*.txt" descends only into folders whose names end in
    // ".txt".
    if (::fnmatch(mask.c_str(), e.name.c_str(), FNM_PERIOD) != 0) continue;
    // Uses the lstat mode, so links are neither counted nor followed.
    if (S_ISREG(e.st.st_mode)) {
      total += e.st.st_size;
    } else if (S_ISDIR(e.st.st_mode) && e.name[0] != '.') {
      total += SumSizes(e.path, mask, depth + 1);
    }
  }
  return total;
}

void CollectFiles(const std::string& folder, const std::string& lower_exts, bool all,
                  bool recursive, int depth, std::vector<std::string>* list) {
  if (depth > 256) return;
  std::vector<DirEntry> entries = ReadFolder(folder);
  for (const DirEntry& e : entries) {
    if (!IsFile(e)) continue;
    std::string ext = ToLowerAscii(FileExtension(e.name));
    // A substring test on the lowered extensions text. With ".txt.htm", "A.HTM" gives ".htm",
    // which is found, so the file is listed.
    if (all || (!ext.empty() && lower_exts.find(ext) != std::string::npos)) list->push_back(e.path);
  }
  if (!recursive) return;
  // A second pass, so a folder's own files come before those of its subfolders. S_ISDIR on the
  // lstat mode leaves links to folders unvisited.
  for (const DirEntry& e : entries) {
    if (S_ISDIR(e.st.st_mode)) CollectFiles(e.path, lower_exts, all, true, depth + 1, list);
  }
}

void CollectFolders(const std::string& folder, int depth, std::vector<std::string>* list) {
  if (depth > 256) return;
  for (const DirEntry& e : ReadFolder(folder)) {
    if (!S_ISDIR(e.st.st_mode)) continue;
    // Pushed before recursing, so each folder precedes its own subfolders (pre-order).
    list->push_back(e.path + "/");
    CollectFolders(e.path, depth + 1, list);
  }
}

// Undoes the octal escapes (\040 for a blank) of /proc/self/mounts fields.
std::string UnescapeMountField(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // i + 3 < size ensures three digits follow. A first digit of at most 3 keeps the value within
    // a byte: 3*64+7*8+7 = 255. For example "\040" gives 32, a blank.
    bool octal = field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
                 field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
                 field[i + 3] >= '0' && field[i + 3] <= '7';
    if (octal) {
      out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

struct Mount {
  std::string point;
  std::string type;
  std::string device;
};

std::vector<Mount> ReadMounts() {
  std::vector<Mount> mounts;
  std::ifstream in("/proc/self/mounts");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Mount m;
    // Fields are read in the file's order: device, then mount point, then type. Lines with fewer
    // than three fields are skipped. Only the mount point is unescaped.
    if (!(fields >> m.device >> m.point >> m.type)) continue;
    m.point = UnescapeMountField(m.point);
    mounts.push_back(std::move(m));
  }
  return mounts;
}

bool IsDiskFileSystem(const Mount& m) {
  static const char* const kDiskTypes[] = {"ext2", "ext3", "ext4", "xfs", "btrfs", "vfat",
                                           "exfat", "ntfs", "ntfs3", "fuseblk", "iso9660",
                                           "udf", "f2fs", "jfs", "reiserfs", "zfs", "hfsplus"};
  for (const char* t : kDiskTypes) {
    if (m.type == t) return true;
  }
  return false;
}

}  // namespace

int64_t PathFileSize(const std::string& path) {
  // Only the name part is checked for a wildcard. Without one, stat follows links: a folder gives
  // 0 and a missing path gives -1.
  if (!HasWildcard(FileNameOf(path))) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    return S_ISREG(st.st_mode) ? st.st_size : 0;
  }
  glob_t found;
  // glob with flags 0 sorts its matches, so gl_pathv[0] is the first match in sorted order.
  int rc = ::glob(path.c_str(), 0, nullptr, &found);
  int64_t size = -1;
  if (rc == 0 && found.gl_pathc > 0) {
    struct stat st;
    if (::stat(found.gl_pathv[0], &st) == 0) size = S_ISREG(st.st_mode) ? st.st_size : 0;
  }
  ::globfree(&found);
  return size;
}

int64_t FolderSize(const std::string& pattern) {
  std::string folder = pattern;
  std::string mask = "*";
  if (HasWildcard(FileNameOf(pattern))) {
    folder = FileFolder(pattern);
    mask = FileNameOf(pattern);
    if (mask == "*.*") mask = "*";
  }
  // A pattern without a folder part is summed in the current folder.
  return SumSizes(folder.empty() ? "." : folder, mask, 0);
}

void ListFiles(const std::string& folder, const std::string& extensions, bool recursive,
               std::vector<std::string>* list) {
  bool all = extensions.empty() || extensions == "*.*";
  // The extensions are lowered once here, and each file's extension is lowered in CollectFiles, so
  // the comparison ignores case.
  CollectFiles(ExcludeTrailingSeparator(folder), ToLowerAscii(extensions), all, recursive, 0,
               list);
}

void ListFolders(const std::string& folder, std::vector<std::string>* list) {
  CollectFolders(ExcludeTrailingSeparator(folder), 0, list);
}

std::vector<std::string> LogicalDrives() {
  // "/" is seeded first and skipped in the loop, so it stays at the front. The find check drops a
  // point that is mounted twice.
  std::vector<std::string> drives = {"/"};
  for (const Mount& m : ReadMounts()) {
    if (!IsDiskFileSystem(m) || m.point == "/") continue;
    std::string point = IncludeBackslash(m.point);
    if (std::find(drives.begin(), drives.end(), point) == drives.end()) drives.push_back(point);
  }
  return drives;
}

std::string CdromDrive() {
  std::string last;
  for (const Mount& m : ReadMounts()) {
    // Later lines overwrite earlier ones, so the last matching mount in the file wins.
    if (m.type == "iso9660" || m.type == "udf") last = IncludeBackslash(m.point);
  }
  return last;
}

}  // namespace core::util
