// libreoffice.cc
//
// One headless LibreOffice run per conversion, in a work folder of its own.

#include "core/office/libreoffice.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/platform/process.h"
#include "core/platform/temp_folder.h"
#include "core/util/files.h"

extern char** environ;

namespace core::office {

namespace {

// The work folder: made with mkdtemp (mode 0700) and removed with
// everything in it when this object goes.
class WorkFolder {
 public:
  WorkFolder() {
    const std::string temp = platform::PrivateTempFolder();
    if (temp.empty()) return;
    std::string pattern = temp + "convert-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern + "/";
  }
  ~WorkFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The extension as part of a file name in the work folder: "." and letters
// or digits only (it comes from an item record), else none.
std::string SafeExtension(std::string_view extension) {
  if (extension.size() < 2 || extension.size() > 16 || extension[0] != '.') return "";
  for (char c : extension.substr(1)) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!ok) return "";
  }
  return std::string(extension);
}

// "file://" + path with every byte outside the unreserved set and "/"
// percent-encoded, as LibreOffice's -env: option takes a URL.
std::string FileUrl(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                       c == '~';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

// The extension of the file a format writes: "pdf" for "pdf", "txt" for
// "txt:Text (encoded):UTF8".
std::string OutputExtension(std::string_view format) {
  return std::string(format.substr(0, format.find(':')));
}

// Runs argv in a process group of its own with every standard stream on
// /dev/null. True when it ended by itself before the deadline; on a
// time-out or cancel the group is killed and *cancelled is set.
bool RunGroup(const std::vector<std::string>& argv, const ConversionOptions& options,
              bool* cancelled) {
  *cancelled = false;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attr);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  ::posix_spawnattr_setsigdefault(&attr, &all);
  ::posix_spawnattr_setsigmask(&attr, &none);
  ::posix_spawnattr_setpgroup(&attr, 0);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                        POSIX_SPAWN_SETPGROUP);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions, &attr, args.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeout_ms);
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    const bool stop = (options.cancelled && options.cancelled->load()) ||
                      std::chrono::steady_clock::now() >= deadline;
    if (stop) {
      *cancelled = true;
      ::kill(-pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // The launcher waits for the office process; anything of the group still
  // running would hold the work folder.
  ::kill(-pid, SIGKILL);
  return true;
}

// Converts the document placed in the work folder as document + extension.
Status Convert(const WorkFolder& work, std::string_view extension, std::string_view format,
               std::string* converted, const ConversionOptions& options) {
  converted->clear();
  const std::string soffice = platform::FindProgram("soffice");
  const std::string source = work.path() + "document" + SafeExtension(extension);
  const std::vector<std::string> argv = {
      soffice,
      "-env:UserInstallation=" + FileUrl(work.path() + "profile"),
      "--headless",
      "--invisible",
      "--nologo",
      "--norestore",
      "--nodefault",
      "--nolockcheck",
      "--convert-to",
      std::string(format),
      "--outdir",
      work.path() + "out",
      source,
  };
  bool cancelled = false;
  const bool ran = RunGroup(argv, options, &cancelled);
  if (cancelled) return Status::Cancelled();
  if (!ran) return Status::NotFound("LibreOffice could not be started", soffice);
  const std::string output = work.path() + "out/document." + OutputExtension(format);
  if (!util::ReadFileToString(output, converted) || converted->empty()) {
    converted->clear();
    return Status::Corruption("LibreOffice could not convert the document");
  }
  return Status::Ok();
}

}  // namespace

bool LibreOfficeInstalled() { return !platform::FindProgram("soffice").empty(); }

Status ConvertDocumentBytes(std::string_view content, std::string_view extension,
                            std::string_view format, std::string* converted,
                            const ConversionOptions& options) {
  converted->clear();
  if (!LibreOfficeInstalled()) return Status::NotFound("LibreOffice (soffice) is not installed");
  WorkFolder work;
  if (work.path().empty()) {
    return Status::IoError("cannot make a conversion folder in", platform::TempFolderPath(),
                           errno);
  }
  const std::string source = work.path() + "document" + SafeExtension(extension);
  if (!util::StringToFile(content, source)) {
    return Status::IoError("cannot write", source, errno);
  }
  return Convert(work, extension, format, converted, options);
}

Status ConvertDocumentFile(const std::string& path, std::string_view format,
                           std::string* converted, const ConversionOptions& options) {
  converted->clear();
  std::string content;
  if (!util::ReadFileToString(path, &content)) return Status::IoError("cannot read", path, errno);
  const std::string name = std::filesystem::path(path).filename().string();
  const size_t dot = name.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  return ConvertDocumentBytes(content, extension, format, converted, options);
}

}  // namespace core::office
