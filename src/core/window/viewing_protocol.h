// viewing_protocol.h
//
// What a database window verifies and saves while the selection moves from
// one item to another, without any user interface:
//
//  - the file last handed to an outside program (the tracked file, with the
//    MD5 of what was written): when it changed, its bytes become the item's
//    content before the selection may leave; when it cannot be read (the
//    program editing it holds it locked) the selection stays;
//  - the item password of the item the selection moves to;
//  - the temporary files the window wrote, deleted when it closes;
//  - the recently visited list (ten entries, not stored);
//  - the record of the item shown, read when the selection arrives, and its
//    note ("brief"), written when the selection leaves;
//  - the programs file "apps.data" that fills the outside-program menu.
//
// Temporary files live only in the private temporary folder and are named
// by TempFileNameFor from the database tab caption, the item title and the
// extension, each made safe for one file name.
//
// Thread safety: none; one window's state on the user-interface thread.

#ifndef QV_CORE_WINDOW_VIEWING_PROTOCOL_H_
#define QV_CORE_WINDOW_VIEWING_PROTOCOL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/messages.h"
#include "core/base/status.h"
#include "core/platform/prompter.h"
#include "core/storage/store.h"

namespace core::window {

inline constexpr char kCantSaveEditedItem[] =
    "Can't save current item because it is being edited by another application.\r\n"
    "Please save it and close the application.";
// At close, when the file edited in an outside program cannot be read
// back: it is kept where it is (%s), never deleted with the other
// temporary files.
inline constexpr char kEditedFileKept[] =
    "The changes made in another application could not be stored in the item.\r\n"
    "The edited file is kept: %s";
using core::kReadingDataError;
inline constexpr char kNoAssociatedProgram[] = "There is no program associated with it.";
inline constexpr char kProgramsFileName[] = "apps.data";
inline constexpr int kRecentCount = 10;

// The working file for an item handed to a viewer or an outside program:
// the private temporary folder, then caption + "_" + title + extension as
// one safe file name whose blanks became "_". Empty when the temporary
// folder cannot be used.
std::string TempFileNameFor(std::string_view tab_caption, std::string_view title,
                            std::string_view extension);

// One entry of the recently visited list; index -1 while unused.
struct RecentEntry {
  std::string title;
  int64_t index = -1;  // absolute index of the node in the tree
};

class RecentlyVisited {
 public:
  RecentlyVisited() : entries_(kRecentCount) {}
  // Puts (title, index) at the top unless an entry already holds index;
  // the tenth entry falls off.
  void Visit(std::string_view title, int64_t index);
  // An item was deleted: its entry goes and the later ones move up.
  void Remove(int64_t index);
  void Clear();
  const std::vector<RecentEntry>& entries() const { return entries_; }

 private:
  std::vector<RecentEntry> entries_;
};

// What a caption of the programs menu asks for.
struct ProgramChoice {
  enum class Kind {
    kSeparator,       // "-": nothing
    kAskForProgram,   // "Open With Specified Program": choose a program file
    kTextEditor,      // "Notepad": the user's default plain text program
    kWordProcessor,   // "With Write": the user's default rich text program
    kImageEditor,     // "With MSPaint": the user's default bitmap program
    kProgram,         // any other caption is a program's path
  };
  Kind kind = Kind::kSeparator;
  std::string program;  // kProgram: the caption without "&"
};

ProgramChoice ProgramForCaption(std::string_view caption);

// The executable behind a choice; for the three desktop programs the first
// program the desktop offers for ".txt", ".rtf" or ".bmp". Empty when none.
std::string ResolveProgram(const ProgramChoice& choice);

// The lines of the programs file at path; a missing file is first created
// with the six default lines (returned as they are when it cannot be
// written). Empty lines are skipped.
std::vector<std::string> LoadProgramsFile(const std::string& path);
// Appends program as a new line of the programs file.
bool AddToProgramsFile(const std::string& path, std::string_view program);

class ViewingProtocol {
 public:
  ViewingProtocol(storage::Store& store, platform::Prompter& prompter)
      : store_(store), prompter_(prompter) {}
  ViewingProtocol(const ViewingProtocol&) = delete;
  ViewingProtocol& operator=(const ViewingProtocol&) = delete;

