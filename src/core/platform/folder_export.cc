// folder_export.cc
//
// Files from a database written into a chosen folder without replacing
// anything unasked (see folder_export.h).

#include "core/platform/folder_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "core/platform/atomic_file.h"
#include "core/platform/file_faults.h"
#include "core/platform/file_mode.h"

namespace core::platform {

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  // lstat makes a symbolic link, even a dangling one, count as an existing name.
  return ::lstat(path.c_str(), &st) == 0;
}

std::string Cause(const std::string& path, int error) {
  return "Cannot write '" + path + "': " + std::strerror(error);
}

// Link errors of file systems that have no hard links.
bool NoHardLinks(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK ||
         error == ENOSYS;
}

}  // namespace

std::string NumberedFileName(std::string_view name, int n) {
  const size_t dot = name.find_last_of('.');
  // A leading dot is not taken as an extension: ".profile" becomes ".profile (2)", "a.tar.gz"
  // becomes "a.tar (2).gz", and "notes" becomes "notes (2)".
  const size_t split = (dot == std::string_view::npos || dot == 0) ? name.size() : dot;
  return std::string(name.substr(0, split)) + " (" + std::to_string(n) + ")" +
         std::string(name.substr(split));
}

FolderExport::FolderExport(std::string folder, Prompter& prompter)
    : folder_(std::move(folder)), prompter_(prompter) {
  // The trailing slash lets folder_ + name form a path; an empty folder stays empty, giving names
  // relative to the working folder.
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

std::string FolderExport::UniqueName(const std::string& name) {
  auto used = [this](const std::string& n) {
    return std::find(used_.begin(), used_.end(), n) != used_.end();
  };
  std::string unique = name;
  // Uniqueness covers only names used by this export, not files on disk: a second "a.txt" becomes
  // "a (2).txt", and if that name was already taken, "a (3).txt".
  for (int n = 2; used(unique); ++n) unique = NumberedFileName(name, n);
  used_.push_back(unique);
  return unique;
}

void FolderExport::Fail(const std::string& name, const std::string& why) {
  report_.failed.push_back(name);
  // Only the first error message is kept; later failures add only their names.
  if (report_.error.empty()) report_.error = why;
}

bool FolderExport::Add(std::string_view name_view, const std::string* data) {
  // Once cancelled, every further Add returns false without touching the disk.
  if (report_.cancelled) return false;
  const std::string name(name_view);
  // Names that could point outside the folder, such as ".", "..", or names containing "/" or NUL,
  // are refused; returning true lets the export go on.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
    Fail(name, "'" + name + "' is not a file name");
    return true;
  }
  // The name is reserved even when the data is missing, so later duplicates are numbered as if
  // this one had been written.
  const std::string unique = UniqueName(name);
  const std::string target = folder_ + unique;
  if (!data) {
    Fail(unique, "The data of '" + unique + "' cannot be read from the database");
    return true;
  }
  bool replace = false;
  // Asked at most twice: before writing, and once more when the file
  // appeared while it was being written.
  for (int round = 0; round < 2; ++round) {
    if (!replace && Exists(target)) {
      std::string question = kReplaceExistingQuestion;
      question.replace(question.find("%s"), 2, target);
      switch (prompter_.Ask(question, true)) {
        case Answer::kYes:
          replace = true;
          break;
        case Answer::kNo:
          report_.kept.push_back(unique);
          return true;
        case Answer::kCancel:
          report_.kept.push_back(unique);
          report_.cancelled = true;
          return false;
      }
    }
    bool exists = false;
    std::string why;
    if (WriteFile(target, *data, replace, &exists, &why)) {
      report_.written.push_back(unique);
      return true;
    }
    // exists is only set when not replacing; it sends the loop round again so the new file is
    // asked about.
    if (!exists) {
      Fail(unique, why);
      return true;
    }
  }
  // Reached when the file appeared during both writes.
  Fail(unique, Cause(target, EEXIST));
  return true;
}

bool FolderExport::WriteFile(const std::string& target, std::string_view data, bool replace,
                             bool* exists, std::string* why) {
  *exists = false;
  // The counter is shared by all exports in the process; together with the pid it keeps temporary
  // names apart, and O_EXCL catches any clash that remains.
  static std::atomic<unsigned> counter{0};
  // A replacement keeps the permission bits of the file it replaces; a new file gets the default.
  const FileMode mode = replace ? FileMode::KeptFrom(target) : FileMode();
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = folder_ + ".qv-export-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + ".tmp";
    // O_EXCL with O_NOFOLLOW makes any existing name, a symbolic link included, fail with EEXIST
    // instead of being opened.
    fd = OpenFile(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode.create_bits());
    // Only EEXIST leads to a new name; any other error stops at once and its errno is reported.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *why = Cause(target, errno);
    return false;
  }
  // The bits are set before any byte is written, and the data is synced before it becomes visible
  // under the target name.
  bool ok = mode.ApplyTo(fd, temp) && WriteAllFd(fd, data.data(), data.size(), temp) &&
            SyncFd(fd, temp) == 0;
  int error = ok ? 0 : errno;
  // A close error is reported only when every earlier step succeeded, so the first error is the
  // one kept.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok) {
    if (replace) {
      ok = RenameFile(temp, target);
      if (!ok) error = errno;
    } else if (LinkFile(temp, target)) {
      // The data now has two names, so the temporary one is dropped; if that removal fails, it is
      // not reported.
      RemoveFile(temp);
    } else {
      // link() refuses an existing name, so a file that appeared meanwhile
      // is never replaced. Without hard links, look and rename.
      error = errno;
      if (error == EEXIST || (NoHardLinks(error) && Exists(target))) {
        *exists = true;
        RemoveFile(temp);
        return false;
      }
      ok = NoHardLinks(error) && RenameFile(temp, target);
      // When the rename fallback fails, its errno replaces the link error; other link errors keep
      // their own errno.
      if (!ok && NoHardLinks(error)) error = errno;
    }
  }
  if (!ok) {
    // Every failure after creation removes the temporary file.
    RemoveFile(temp);
    *why = Cause(target, error);
    return false;
  }
  SyncParentFolder(target).IgnoreError();  // the file is in place either way
  return true;
}

}  // namespace core::platform
