// attachments.h
//
// Files of any kind stored inside the database together with an ordinary
// item. Stored form:
//
//   item record  +0x2C/+0x30  attachment offsets list: one int32 per
//                             attachment, the offset of its 48-byte
//                             attachment record, in list order (encoded)
//                +0x34/+0x38  attachment names: string list, one display
//                             name per attachment, same order (encoded; the
//                             size field is 16 bits wide)
//                +0x3A        attachment count
//   attachment   +0x02        extension, lower case with the dot, at most 8
//   record       +0x0C/+0x14  the file's bytes (encoded)
//                +0x20/+0x28  created / modified
//
// The display name is the attached file's name without folder and
// extension; written out again, the file is named display name + extension.
//
// AttachmentList is the attachment list of a database window: the rows of
// the item shown, the changed mark, and every command of the list. The
// window names the item it shows by its record offset; the list reads that
// record itself and remembers which item its rows belong to, so pending
// changes are written into that item and never into another one. The reader
// and other read-only callers use the free functions instead.
//
// Limits of the format: the names list's encoded block must fit 65,535 bytes
// and the count 65,535 attachments. An addition or rename that would pass
// either is refused with a message; nothing is truncated.
//
// Thread safety: none; a list belongs to one database window.

#ifndef QV_CORE_WINDOW_ATTACHMENTS_H_
#define QV_CORE_WINDOW_ATTACHMENTS_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/status.h"
#include "core/database/item_operations.h"
#include "core/database/item_tree.h"
#include "core/platform/folder_export.h"
#include "core/platform/prompter.h"
#include "core/platform/shell.h"
#include "core/storage/store.h"
#include "core/window/entry_list.h"

namespace core::window {

using database::EditResult;

inline constexpr char kDeleteNamedQuestion[] = "Delete the '%s', are you sure?";
inline constexpr char kNotSetAssociatedProgram[] = "No associated program is set.";
inline constexpr char kNamesListFull[] =
    "The attachment names of this item are full: '%s' and the files after it were not added.";
inline constexpr char kNameTooLong[] = "The attachment names of this item are full: the name was not changed.";

// The "Attachments" button: red text (colour 255) and picture 38 of the
// small image list when the item has attachments, else picture 76.
inline constexpr int kAttachmentsImage = 38;
inline constexpr int kNoAttachmentsImage = 76;
inline constexpr uint32_t kAttachmentsTextColour = 255;

inline constexpr int32_t kMaxNamesBlockSize = 0xFFFF;
inline constexpr size_t kMaxAttachments = 0xFFFF;

// One row of the attachment list.
struct AttachmentRow {
  int32_t offset = 0;    // the attachment record
  std::string name;      // "Attachment Name": the display name
  std::string extension; // "Type"
  int32_t size = 0;      // "Size": the stored (encoded) data size
  double created = 0;    // "Created"
  double modified = 0;   // "Last Visited"
};

// True when the record has an attachment offsets list (+0x2C > 0): the
// button shows its red look.
inline bool HasAttachments(const storage::ItemRecord& r) { return r.list_offset() > 0; }

// "C:/x/Report.final.PDF" gives "Report.final" and ".pdf" (at most 8
// characters with the dot).
std::string AttachmentDisplayName(std::string_view path);
std::string AttachmentExtension(std::string_view path);
// The file name an attachment is written out as: display name + extension,
// made safe to use as one file name ("_" when nothing is left).
std::string AttachmentFileName(std::string_view name, std::string_view extension);

// The rows of an item's attachments. False when a list does not decode
// ("Reading data error"); *rows is
// then empty. An item without attachments gives true and no rows. Custom
// categories and the recycle bin keep other lists there: no rows.
bool ReadAttachmentRows(storage::Store& store, const storage::ItemRecord& item,
                        std::vector<AttachmentRow>* rows);
// The decoded bytes of the attachment whose record is at offset; false when
// the record or its data cannot be read.
bool ReadAttachmentData(storage::Store& store, int32_t record_offset, std::string* data);

// How "View Attachment" shows an attachment.
enum class ViewKind {
  kUnreadable,         // the data does not decode: beep
  kWebViewer,          // .mht .gif .png .swf: the plain web viewer, from path
  kPictureViewer,      // .bmp .jpg .jpeg .ico .emf .wmf: a picture window
  kAssociatedProgram,  // written to path and opened by the shell
  kNoProgram,          // "No associated program is set."
  kWriteFailed,        // the working copy could not be written
};
struct AttachmentView {
  ViewKind kind = ViewKind::kUnreadable;
  std::string path;     // the working copy (web viewer, outside program)
  std::string data;     // the decoded bytes (picture viewer)
  std::string caption;  // display name + extension
};
bool ShowsInWebViewer(std::string_view extension);
bool ShowsInPictureViewer(std::string_view extension);

// The window's temporary-files list: full paths of working copies it wrote,
// deleted when the window closes.
using TempFileList = std::vector<std::string>;

// Writes every attachment of node's item into folder (a trailing '/' is
// added when missing) as display name + extension (AttachmentFileName).
// Nothing for the categories root, an item without attachments, a custom
// category or the recycle bin, nor when a list does not decode. An
// attachment whose data does not decode is reported as not written.
//
// Into a folder the user chose, the rules of platform::FolderExport hold:
// an existing file is replaced only when prompter is answered Yes (No
// skips it, Cancel stops), and a name used twice in one export is numbered
// ("report.txt", "report (2).txt"). Into the temporary folder the files
// are working copies: they replace what is there and go onto *temp_files
// (may be null), and a file already on that list whose size equals the
// data's is not written again. The report names what was written, kept and
// not written.
platform::FolderExportReport ExportAttachments(storage::Store& store,
                                               const database::TreeNode& node,
                                               const std::string& folder,
                                               platform::Prompter& prompter,
                                               TempFileList* temp_files);

class AttachmentList {
 public:
  // store and prompter must outlive the list.
  AttachmentList(storage::Store& store, platform::Prompter& prompter);
  AttachmentList(const AttachmentList&) = delete;
  AttachmentList& operator=(const AttachmentList&) = delete;

