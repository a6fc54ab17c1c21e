// attachments.cc
//
// The attachment list of a database window and the attachment helpers
// shared with export, search and the reader.

#include "core/window/attachments.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

#include "core/platform/atomic_file.h"
#include "core/storage/block_codec.h"
#include "core/storage/payload.h"
#include "core/util/files.h"
#include "core/util/paths.h"
#include "core/util/safe_file_title.h"
#include "core/util/text_utils.h"

namespace core::window {

using storage::AttachmentRecord;
using storage::ItemRecord;
using storage::Store;

namespace {

// Offsets and sizes in a database are signed 32-bit.
constexpr int64_t kMaxDatabaseSize = INT32_MAX;

std::string Format(const char* pattern, std::string_view value) {
  // Only the first "%s" in pattern is replaced by value.
  return util::ReplaceFirst(pattern, "%s", value);
}

// Exact membership in a list of extensions: ".jp" is not ".jpg".
bool ExtensionIn(std::string_view extension, std::initializer_list<std::string_view> list) {
  // The extension is lowered first, so ".PNG" matches ".png"; the list entries must be lower case
  // and include the dot.
  const std::string e = util::ToLowerAscii(extension);
  return std::find(list.begin(), list.end(), e) != list.end();
}

bool IsRegularFile(const std::string& path, int64_t* size = nullptr) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts; directories and devices do
  // not.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (size) *size = st.st_size;
  return true;
}

// A title or name as one line of a string list.
std::string OneLine(std::string_view text) {
  std::string line(text);
  // "a\r\nb" becomes "a  b", with two blanks.
  std::replace(line.begin(), line.end(), '\r', ' ');
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

}  // namespace

std::string AttachmentDisplayName(std::string_view path) { return util::FileTitle(path); }

std::string AttachmentExtension(std::string_view path) {
  std::string e = util::ToLowerAscii(util::FileExtension(path));
  // The extension is truncated to kMaxExtensionLength characters after lowering.
  if (e.size() > storage::kMaxExtensionLength) e.resize(storage::kMaxExtensionLength);
  return e;
}

std::string AttachmentFileName(std::string_view name, std::string_view extension) {
  std::string file = util::SafeFileTitle(std::string(name) + std::string(extension));
  // A name that SafeFileTitle reduces to nothing becomes "_", so every attachment still gets a
  // file name.
  return file.empty() ? "_" : file;
}

bool ShowsInWebViewer(std::string_view extension) {
  // These extensions are written to a file and shown by the web viewer in View.
  return ExtensionIn(extension, {".mht", ".gif", ".png", ".swf"});
}

bool ShowsInPictureViewer(std::string_view extension) {
  return ExtensionIn(extension, {".bmp", ".jpg", ".jpeg", ".ico", ".emf", ".wmf"});
}

bool ReadAttachmentRows(Store& store, const ItemRecord& item, std::vector<AttachmentRow>* rows) {
  rows->clear();
  // Categories, the recycle bin and items without a list give true with no rows. A read failure,
  // by contrast, gives false.
  if (item.is_category() || item.is_recycle_bin()) return true;
  if (item.list_offset() <= 0 || item.list_size() <= 0) return true;
  std::string payload;
  if (!store.ReadBlock(item.list_offset(), item.list_size(), true, &payload)) return false;
  const std::vector<int32_t> offsets = storage::BytesToInt32List(payload);
  std::vector<std::string> names;
  // The names block is optional, and rows beyond the names list get an empty name.
  if (item.names_offset() > 0) {
    if (!store.ReadBlock(item.names_offset(), item.names_size(), true, &payload)) return false;
    names = storage::BytesToStringList(payload);
  }
  rows->reserve(offsets.size());
  for (size_t i = 0; i < offsets.size(); ++i) {
    AttachmentRow row;
    row.offset = offsets[i];
    if (i < names.size()) row.name = names[i];
    // A record with damaged dates is shown all the same.
    if (const std::optional<AttachmentRecord> read = store.ReadAttachmentRecord(offsets[i])) {
      const AttachmentRecord& a = *read;
      row.extension = a.extension();
      row.size = a.data_size();
      row.created = a.created();
      row.modified = a.modified();
    }
    rows->push_back(std::move(row));
  }
  return true;
}

bool ReadAttachmentData(Store& store, int32_t record_offset, std::string* data) {
  data->clear();
  const std::optional<AttachmentRecord> read = store.ReadAttachmentRecord(record_offset);
  // Unlike ReadAttachmentRows, this refuses the data of a record whose creation date is invalid.
  if (!read || !storage::CreatedDateValid(*read)) return false;
  const AttachmentRecord& a = *read;
  // A record without a data block is a valid, empty attachment only when its size is 0.
  if (a.data_offset() <= 0) return a.data_size() == 0;
  return store.ReadBlock(a.data_offset(), a.data_size(), true, data);
}

platform::FolderExportReport ExportAttachments(Store& store, const database::TreeNode& node,
                                               const std::string& folder,
                                               platform::Prompter& prompter,
                                               TempFileList* temp_files) {
  platform::FolderExportReport report;
  // An item id of 0 or an empty folder gives an empty report.
  if (node.item_id == 0 || folder.empty()) return report;
  const ItemRecord r = store.ReadItemRecord(node.offset).value_or(ItemRecord());
  // The record read at node.offset must give that same offset as its own; otherwise node points at
  // something else.
  if (r.own_offset() != node.offset || r.list_offset() <= 0) return report;
  std::vector<AttachmentRow> rows;
  if (r.is_category() || r.is_recycle_bin() || !ReadAttachmentRows(store, r, &rows)) return report;

  const std::string dir = util::IncludeBackslash(folder);
  const std::string temp = util::TempFolder();
  // The comparison ignores trailing separators, so "tmp" and "tmp/" count as the same folder.
  const bool into_temp = !temp.empty() && util::ExcludeTrailingSeparator(dir) ==
                                              util::ExcludeTrailingSeparator(temp);
  std::string data;
  // Outside the temporary folder, FolderExport does the writing and asks through prompter. An
  // unreadable attachment is passed as null, and Add returning false ends the export.
  if (!into_temp) {
    platform::FolderExport out(dir, prompter);
    for (const AttachmentRow& row : rows) {
      const bool readable = ReadAttachmentData(store, row.offset, &data);
      if (!out.Add(AttachmentFileName(row.name, row.extension), readable ? &data : nullptr)) break;
    }
    return out.report();
  }
  // Files written into the temporary folder are working copies: there are no prompts, and each
  // file is replaced atomically.
  for (const AttachmentRow& row : rows) {
    const std::string name = AttachmentFileName(row.name, row.extension);
    if (!ReadAttachmentData(store, row.offset, &data)) {
      report.failed.push_back(name);
      continue;
    }
    const std::string target = dir + name;
    const bool listed = temp_files && std::find(temp_files->begin(), temp_files->end(),
                                                target) != temp_files->end();
    int64_t on_disk = -1;
    // A listed file whose size on disk equals the data's length is taken as already written and is
    // left alone.
    if (listed && IsRegularFile(target, &on_disk) && on_disk == static_cast<int64_t>(data.size())) {
      continue;  // the working copy written earlier is still there
    }
    // The target is listed before the write, so a failed write still leaves it on the list.
    if (temp_files && !listed) temp_files->push_back(target);
    if (Status s = platform::ReplaceFileAtomically(target, data); s.ok()) {
      report.written.push_back(name);
    } else {
      report.failed.push_back(name);
      // Only the first failure's text is kept in report.error; later failures only add their
      // names.
      if (report.error.empty()) report.error = s.ToString();
    }
  }
  return report;
}

// ---- AttachmentList ----------------------------------------------------------

AttachmentList::AttachmentList(Store& store, platform::Prompter& prompter)
    : store_(store), prompter_(prompter) {}

AttachmentList::LoadResult AttachmentList::Load(int32_t item_offset) {
  // Earlier rows and unsaved changes are dropped, not written; call Write first to keep them.
  rows_.clear();
  changed_ = false;
  const ItemRecord r =
      item_offset > 0 ? store_.ReadItemRecord(item_offset).value_or(ItemRecord()) : ItemRecord();
  // owner_ is set even when nothing is loaded, so a later Add for the same item does not load it
  // again.
  owner_ = r.own_offset();
  // An item with a list but an empty names block counts as having nothing to load.
  if (owner_ <= 0 || r.list_size() <= 0 || r.names_size() == 0 || r.is_category()) {
    return LoadResult::kNothing;
  }
  if (!ReadAttachmentRows(store_, r, &rows_)) {
    prompter_.Error(kReadingDataError);
    return LoadResult::kReadError;
  }
  return LoadResult::kLoaded;
}

void AttachmentList::Forget() {
  rows_.clear();
  owner_ = 0;
  changed_ = false;
}

std::optional<AttachmentRecord> AttachmentList::Select(int index) {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return std::nullopt;
  // The record is read afresh from the store. The result is nullopt for an index out of range or
  // an unreadable record.
  return store_.ReadAttachmentRecord(rows_[index].offset);
}

std::vector<std::string> AttachmentList::Names() const {
  std::vector<std::string> names;
  names.reserve(rows_.size());
  for (const AttachmentRow& row : rows_) names.push_back(row.name);
  return names;
}

bool AttachmentList::NamesFit(const std::vector<std::string>& names) {
  // Both the count and the encoded names block must stay within the format's limits. The check
  // encodes the whole list.
  if (names.size() > kMaxAttachments) return false;
  std::string block;
  return storage::EncodeBlock(storage::StringListToBytes(names), &block) &&
         block.size() <= static_cast<size_t>(kMaxNamesBlockSize);
}

std::optional<ItemRecord> AttachmentList::OwnerRecord() {
  if (owner_ <= 0) return std::nullopt;
  // Read afresh: the note, the content or the title may have been written
  // since the rows were loaded, and only the list fields are the list's.
  std::optional<ItemRecord> r = store_.ReadItemRecord(owner_);
  // A record that gives a different own offset is not the owner, so the result is nullopt.
  if (r && r->own_offset() != owner_) r.reset();
  return r;
}

EditResult AttachmentList::Fail(Status cause) {
  prompter_.ReportFailure(database::kOperationFailure, cause);
  // The failure is reported first and then kept in failure_ for the caller.
  failure_ = std::move(cause);
  return EditResult::kFailed;
}

EditResult AttachmentList::Add(int32_t item_offset, const std::vector<std::string>& paths,
                               int* added) {
  if (added) *added = 0;
  const ItemRecord current =
      item_offset > 0 ? store_.ReadItemRecord(item_offset).value_or(ItemRecord()) : ItemRecord();
  // Adding is refused with a beep for a read-only list, an unreadable item, an item id of 0, a
  // category or the recycle bin.
  if (read_only_ || current.own_offset() <= 0 || current.item_id() == 0 ||
      current.is_category() || current.is_recycle_bin()) {
    prompter_.Beep();
    return EditResult::kRefused;
  }
  if (owner_ != current.own_offset()) {
    // Rows of another item are written into that item before this one's
    // list is taken up.
    if (Status s = Write(); !s.ok()) return Fail(s);
    Load(current.own_offset());
  }
  int count = 0;
  Status failed;
  std::string bytes;
  for (const std::string& path : paths) {
    int64_t file_size = 0;
    // Paths that are not regular files are skipped silently and are not counted.
    if (!IsRegularFile(path, &file_size)) continue;
    // The file is checked against the space left under INT32_MAX. With a database of 2,000,000,000
    // bytes, a file of 147,483,647 bytes or more stops the whole add.
    if (file_size >= kMaxDatabaseSize - store_.FileSize()) {
      // The database's 32-bit offsets cannot hold it.
      failed = Status::IoError("cannot write", store_.file_name(), EFBIG);
      break;
    }
    // A file that cannot be read is skipped like a missing one.
    if (!util::ReadFileToString(path, &bytes)) continue;
    AttachmentRow row;
    row.name = OneLine(AttachmentDisplayName(path));
    row.extension = AttachmentExtension(path);
    std::vector<std::string> names = Names();
    names.push_back(row.name);
    // The name is checked before anything is written to the store, so a full names list stops the
    // loop with nothing appended for that file.
    if (!NamesFit(names)) {
      prompter_.Error(Format(kNamesListFull, util::FileNameOf(path)));
      break;
    }
    AttachmentRecord a;
    int32_t at = 0;
    // The record's place is reserved first. Once its data block exists, the record is written
    // again at the same offset.
    if (failed = store_.AppendAttachment(&a, &at); !failed.ok()) break;
    // The limit applies to the encoded bytes, which are what the store holds.
    if (!storage::EncodeStream(&bytes) || bytes.size() > static_cast<size_t>(kMaxDatabaseSize)) {
      failed = Status::IoError("cannot write", store_.file_name(), EFBIG);
      break;
    }
    a.set_extension(row.extension);
    // This fits in int32_t, because bytes.size() was just checked against INT32_MAX.
    const int32_t size = static_cast<int32_t>(bytes.size());
    int32_t data_at = 0;
    if (failed = store_.Allocate(size, &data_at); !failed.ok()) break;
    if (failed = store_.WriteBlock(data_at, &bytes, false); !failed.ok()) break;
    a.set_data(data_at, size);
    if (failed = store_.WriteAttachment(&a, at); !failed.ok()) break;
    row.offset = at;
    row.size = size;
    row.created = a.created();
    row.modified = a.modified();
    rows_.push_back(std::move(row));
    ++count;
  }
  // Frees the buffer of the last file read, which can be as large as an attachment.
  bytes.clear();
  bytes.shrink_to_fit();
  if (count > 0) {
    changed_ = true;
    // The list is written whenever something was added, even when a later file failed, so the
    // stored attachments appear in it. Update folds Write's status into failed.
    failed.Update(Write());
  }
  if (added) *added = count;
  // A failure is reported even when some files were added; *added still tells how many.
  if (!failed.ok()) return Fail(failed);
  return count > 0 ? EditResult::kDone : EditResult::kNothing;
}

EditResult AttachmentList::Delete(int index) {
  if (read_only_ || index < 0 || index >= static_cast<int>(rows_.size())) {
    prompter_.Beep();
    return EditResult::kRefused;
  }
  // Any answer but Yes cancels the delete.
  if (prompter_.Ask(Format(kDeleteNamedQuestion, rows_[index].name)) != platform::Answer::kYes) {
    return EditResult::kNothing;
  }
  // Removing the last row goes through DeleteAllRows without a second question.
  if (rows_.size() == 1) return DeleteAllRows(false);
  // Only the in-memory list changes here; the store sees it at the next Write.
  rows_.erase(rows_.begin() + index);
  changed_ = true;
  return EditResult::kDone;
}

EditResult AttachmentList::DeleteAll() { return DeleteAllRows(true); }

EditResult AttachmentList::DeleteAllRows(bool ask) {
  if (read_only_) return EditResult::kNothing;
  std::optional<ItemRecord> r = OwnerRecord();
  if (!r || r->list_size() <= 0 || r->is_category() || r->is_recycle_bin()) {
    return EditResult::kNothing;
  }
  // The question is asked only for two or more rows.
  if (ask && rows_.size() >= 2 &&
      prompter_.Ask(kDeleteAllQuestion) != platform::Answer::kYes) {
    return EditResult::kNothing;
  }
  // The attachment records and their data stay behind as dead space until
  // the database is compacted.
  for (const AttachmentRow& row : rows_) {
    if (const std::optional<AttachmentRecord> a = store_.ReadAttachmentRecord(row.offset)) {
      store_.Release(a->data_offset(), a->data_size());
    }
  }
  r->set_list(0, 0);
  r->set_attachment_count(0);
  // The item is written with an empty list before the rows are cleared, so a failed write leaves
  // rows_ as it was.
  if (Status s = store_.WriteItem(&*r); !s.ok()) return Fail(s);
  rows_.clear();
  changed_ = true;
  // Write then also zeroes the names fields, because rows_ is now empty, and writes the item a
  // second time.
  if (Status s = Write(); !s.ok()) return Fail(s);
  return EditResult::kDone;
}

EditResult AttachmentList::Rename(int index, std::string_view name) {
  if (read_only_ || index < 0 || index >= static_cast<int>(rows_.size())) {
    prompter_.Beep();
    return EditResult::kRefused;
  }
  // The new name is made one line before comparing, so a name that differs only by line breaks in
  // place of blanks counts as unchanged.
  const std::string line = OneLine(name);
  if (line == rows_[index].name) return EditResult::kNothing;
  std::vector<std::string> names = Names();
  names[index] = line;
  if (!NamesFit(names)) {
    prompter_.Error(kNameTooLong);
    return EditResult::kRefused;
  }
  // This changes memory only, like Delete.
  rows_[index].name = line;
  changed_ = true;
  return EditResult::kDone;
}

Status AttachmentList::Write() {
  // Nothing is written when there are no changes, and a read-only list never writes.
  if (!changed_ || read_only_) return Status::Ok();
  std::optional<ItemRecord> r = OwnerRecord();
  if (!r) {
    return Status::Corruption("the item of the attachment list cannot be read in",
                              store_.file_name());
  }
  Status s;
  // An empty list zeroes all three fields, and no block is written.
  if (rows_.empty()) {
    r->set_list(0, 0);
    r->set_names(0, 0);
    r->set_attachment_count(0);
  } else {
    std::vector<int32_t> offsets;
    offsets.reserve(rows_.size());
    for (const AttachmentRow& row : rows_) offsets.push_back(row.offset);
    int32_t list_at = 0, list_size = 0;
    std::string names;
    // The offsets go to a freshly appended block and the names to a freshly allocated one. The
    // item points at them only after both are written.
    s = store_.AppendEncoded(storage::Int32ListToBytes(offsets), &list_at, &list_size);
    if (s.ok() && (!storage::EncodeBlock(storage::StringListToBytes(Names()), &names) ||
                   names.size() > static_cast<size_t>(kMaxNamesBlockSize))) {
      s = Status::Refused("the attachment names do not fit the format of", store_.file_name());
    }
    if (s.ok()) {
      const int32_t names_size = static_cast<int32_t>(names.size());
      int32_t names_at = 0;
      if (s = store_.Allocate(names_size, &names_at); s.ok()) {
        s = store_.WriteBlock(names_at, &names, false);
      }
      if (s.ok()) {
        r->set_list(list_at, list_size);
        r->set_names(names_at, static_cast<uint16_t>(names_size));
        r->set_attachment_count(static_cast<uint16_t>(rows_.size()));
      }
    }
  }
  if (s.ok()) s = store_.WriteItem(&*r);
  // changed_ stays set on failure, so the next Write tries again.
  if (s.ok()) changed_ = false;
  return s;
}

Status AttachmentList::SaveAs(int index, const std::string& path) {
  // An invalid index or an empty path is refused before anything is read.
  if (index < 0 || index >= static_cast<int>(rows_.size()) || path.empty()) {
    return Status::Refused("no attachment to save");
  }
  std::string data;
  if (!ReadAttachmentData(store_, rows_[index].offset, &data)) {
    return Status::Corruption("the attachment cannot be read in", store_.file_name());
  }
  return platform::ReplaceFileAtomically(path, data);
}

AttachmentView AttachmentList::View(
    int index, const std::string& program,
    const std::function<std::string(std::string_view, std::string_view)>& temp_file_name_for,
    TempFileList* temp_files, platform::Shell& shell) {
  AttachmentView view;
  if (index < 0 || index >= static_cast<int>(rows_.size())) return view;
  const AttachmentRow& row = rows_[index];
  // An unreadable attachment returns the view as it was default-constructed.
  if (!ReadAttachmentData(store_, row.offset, &view.data)) return view;
  // The viewer is chosen by the lowered extension, while the caption keeps the stored one.
  const std::string ext = util::ToLowerAscii(row.extension);
  view.caption = row.name + row.extension;

  if (ShowsInWebViewer(ext)) {
    // The file name comes from the caller's callback, given "_tmp" and the extension. No callback,
    // or an empty name, counts as a failed write.
    view.path = temp_file_name_for ? temp_file_name_for("_tmp", ext) : std::string();
    if (view.path.empty() || !platform::ReplaceFileAtomically(view.path, view.data).ok()) {
      view.kind = ViewKind::kWriteFailed;
      return view;
    }
    // Each path is listed once, even when the same attachment is viewed again.
    if (temp_files && std::find(temp_files->begin(), temp_files->end(), view.path) ==
                          temp_files->end()) {
      temp_files->push_back(view.path);
    }
    // view.data is kept alongside the written file.
    view.kind = ViewKind::kWebViewer;
    return view;
  }
  if (ShowsInPictureViewer(ext)) {
    // The picture viewer gets the bytes in view.data, and nothing is written to disk.
    view.kind = ViewKind::kPictureViewer;
    return view;
  }
  // An attachment without an extension never goes to a program.
  if (ext.empty() || !shell.HasAssociatedProgram(ext)) {
    view.kind = ViewKind::kNoProgram;
    view.data.clear();
    return view;
  }
  const std::string temp = util::TempFolder();
  if (temp.empty()) {
    view.kind = ViewKind::kWriteFailed;
    return view;
  }
  // The file is named after the attachment inside the temporary folder, so another attachment with
  // the same name replaces it. This path is not added to temp_files.
  view.path = temp + AttachmentFileName(row.name, row.extension);
  const bool written = platform::ReplaceFileAtomically(view.path, view.data).ok();
  // The bytes are dropped once they are on disk, because the program reads the file.
  view.data.clear();
  if (!written) {
    view.kind = ViewKind::kWriteFailed;
    return view;
  }
  // With no program given, the shell opens the file; otherwise the given program gets the path as
  // its only argument.
  if (program.empty()) {
    shell.Open(view.path);
  } else {
    shell.StartProgram(program, {view.path});
  }
  view.kind = ViewKind::kAssociatedProgram;
  return view;
}

}  // namespace core::window
