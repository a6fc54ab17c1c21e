// xdg_folders.h
//
// The user's folders as the freedesktop base-directory and user-dirs
// conventions name them: home, documents, desktop, the data and
// configuration homes and their system-wide search lists.
// Every call reads the environment afresh (tests point HOME and the XDG
// variables at temporary folders). Results carry no trailing "/".
//
// Thread safety: safe as long as no thread changes the environment meanwhile.

#ifndef QV_CORE_PLATFORM_XDG_FOLDERS_H_
#define QV_CORE_PLATFORM_XDG_FOLDERS_H_

#include <string>
#include <vector>

namespace core::platform {

// $HOME, else the home folder of the user's account entry.
std::string HomeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string ConfigHome();

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string DataHome();

// $XDG_DATA_DIRS (absolute entries), else /usr/local/share and /usr/share.
std::vector<std::string> DataDirs();

// $XDG_CONFIG_DIRS (absolute entries), else /etc/xdg.
std::vector<std::string> ConfigDirs();

// The folder `xdg-user-dir <name>` reports (name such as "DOCUMENTS" or
// "DESKTOP"), run from an argument vector. Empty when the tool is missing,
// fails, or reports the home folder itself (which means "not configured").
std::string UserDir(const std::string& name);

// The documents folder: UserDir("DOCUMENTS"), else ~/Documents.
std::string DocumentsFolder();

// The desktop folder: UserDir("DESKTOP"), else ~/Desktop.
std::string DesktopFolder();

}  // namespace core::platform

#endif  // QV_CORE_PLATFORM_XDG_FOLDERS_H_
