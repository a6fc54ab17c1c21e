// viewing_protocol.cc
//
// The selection protocol's state: outside files with their MD5 check,
// temporary files, the recently visited list, notes and the programs file.

#include "core/window/viewing_protocol.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "core/platform/exclusive_file.h"
#include "core/platform/file_faults.h"
#include "core/platform/shell.h"
#include "core/platform/temp_folder.h"
#include "core/storage/password.h"
#include "core/util/files.h"
#include "core/util/md5.h"
#include "core/util/safe_file_title.h"
#include "core/util/settings.h"
#include "core/util/text_utils.h"

namespace core::window {

namespace {

using storage::Store;

// Only existence is tested (F_OK), not whether the file can be read.
bool FileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// These are the menu lines written into a new programs file; the "-" entries are separators.
const char* const kDefaultPrograms[] = {
    "Open With Specified Program", "-", "Open With Notepad", "Open With Write",
    "Open With MSPaint",           "-",
};

}  // namespace

std::string TempFileNameFor(std::string_view tab_caption, std::string_view title,
                            std::string_view extension) {
  // An empty folder yields an empty name, which PrepareOutsideFile treats as failure.
  const std::string folder = platform::PrivateTempFolder();
  if (folder.empty()) return {};
  // The caption and the extension come from the database too, so the whole
  // name goes through SafeFileTitle: nothing stored can name another folder.
  std::string name = util::SafeFileTitle(std::string(tab_caption) + "_" +
                                         util::SafeFileTitle(title) + std::string(extension));
  // Blanks become "_" in the file name only; the folder is used as it is.
  std::replace(name.begin(), name.end(), ' ', '_');
  // The folder is joined as given, with no separator added between it and the name.
  return folder + name;
}

// ---- Recently visited ------------------------------------------------------

void RecentlyVisited::Visit(std::string_view title, int64_t index) {
  // A title already listed by index keeps its place. A new one goes to the front and the last
  // entry drops off, so the list length stays the same.
  for (const RecentEntry& e : entries_) {
    if (e.index == index) return;
  }
  entries_.pop_back();
  entries_.insert(entries_.begin(), RecentEntry{std::string(title), index});
}

void RecentlyVisited::Remove(int64_t index) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [index](const RecentEntry& e) { return e.index == index; });
  if (it == entries_.end()) return;
  entries_.erase(it);
  // An empty entry is appended so the list keeps its length.
  entries_.emplace_back();
}

// The list is refilled with kRecentCount empty entries rather than emptied.
void RecentlyVisited::Clear() { entries_.assign(kRecentCount, RecentEntry{}); }

// ---- Programs menu ---------------------------------------------------------

ProgramChoice ProgramForCaption(std::string_view caption) {
  std::string text;
  // Accelerator marks are dropped, so "Open With &Notepad" becomes "Open With Notepad" and maps to
  // kTextEditor.
  for (char c : caption) {
    if (c != '&') text += c;
  }
  ProgramChoice choice;
  // A separator line returns the default choice.
  if (text == "-") return choice;
  // Matching is by substring in this order, so any caption containing these phrases maps to a
  // built-in kind. Every other caption is taken whole as the program to run.
  if (text.find("Open With Specified Program") != std::string::npos) {
    choice.kind = ProgramChoice::Kind::kAskForProgram;
  } else if (text.find("Notepad") != std::string::npos) {
    choice.kind = ProgramChoice::Kind::kTextEditor;
  } else if (text.find("With Write") != std::string::npos) {
    choice.kind = ProgramChoice::Kind::kWordProcessor;
  } else if (text.find("With MSPaint") != std::string::npos) {
    choice.kind = ProgramChoice::Kind::kImageEditor;
  } else {
    choice.kind = ProgramChoice::Kind::kProgram;
    choice.program = text;
  }
  return choice;
}