  bool read_only() const { return read_only_; }
  void set_read_only(bool on) { read_only_ = on; }

  const std::vector<AttachmentRow>& rows() const { return rows_; }
  // Set by add, delete, rename and delete all; cleared when written.
  bool changed() const { return changed_; }
  // The record offset of the item the rows belong to; 0 when none.
  int32_t owner() const { return owner_; }

  enum class LoadResult { kLoaded, kNothing, kReadError };
  // Loads the rows of the item whose record is at item_offset, which the
  // rows then belong to: only for an item with an offsets list and names,
  // not a custom category. A list that does not decode shows "Reading data
  // error" and leaves no rows.
  LoadResult Load(int32_t item_offset);
  // Empties the rows and forgets the item, dropping the changed mark: the
  // selection moved on (write first) or the item went away.
  void Forget();

  // The row's attachment record; nullopt for no row or one that cannot be
  // read.
  std::optional<storage::AttachmentRecord> Select(int index);

  // Adds the files in order to the item whose record is at item_offset (the
  // item shown; rows of another item are written into that item first);
  // files that do not exist are skipped. Each becomes an attachment record
  // followed by its encoded data at the end of the file; then the list is
  // written once. Beeps in read-only mode, without an item, and for the
  // categories root, custom categories and the recycle bin. *added (may be
  // null) gets the number of files added. A write that fails stops the
  // additions: kOperationFailure, kFailed and failure() say so.
  EditResult Add(int32_t item_offset, const std::vector<std::string>& paths,
                 int* added = nullptr);
  // Asks "Delete the '<name>', are you sure?"; Yes removes the row (the
  // only row: Delete All without asking more). The list is written later.
  EditResult Delete(int index);
  // With two or more rows asks "Delete all items, are you sure?". Clears
  // the item's list references and count and writes them at once.
  EditResult DeleteAll();
  // Gives the row a new display name (one line); the extension stays.
  EditResult Rename(int index, std::string_view name);
  // Writes the rows into their item when the changed mark is set: the
  // offsets list appended, the names where Allocate says, the count;
  // without rows the list references and count become 0. On a failed
  // write the mark stays set.
  Status Write();

  // "Save as ...": decodes the row's data and writes it to path (replacing
  // a file there). Fails when the data cannot be read or the file written.
  Status SaveAs(int index, const std::string& path);
  // "View Attachment" (program empty) and "Open With Specified Program
  // ..." (program: the chosen program file). temp_file_name_for names the
  // web viewer's working copy for a title and extension; temp_files (may be
  // null) gets it. Outside programs get a copy named display name +
  // extension in the temporary folder, which is not tracked.
  AttachmentView View(int index, const std::string& program,
                      const std::function<std::string(std::string_view, std::string_view)>&
                          temp_file_name_for,
                      TempFileList* temp_files, platform::Shell& shell);

  // Why the command that just returned kFailed failed (the cause of its
  // write). Read it right after kFailed; the next failure replaces it.
  const Status& failure() const { return failure_; }

 private:
  // The owner's record as the file holds it now; nullopt when it cannot be
  // read (or there is no owner).
  std::optional<storage::ItemRecord> OwnerRecord();
  EditResult Fail(Status cause);
  // True when names (encoded) fit the 16-bit size field.
  static bool NamesFit(const std::vector<std::string>& names);
  std::vector<std::string> Names() const;
  EditResult DeleteAllRows(bool ask);

  storage::Store& store_;
  platform::Prompter& prompter_;
  std::vector<AttachmentRow> rows_;
  int32_t owner_ = 0;
  bool changed_ = false;
  bool read_only_ = false;
  Status failure_;
};

}  // namespace core::window

#endif  // QV_CORE_WINDOW_ATTACHMENTS_H_
