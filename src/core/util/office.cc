// office.cc
//
// LibreOffice detection.

#include "core/util/office.h"

#include <glob.h>
#include <stdlib.h>

#include <algorithm>
#include <optional>

#include "core/platform/atomic_file.h"
#include "core/platform/process.h"
#include "core/util/paths.h"

namespace core::util {

namespace {

// A file in the program folder that only the application's component installs.
const char* ComponentMarker(int app) {
  // Word and FrontPage share Writer's library, and PowerPoint and Publisher share one library;
  // every other number, including ones outside the enum, gets nullptr.
  switch (static_cast<OfficeApp>(app)) {
    case OfficeApp::kWord:
    case OfficeApp::kFrontPage:
      return "libswlo.so";
    case OfficeApp::kExcel:
      return "libsclo.so";
    case OfficeApp::kPowerPoint:
    case OfficeApp::kPublisher:
      return "libsdlo.so";
    default:
      return nullptr;
  }
}

}  // namespace

std::vector<std::string> OfficeProgramFolders() {
  std::vector<std::string> folders;
  // Each folder gets its trailing "/" before the duplicate check, so a folder found twice is
  // listed once, at its first position.
  auto add = [&](const std::string& folder) {
    std::string f = IncludeBackslash(folder);
    if (!f.empty() && std::find(folders.begin(), folders.end(), f) == folders.end()) {
      folders.push_back(f);
    }
  };
  std::string soffice = platform::FindProgram("soffice");
  if (!soffice.empty()) {
    // realpath resolves links, so a soffice link on PATH leads to the folder of the real program;
    // its malloc'd result is freed here.
    if (char* real = ::realpath(soffice.c_str(), nullptr)) {
      add(FileFolder(real));
      ::free(real);
    }
  }
  add("/usr/lib/libreoffice/program");
  glob_t found;
  // Only directories match, and glob returns them in sorted order.
  if (::glob("/opt/libreoffice*/program", GLOB_ONLYDIR, nullptr, &found) == 0) {
    for (size_t i = 0; i < found.gl_pathc; ++i) add(found.gl_pathv[i]);
  }
  ::globfree(&found);
  return folders;
}

std::string OfficeAppPathIn(int app, const std::vector<std::string>& program_folders) {
  const char* marker = ComponentMarker(app);
  if (marker == nullptr) return "";
  for (const std::string& folder : program_folders) {
    std::string f = IncludeBackslash(folder);
    // A folder counts only when both soffice and the component library are in it; the first match
    // in candidate order wins.
    if (platform::FileExists(f + "soffice") && platform::FileExists(f + marker)) return f;
  }
  return "";
}

std::string OfficeAppPath(int app) { return OfficeAppPathIn(app, OfficeProgramFolders()); }

int LibreOfficeVersion(const std::string& program_folder) {
  // A run that fails to start or exits non-zero gives -1.
  std::optional<platform::RunResult> run =
      platform::RunAndCapture({IncludeBackslash(program_folder) + "soffice", "--version"}, 20000, 4096);
  if (!run || run->exit_code != 0) return -1;
  // "LibreOffice 7.4.7.2 40(Build:2)"
  size_t at = run->output.find("Office ");
  if (at == std::string::npos) return -1;
  at += 7;
  int major = 0;
  size_t digits = 0;
  // At most six digits are read, so major stays within int.
  while (at < run->output.size() && run->output[at] >= '0' && run->output[at] <= '9' && digits < 6) {
    major = major * 10 + (run->output[at] - '0');
    ++at;
    ++digits;
  }
  // Text with no digit after "Office " gives -1.
  return digits == 0 ? -1 : major;
}

int OfficeVersion() {
  std::string folder = OfficeAppPath(static_cast<int>(OfficeApp::kWord));
  if (folder.empty() || !FolderExists(folder)) return -1;
  // When Writer's folder exists but the version cannot be read, max(12, -1) still gives 12.
  return std::max(12, LibreOfficeVersion(folder));
}

bool WordInstalled() {
  std::string folder = OfficeAppPath(static_cast<int>(OfficeApp::kWord));
  return !folder.empty() && FolderExists(folder);
}

bool ExcelInstalled() {
  std::string folder = OfficeAppPath(static_cast<int>(OfficeApp::kExcel));
  return !folder.empty() && FolderExists(folder);
}

}  // namespace core::util