std::string ResolveProgram(const ProgramChoice& choice) {
  const char* extension = nullptr;
  switch (choice.kind) {
    case ProgramChoice::Kind::kProgram:
      return choice.program;
    case ProgramChoice::Kind::kTextEditor:
      extension = ".txt";
      break;
    case ProgramChoice::Kind::kWordProcessor:
      extension = ".rtf";
      break;
    case ProgramChoice::Kind::kImageEditor:
      extension = ".bmp";
      break;
    // Asking for a program, and any other kind, resolves to an empty string here.
    default:
      return {};
  }
  // The first non-empty program the shell lists for a sample extension is used; if none is found,
  // the result is an empty string.
  for (const std::string& program : platform::CurrentShell().OpenWithPrograms(extension)) {
    if (!program.empty()) return program;
  }
  return {};
}

std::vector<std::string> LoadProgramsFile(const std::string& path) {
  std::vector<std::string> lines;
  // A missing file is created with the defaults in CRLF lines and then read back like any other.
  if (!FileExists(path)) {
    std::string text;
    for (const char* line : kDefaultPrograms) text += std::string(line) + "\r\n";
    // Without a writable data folder the menu still offers the defaults.
    if (!util::StringToFile(text, path)) return {std::begin(kDefaultPrograms), std::end(kDefaultPrograms)};
  }
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // The CR of each CRLF ending is stripped, and blank lines are dropped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

bool AddToProgramsFile(const std::string& path, std::string_view program) {
  // The line is appended, creating the file with mode 0644 when it is absent.
  const int fd = platform::OpenFile(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string line = std::string(program) + "\r\n";
  const bool ok = platform::WriteAllFd(fd, line.data(), line.size(), path);
  // The descriptor is closed even when the write failed; both the write and the close must
  // succeed.
  return (::close(fd) == 0) && ok;
}

// ---- Temporary files -------------------------------------------------------

void ViewingProtocol::AddTempFile(const std::string& path) {
  // Empty paths and paths already listed are ignored, so each path appears in the list once.
  if (path.empty()) return;
  if (std::find(temp_files_.begin(), temp_files_.end(), path) == temp_files_.end()) {
    temp_files_.push_back(path);
  }
}

void ViewingProtocol::DeleteTempFiles() {
  for (const std::string& path : temp_files_) {
    if (path == tracked_path_) continue;  // changes not read back stay on disk
    // Missing files are skipped and locked ones are left on disk. The whole list is still cleared,
    // so those files are not tried again.
    if (FileExists(path) && !platform::FileLocked(path)) platform::RemoveFile(path);
  }
  temp_files_.clear();
}

// ---- Outside programs ------------------------------------------------------

std::optional<storage::ItemRecord> ViewingProtocol::ReadShown() {
  // shown_ is a copy of the record. It is read anew from its offset and dropped when the record
  // found there reports another offset.
  if (shown_.own_offset() <= 0) return std::nullopt;
  std::optional<storage::ItemRecord> r = store_.ReadItemRecord(shown_.own_offset());
  if (r && r->own_offset() != shown_.own_offset()) r.reset();
  return r;
}

std::optional<std::string> ViewingProtocol::PrepareOutsideFile(std::string_view tab_caption,
                                                               std::string_view title) {
  // The content as the file holds it now: an editor may have written it
  // since the selection arrived.
  const std::optional<storage::ItemRecord> record = ReadShown();
  std::string content;
  if (!record || !store_.ReadContent(*record, &content, true)) {
    prompter_.Error(kReadingDataError);
    return std::nullopt;
  }
  const std::string file = TempFileNameFor(tab_caption, title, record->extension());
  if (file.empty()) {
    prompter_.Error(kReadingDataError);
    return std::nullopt;
  }
  AddTempFile(file);
  // An existing file is neither rewritten nor tracked again. Every path is recorded before
  // writing, so it is deleted later.
  if (!FileExists(file)) {
    if (!util::StringToFile(content, file)) {
      prompter_.Error(kReadingDataError);
      return std::nullopt;
    }
    TrackFile(file, record->own_offset());
  }
  return file;
}

void ViewingProtocol::TrackFile(const std::string& path, int32_t record_offset) {
  tracked_path_ = path;
  // The MD5 taken right after writing is the baseline against which later edits are detected.
  tracked_md5_ = util::FileMd5(path);
  tracked_record_ = record_offset;
}

bool ViewingProtocol::CheckExternalFile() {
  if (tracked_path_.empty()) return true;
  // A vanished or unchanged file ends tracking with nothing to save.
  if (!FileExists(tracked_path_) || util::FileMd5(tracked_path_) == tracked_md5_) {
    tracked_path_.clear();
    return true;
  }
  std::string bytes;
  // A locked file or a failed read keeps tracking on, so the save is attempted again at the next
  // check.
  if (platform::FileLocked(tracked_path_) || !util::ReadFileToString(tracked_path_, &bytes)) {
    prompter_.Error(kCantSaveEditedItem);
    return false;
  }
  // The bytes belong to the item the file was written for, which need not
  // be the item shown any more. A record with damaged dates is still that
  // item's: saving it gives it sound ones.
  std::optional<storage::ItemRecord> record = store_.ReadItemRecord(tracked_record_);
  // The bytes are saved into the record the file was made for, looked up by its tracked offset.
  if (!record || record->own_offset() != tracked_record_ ||
      !store_.SaveContent(&*record, bytes).ok()) {
    prompter_.Error(kCantSaveEditedItem);
    return false;
  }
  // The shown copy is refreshed only when it is that same record.
  if (shown_.own_offset() == tracked_record_) shown_ = *record;
  // A file that cannot be removed now joins the temporary files, to be deleted later.
  if (!platform::RemoveFile(tracked_path_)) AddTempFile(tracked_path_);
  tracked_path_.clear();
  return true;
}

bool ViewingProtocol::CheckExternalFileAtClose() {
  if (CheckExternalFile()) return true;
  // Tracking is still on after the failure, so the message names the file that holds the edits.
  prompter_.Inform(util::ReplaceFirst(kEditedFileKept, "%s", tracked_path_));
  return false;
}

// ---- Selection -------------------------------------------------------------

bool ViewingProtocol::CanLeaveFor(int32_t new_record_offset) {
  // Pending outside edits are saved first, and leaving is refused if they cannot be. Only then is
  // the new item's password checked.
  if (!CheckExternalFile()) return false;
  return storage::CheckItemPassword(store_, new_record_offset, prompter_, util::PasswordKey());
}

Status ViewingProtocol::SaveBrief(std::string_view brief_rtf) {
  // The record as the file holds it now: only the note is this call's to
  // change.
  std::optional<storage::ItemRecord> record = ReadShown();
  if (!record) return Status::NotFound("the item shown has no record in", store_.file_name());
  Status s = store_.WriteBrief(&*record, brief_rtf);
  // shown_ takes the record as WriteBrief left it, but only on success.
  if (s.ok()) shown_ = *record;
  return s;
}

bool ViewingProtocol::ShowRecord(int32_t record_offset) {
  shown_ = store_.ReadItemRecord(record_offset).value_or(storage::ItemRecord());
  // A missing record leaves a default record in shown_; a result with own offset 0 is reported as
  // false.
  return shown_.own_offset() != 0;
}

Status ViewingProtocol::Arrive(int32_t record_offset, int32_t* replaced_offset) {
  if (replaced_offset) *replaced_offset = 0;
  // shown_ is cleared first, so a failed arrival leaves nothing shown.
  shown_.Clear();
  const std::optional<storage::ItemRecord> read = store_.ReadItemRecord(record_offset);
  if (!read) return Status::NotFound("no item record at its offset in", store_.file_name());
  // A record whose creation date is not valid is not shown. A freshly appended item takes its
  // place, and that item's offset goes to *replaced_offset, which stays 0 otherwise.
  if (storage::CreatedDateValid(*read)) {
    shown_ = *read;
    return Status::Ok();
  }
  storage::ItemRecord fresh;
  if (Status s = store_.AppendItem(&fresh); !s.ok()) return s;
  shown_ = fresh;
  if (replaced_offset) *replaced_offset = fresh.own_offset();
  return Status::Ok();
}

}  // namespace core::window