  // ---- Temporary files -----------------------------------------------------

  // Remembers path for deletion at close (once).
  void AddTempFile(const std::string& path);
  const std::vector<std::string>& temp_files() const { return temp_files_; }
  // Deletes every listed file that exists and no other process holds
  // locked, except the tracked file while it is still tracked (its changes
  // were not read back); the list is emptied.
  void DeleteTempFiles();

  // ---- Outside programs ----------------------------------------------------

  // The working file of the shown item for an outside program: the
  // decoded content is written to TempFileNameFor(caption, title,
  // extension) and tracked when that file does not exist yet; an existing
  // file is handed over as it is, so edits made in it are not overwritten.
  // Nothing (after "Reading data error") when the content cannot be read.
  std::optional<std::string> PrepareOutsideFile(std::string_view tab_caption,
                                                std::string_view title);

  // Tracks path with the MD5 of its content now, for the item whose record
  // is at record_offset.
  void TrackFile(const std::string& path, int32_t record_offset);
  bool has_tracked_file() const { return !tracked_path_.empty(); }
  const std::string& tracked_path() const { return tracked_path_; }

  // The outside file check, run before the selection leaves an item and
  // when the window closes. Passes with no tracked file, when it is gone or
  // unchanged. A changed file becomes the content of the item it was
  // written for and is deleted. A file that cannot be read, or that another
  // program holds locked, shows kCantSaveEditedItem and fails; it stays
  // tracked, so the next attempt checks again.
  bool CheckExternalFile();
  // The same check when the window closes: a file that cannot be read back
  // is kept (kEditedFileKept names it) and the check fails.
  bool CheckExternalFileAtClose();

  // ---- Selection -----------------------------------------------------------

  // Everything that must pass before the selection moves to the item whose
  // record is at new_record_offset: the outside file check, then that
  // item's password (0: no item, passes). False keeps the selection.
  bool CanLeaveFor(int32_t new_record_offset);

  // Stores the note of the item shown: rich text when there is any, else
  // the brief reference is cleared; the record is written either way (as
  // the file holds it now, with only the note changed).
  Status SaveBrief(std::string_view brief_rtf);

  // The selection arrived: reads the record at record_offset as the shown
  // item's. A record whose created date fails the date check is replaced
  // by a fresh one; *replaced_offset then holds its offset (0 otherwise) so
  // the caller can point its node at it. Fails (and no item is shown) when
  // nothing could be read (NotFound) or appended (the write's cause).
  Status Arrive(int32_t record_offset, int32_t* replaced_offset);
  // The record of the item shown, as it was read when the selection
  // arrived (or last written here); all zero when no item is shown.
  const storage::ItemRecord& shown() const { return shown_; }
  // No item is shown (none is selected).
  void ClearShown() { shown_.Clear(); }
  // The item whose record is at record_offset becomes the item shown
  // without the selection protocol (nothing is checked or replaced); false,
  // and no item shown, when its record cannot be read.
  bool ShowRecord(int32_t record_offset);

  RecentlyVisited& recent() { return recent_; }

 private:
  // The shown item's record as the file holds it now; nullopt when no item
  // is shown or its record cannot be read.
  std::optional<storage::ItemRecord> ReadShown();

  storage::Store& store_;
  platform::Prompter& prompter_;
  storage::ItemRecord shown_;
  std::vector<std::string> temp_files_;
  std::string tracked_path_;
  std::string tracked_md5_;
  int32_t tracked_record_ = 0;
  RecentlyVisited recent_;
};

}  // namespace core::window

#endif  // QV_CORE_WINDOW_VIEWING_PROTOCOL_H_
