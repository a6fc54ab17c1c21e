// mime_database.h
//
// Look-ups in the freedesktop shared MIME-info database and in the desktop
// entries and mimeapps.list files that say which installed program opens a
// MIME type: the same files xdg-mime and the desktop read. Nothing is cached;
// every call reads the files again, so a newly registered type is seen at once.
//
//   extension -> type      <data dir>/mime/globs2 ("weight:type:*.ext[:flags]")
//   type -> default app    [Default Applications] of the mimeapps.list files
//   type -> other apps     [Added Associations], then applications/mimeinfo.cache,
//                          less [Removed Associations]
//   app id -> program      the Exec line of <data dir>/applications/<id>
//
// Thread safety: a MimeDatabase holds only folder names; any thread may use it.

#ifndef QV_CORE_PLATFORM_MIME_DATABASE_H_
#define QV_CORE_PLATFORM_MIME_DATABASE_H_

#include <string>
#include <string_view>
#include <vector>

namespace core::platform {

// The folders the look-ups search, most important first.
struct XdgEnvironment {
  std::string data_home;               // $XDG_DATA_HOME
  std::vector<std::string> data_dirs;  // $XDG_DATA_DIRS
  std::string config_home;             // $XDG_CONFIG_HOME
  std::vector<std::string> config_dirs;
  std::vector<std::string> desktops;   // $XDG_CURRENT_DESKTOP, lower-cased

  static XdgEnvironment FromEnvironment();
};

// One installed desktop entry.
struct DesktopEntry {
  std::string id;    // "org.example.Viewer.desktop"
  std::string path;  // the file it was read from
  std::string name;  // Name=
  std::vector<std::string> exec;  // Exec= split into arguments, field codes removed
};

class MimeDatabase {
 public:
  explicit MimeDatabase(XdgEnvironment env) : env_(std::move(env)) {}

  // "application/pdf" for ".pdf" or "pdf" (letter case ignored unless the
  // database marks the pattern case-sensitive). Empty when unknown.
  std::string MimeTypeForExtension(std::string_view extension) const;

  // The desktop entry ids of the installed programs that open the type,
  // the default one first, each once.
  std::vector<std::string> ApplicationsForType(const std::string& mime_type) const;

  // The default program's desktop entry id; empty when there is none.
  std::string DefaultApplicationForType(const std::string& mime_type) const;

  // Reads an installed, not hidden desktop entry. False when there is none.
  bool FindDesktopEntry(const std::string& id, DesktopEntry* entry) const;

  const XdgEnvironment& environment() const { return env_; }

 private:
  XdgEnvironment env_;
};

// Splits an Exec value (already unescaped as a desktop entry string) into
// arguments following the desktop entry quoting rules, and drops the field
// codes (%f, %U, ...); "%%" becomes "%".
std::vector<std::string> SplitExecLine(std::string_view exec);

}  // namespace core::platform

#endif  // QV_CORE_PLATFORM_MIME_DATABASE_H_
