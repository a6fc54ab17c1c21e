// settings_keys.h
//
// Where the settings live in the per-user registry, and the defaults that
// more than one file needs.

#ifndef QV_CORE_UTIL_SETTINGS_KEYS_H_
#define QV_CORE_UTIL_SETTINGS_KEYS_H_

#include <cstdint>

namespace core::util {

// Behaviour and folders of the main program.
inline constexpr char kNormalKey[] = "Software\\Quillvane\\Normal";
// Look of editors and trees, floating window.
inline constexpr char kInterfaceKey[] = "Software\\Quillvane\\InterFace";
// The recent-files list: values "0" (newest) to "9".
inline constexpr char kRecentFileKey[] = "Software\\Quillvane\\RecentFile";
// The reader program's own settings.
inline constexpr char kReaderKey[] = "Software\\QVNB Reader";

// The key of the password transform, kept as the setting "PasswordKey" of
// both programs so it is not built into the code; the transform itself
// takes the key from its caller. Databases written with one key need the
// same key to check their passwords, so both programs default to this one.
inline constexpr uint32_t kDefaultPasswordKey = 0x5A3C9E17;

// The auto-save interval ("AutoSaveTime") in minutes until the user sets one.
inline constexpr int64_t kDefaultAutoSaveMinutes = 5;

// Values of kNormalKey for stored web pages (web_settings.h): run their
// scripts (default off), let them load network content (default on).
inline constexpr char kWebJavaScriptValue[] = "WebJavaScript";
inline constexpr char kWebRemoteContentValue[] = "WebRemoteContent";

// The extensions treated as text (each with its "."), written one after
// another; also the list used when "AllowExt" is empty.
inline constexpr char kDefaultAllowExt[] =
    ".txt.rtf.htt.ini.pas.htm.html.reg.log.bat.scp.cfg.dof.dpr.prg.nfo.diz.vbp.bas.frm.url."
    "java.inc.cgi.php.asp.hpp.xml.css.csv.cnt.hlp.c.cpp.h";

}  // namespace core::util

#endif  // QV_CORE_UTIL_SETTINGS_KEYS_H_
