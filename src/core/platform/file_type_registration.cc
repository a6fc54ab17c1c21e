// file_type_registration.cc
//
// Writes the MIME package, the desktop entry and the default-program line
// for one extension, escaping every outside text for the file it goes into.

#include "core/platform/file_type_registration.h"

#include <fstream>
#include <iterator>

#include "core/platform/atomic_file.h"
#include "core/platform/folders.h"
#include "core/platform/process.h"

namespace core::platform {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) {
    // Only ASCII letters change, by adding 32 ('Q' becomes 'q'); UTF-8 and other bytes pass
    // unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

bool ReadFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Reads the raw bytes of the whole file; when it cannot be opened, out is left as it was and
  // false is returned.
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Writes path unless it already holds exactly text.
bool WriteIfChanged(const std::string& path, const std::string& text, bool* changed) {
  std::string old;
  // A missing or unreadable file counts as different and is written; *changed is only ever set to
  // true, so a flag shared by several calls records whether any of them wrote.
  if (ReadFile(path, &old) && old == text) return true;
  *changed = true;
  return ReplaceFileAtomically(path, text).ok();
}

std::string XmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Bytes below 0x20 become spaces, while bytes from 0x80 up pass unchanged so UTF-8
        // descriptions survive.
        out.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
    }
  }
  return out;
}

// A value of a desktop entry line: no control characters, "\" escaped.
std::string DesktopValue(const std::string& s) {
  std::string out;
  for (char c : s) {
    // A backslash is doubled because desktop entry values read it as the start of an escape.
    if (c == '\\') out += "\\\\";
    else out.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
  }
  return out;
}

// The program path as one quoted Exec argument.
std::string ExecQuote(const std::string& program) {
  std::string quoted = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
    if (c == '%') quoted.push_back('%');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return DesktopValue(quoted);
}

// Adds "mime=id;" to [Default Applications] of a mimeapps.list text,
// keeping every other line as it is.
std::string WithDefault(const std::string& text, const std::string& mime, const std::string& id) {
  const std::string header = "[Default Applications]";
  std::string line = mime + "=" + id + ";\n";
  size_t at = text.find(header);
  if (at == std::string::npos) {
    std::string out = text;
    // A text not ending in a newline gets one, so the new header starts on a line of its own.
    if (!out.empty() && out.back() != '\n') out.push_back('\n');
    return out + header + "\n" + line;
  }
  size_t eol = text.find('\n', at);
  // The header is the last line and has no newline after it, so one is added before the entry.
  if (eol == std::string::npos) return text + "\n" + line;
  // The entry goes first in the section, directly after the header line; lines already in the
  // section stay below it.
  return text.substr(0, eol + 1) + line + text.substr(eol + 1);
}

void RunIfInstalled(const std::string& tool, const std::string& folder) {
  if (FindProgram(tool).empty()) return;
  // The tool gets the folder as its only argument; its outcome is ignored, so a failing tool does
  // not fail the registration.
  RunAndCapture({tool, folder}, 30000, 1 << 16);
}

}  // namespace

bool IsRegistrableExtension(const std::string& extension) {
  // The size counts the dot, so 1 to 9 characters follow it: ".a" passes, "." and "a" do not.
  if (extension.size() < 2 || extension.size() > 10 || extension[0] != '.') return false;
  for (size_t i = 1; i < extension.size(); ++i) {
    char c = extension[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '+';
    if (!ok) return false;
  }
  return true;
}

std::string OwnMimeType(const std::string& extension) {
  // Expects the leading dot that IsRegistrableExtension requires: ".QV" gives "application/x-qv".
  return "application/x-" + Lower(extension.substr(1));
}

bool RegisterFileTypeIn(const XdgEnvironment& env, const std::string& extension,
                        const std::string& description, const std::string& program,
                        bool run_tools) {
  // Besides a valid extension, the program must be an absolute path, and both XDG folders must be
  // known.
  if (!IsRegistrableExtension(extension) || program.empty() || program[0] != '/') return false;
  if (env.data_home.empty() || env.config_home.empty()) return false;
  for (char c : program) {
    // A newline or carriage return would end the Exec line early and begin a new key, so such
    // paths are refused rather than escaped.
    if (c == '\n' || c == '\r' || c == '\0') return false;
  }
  // Lower-casing makes ".QV" and ".qv" share one package file and one desktop ID.
  const std::string name = Lower(extension.substr(1));
  const std::string desktop_id = "quillvane-" + name + ".desktop";
  MimeDatabase db(env);
  bool mime_changed = false;
  bool apps_changed = false;

  // The extension keeps the MIME type it already has; only a new one is defined.
  std::string mime = db.MimeTypeForExtension(extension);
  if (mime.empty()) {
    mime = OwnMimeType(extension);
    std::string packages = env.data_home + "/mime/packages";
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + mime + "\">\n"
        "    <comment>" + XmlEscape(description) + "</comment>\n"
        "    <glob pattern=\"*." + name + "\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    // A failure here returns before the desktop entry is written.
    if (!MakeFolders(packages) ||
        !WriteIfChanged(packages + "/quillvane-" + name + ".xml", xml, &mime_changed)) {
      return false;
    }
  }

  std::string applications = env.data_home + "/applications";
  std::string desktop =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=" + DesktopValue(description) + "\n"
      "Exec=" + ExecQuote(program) + " %f\n"
      "MimeType=" + mime + ";\n"
      "NoDisplay=true\n"
      "Terminal=false\n";
  if (!MakeFolders(applications) ||
      !WriteIfChanged(applications + "/" + desktop_id, desktop, &apps_changed)) {
    return false;
  }

  // The program becomes the default only for a type that has none.
  if (db.DefaultApplicationForType(mime).empty()) {
    std::string list_path = env.config_home + "/mimeapps.list";
    std::string text;
    // The result is ignored: a missing list starts from empty text and receives a fresh [Default
    // Applications] section.
    ReadFile(list_path, &text);
    // The list is written whenever the type lacks a default, and this sets neither changed flag,
    // so it never triggers a tool run.
    if (!MakeFolders(env.config_home) ||
        !ReplaceFileAtomically(list_path, WithDefault(text, mime, desktop_id))) {
      return false;
    }
  }

  if (run_tools) {
    // Each cache tool runs only when a file in its own folder was actually rewritten.
    if (mime_changed) RunIfInstalled("update-mime-database", env.data_home + "/mime");
    if (apps_changed) RunIfInstalled("update-desktop-database", applications);
  }
  return true;
}

}  // namespace core::platform
