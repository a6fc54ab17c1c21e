// folder_export.h
//
// Writing files whose names come from a database into a folder the user
// chose ("Export All Attachments" of the database window, the reader and
// qvnb). The rules:
//
//   - an existing file is never replaced without the user's answer: the
//     prompter asks Yes / No / Cancel for each one (No keeps it and skips
//     the file; Cancel keeps it and stops the export);
//   - two files of one export never share a name: the second "report.txt"
//     becomes "report (2).txt", the third "report (3).txt" (".bashrc"
//     becomes ".bashrc (2)");
//   - each file is written beside its target under a temporary name, synced
//     and then linked or renamed into place, so an interrupted export leaves
//     whole files only, and a file that appears meanwhile is not replaced
//     unasked either.
//
// Names must already be single file names (made by SafeFileTitle): a name
// that is empty, ".", ".." or holds a "/" is refused and reported as not
// written. The report names every file, as it was really called.
//
// Thread safety: none; one object per export.

#ifndef QV_CORE_PLATFORM_FOLDER_EXPORT_H_
#define QV_CORE_PLATFORM_FOLDER_EXPORT_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/platform/prompter.h"

namespace core::platform {

// Asked for each existing file; %s is its full path.
inline constexpr char kReplaceExistingQuestion[] =
    "The file '%s' already exists. Do you want to replace it?";

struct FolderExportReport {
  std::vector<std::string> written;  // names written, in order
  std::vector<std::string> kept;     // existing files the user kept (not written)
  std::vector<std::string> failed;   // not written: unreadable data or a failed write
  bool cancelled = false;            // the user cancelled; nothing after that was written
  std::string error;                 // the first failure's cause, with its path

  bool complete() const { return failed.empty() && kept.empty() && !cancelled; }
};

// name with " (n)" before its extension (the part from its last dot, unless
// that dot starts the name): ("report.txt", 2) gives "report (2).txt".
std::string NumberedFileName(std::string_view name, int n);

class FolderExport {
 public:
  // folder must exist (a "/" is added when missing); prompter answers the
  // replace question and must outlive this object.
  FolderExport(std::string folder, Prompter& prompter);

  // Writes data into the folder as name, or as the next numbered name when
  // an earlier file of this export took name. data null: the caller could
  // not read the file's bytes; it is reported as not written. False once
  // the user has cancelled (the caller stops).
  bool Add(std::string_view name, const std::string* data);

  const FolderExportReport& report() const { return report_; }

 private:
  // name, or its first numbered form no earlier file of this export used.
  std::string UniqueName(const std::string& name);
  void Fail(const std::string& name, const std::string& why);
  // Writes data as the file target; replace allows an existing file to be
  // replaced. Sets *exists (and writes nothing) when target exists and
  // replace is false.
  bool WriteFile(const std::string& target, std::string_view data, bool replace, bool* exists,
                 std::string* why);

  std::string folder_;
  Prompter& prompter_;
  std::vector<std::string> used_;
  FolderExportReport report_;
};

}  // namespace core::platform

#endif  // QV_CORE_PLATFORM_FOLDER_EXPORT_H_
