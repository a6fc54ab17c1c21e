// store.cc
//
// The store over one database file.

#include "core/storage/store.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <limits>

#include "core/platform/atomic_file.h"
#include "core/platform/file_faults.h"
#include "core/storage/block_codec.h"
#include "core/storage/ole_date.h"
#include "core/storage/payload.h"

namespace core::storage {

namespace {

// The largest file the format's signed 32-bit offsets can address, 2147483647 bytes; WriteAt,
// Allocate and the append paths check against it before any offset is cast to int32.
constexpr int64_t kMaxFileSize = std::numeric_limits<int32_t>::max();

std::string Lower(std::string s) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 0x7F, which a plain char
  // could pass in as negative values.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// An all-zero header image marks a store with no file; header_complete_ stays false until a header
// is read or written.
Store::Store() { header_.Clear(); }

Store::Store(const std::string& file_name, Mode mode) : Store() {
  Create(file_name, mode).IgnoreError();  // is_open() and header_complete() tell
}

// Closing writes any header image that differs from the disk before the file is released; a
// failure here cannot be reported and is dropped.
Store::~Store() { CloseFile().IgnoreError(); }

Status Store::TooLarge() const {
  // The format's 32-bit offsets cannot address it.
  return Status::IoError("cannot write", file_name_, EFBIG);
}

Status Store::Refuse(const char* why) const { return Status::Refused(why, file_name_); }

Status Store::Damaged(const char* what) const { return Status::Corruption(what, file_name_); }

// ---- Files -------------------------------------------------------------------

Status Store::Create(const std::string& file_name, Mode mode, const platform::FileMode& new_mode) {
  // Any file already open is closed, and its header synced, without checking the result, so Create
  // always starts from a clean state; OpenFile is the entry point that refuses instead.
  CloseFile().IgnoreError();  // the caller closes a store it cares about first
  file_name_ = file_name;
  tree_changed_ = false;
  const auto file_mode = mode == Mode::kCreate
                             ? platform::ExclusiveFile::Mode::kCreateOrTruncate
                             : platform::ExclusiveFile::Mode::kOpenExisting;
  // On failure the platform's reason is kept in open_error_ so callers can tell a missing file
  // from a locked or unreadable one; file_name_ still holds the failed name.
  if (Status s = file_.Open(file_name, file_mode, new_mode); !s.ok()) {
    open_error_ = file_.last_error();
    return s;
  }
  open_error_ = OpenError::kNone;
  // header_complete_ becomes true only if the fresh header reached the file, and header_on_disk_
  // mirrors that image, so a later SyncHeader skips an unchanged header.
  if (mode == Mode::kCreate) {
    // A new file is created and modified at the same moment: its header is
    // written as Reset made it.
    ResetHeader();
    Status s = WriteAt(0, header_.view());
    header_complete_ = s.ok();
    if (header_complete_) header_on_disk_ = header_;
    return s;
  }
  // An existing file shorter than 544 bytes stays open but is reported as damaged, with
  // header_complete_ false.
  return ReadHeader() ? Status::Ok() : Damaged("shorter than a database header:");
}

Status Store::OpenFile(const std::string& file_name) {
  // Unlike Create, this does not silently close a database that is already open.
  if (is_open()) return Refuse("a database is already open:");
  return Create(file_name, Mode::kOpen);
}

Status Store::CommitHeaderImage() {
  // The header publishes references into the file: the data they name goes
  // to disk first, then the header itself.
  Status s = file_.Sync();
  // Order matters: the first Sync puts every block and record the new header names on disk before
  // the header points at them, and the second makes the header durable before header_on_disk_
  // records it as written.
  if (s.ok()) s = WriteAt(0, header_.view());
  if (s.ok()) s = file_.Sync();
  if (s.ok()) header_on_disk_ = header_;
  return s;
}

Status Store::SyncHeader() {
  // A store whose header never fully existed on disk is not given one here; only WriteHeader can
  // complete it.
  if (!header_complete_) return Damaged("shorter than a database header:");
  // Comparing whole byte images means any pending change, including only the modified date, causes
  // a commit.
  if (header_ == header_on_disk_) return Status::Ok();
  // The image holds an item ID counter or block references the file does
  // not have yet: keep them, or IDs would be handed out twice.
  return CommitHeaderImage();
}

Status Store::Sync() { return file_.Sync(); }

Status Store::CloseFile() {
  Status s;
  // A file without a complete header gets nothing written on close, and the in-memory state is
  // cleared whether or not the sync succeeded.
  if (is_open() && header_complete_) s = SyncHeader();
  file_.Close();
  header_.Clear();
  header_on_disk_.Clear();
  header_complete_ = false;
  file_name_.clear();
  return s;
}

Status Store::WriteCopyTo(const std::string& path) {
  if (!is_open()) return Refuse("no database file is open");
  // The copy carries the header image either way; the database's own file
  // gets it at close when this write fails now.
  if (header_complete_) SyncHeader().IgnoreError();
  // The copy is never more open than the database, not even for a moment.
  platform::ExclusiveFile copy;
  Status s = copy.Open(path, platform::ExclusiveFile::Mode::kCreateOrTruncate,
                       platform::FileMode::Like(file_name_));
  if (!s.ok()) return s;
  const int64_t size = FileSize();
  // The file is copied in chunks of 1 MiB, so memory use does not grow with the database.
  std::string buffer(1 << 20, '\0');
  for (int64_t at = 0; s.ok() && at < size;) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(buffer.size(), size - at));
    const size_t got = file_.ReadAt(at, want, buffer.data());
    // A zero-byte read before the recorded size is reached means the file shrank or failed; errno
    // may be 0 then, so EIO stands in.
    if (got == 0) {
      s = Status::IoError("cannot read", file_name_, errno != 0 ? errno : EIO);
      break;
    }
    // The header image is what the file holds once the store closes.
    if (at == 0 && got >= static_cast<size_t>(kHeaderSize)) {
      std::copy(header_.data(), header_.data() + kHeaderSize, buffer.data());
    }
    s = copy.WriteAt(at, std::string_view(buffer.data(), got));
    at += static_cast<int64_t>(got);
  }
  if (s.ok()) s = copy.Sync();
  copy.Close();
  // A copy that failed anywhere, including the final sync, is deleted rather than left half
  // written.
  if (!s.ok()) platform::RemoveFile(path);
  return s;
}

Status Store::SaveCopyAs(const std::string& new_name) {
  // Writing to a side name and renaming means new_name is replaced only by a complete, synced
  // copy; if the rename fails the side file is removed.
  const std::string temp = new_name + ".qvtmp";
  Status s = WriteCopyTo(temp);
  if (!s.ok()) return s;
  s = platform::RenameDurably(temp, new_name);
  if (!s.ok()) platform::RemoveFile(temp);
  return s;
}

int64_t Store::FileSize() const { return file_.Size(); }

// ---- Header ------------------------------------------------------------------

void Store::ResetHeader() { header_.Reset(NowOleDate()); }

bool Store::ReadHeader() {
  std::string bytes;
  // A short file leaves the header all zero and marked incomplete; in both cases header_on_disk_
  // becomes the same image, so nothing counts as pending.
  header_complete_ = file_.ReadExactly(0, kHeaderSize, &bytes);
  if (!header_complete_) {
    header_.Clear();
  } else {
    std::copy(bytes.begin(), bytes.end(), header_.data());
  }
  header_on_disk_ = header_;
  return header_complete_;
}

Status Store::WriteHeader() {
  // The modified date is stamped on every explicit header write; success also marks the header
  // complete, which is the only way a store opened on a short file gets one.
  header_.set_modified(NowOleDate());
  Status s = CommitHeaderImage();
  if (s.ok()) header_complete_ = true;
  return s;
}

Status Store::StoreOwnPath() { return StorePath(file_name_); }

Status Store::StorePath(const std::string& path) {
  int32_t offset, size;
  // The path is appended as a new encoded block and the header then names it; any earlier stored
  // path block is not reused.
  Status s = AppendEncoded(path, &offset, &size);
  if (!s.ok()) return s;
  header_.set_stored_path(offset, size);
  return WriteHeader();
}

std::string Store::ReadDatabaseID() {
  // A database without an ID block yields an empty string.
  if (header_.database_id_offset() <= 0) return {};
  return ReadText(header_.database_id_offset(), header_.database_id_size());
}

std::string Store::ReadText(int64_t offset, int64_t size) {
  std::string text;
  if (offset <= 0) return text;
  // A missing, out-of-range or undecodable block all come back as an empty string, so callers
  // cannot tell an empty text from an unreadable one.
  if (!ReadBlock(offset, size, true, &text)) text.clear();
  return text;
}

// ---- Blocks ------------------------------------------------------------------

bool Store::BlockInFile(int64_t offset, int64_t size) const {
  // Written as size <= FileSize() - offset rather than offset + size <= FileSize() so a huge size
  // cannot overflow; e.g. offset 900 and size 200 in a 1000-byte file fail because 200 > 100.
  return offset >= 0 && size >= 0 && offset <= FileSize() && size <= FileSize() - offset;
}

bool Store::ReadBlock(int64_t offset, int64_t size, bool decode, std::string* stream) {
  stream->clear();
  // The range is checked before reading, so a damaged reference never asks the file for bytes it
  // does not have.
  if (!is_open() || !BlockInFile(offset, size)) return false;
  if (!file_.ReadExactly(offset, static_cast<size_t>(size), stream)) return false;
  // On decode failure the output is cleared so callers never see half-decoded bytes.
  if (decode && !DecodeStream(stream)) {
    stream->clear();
    return false;
  }
  return true;
}

Status Store::WriteAt(int64_t offset, std::string_view bytes) {
  // A negative offset means append at the current end of the file.
  if (offset < 0) offset = FileSize();
  // Both terms are checked separately to avoid overflow: writing 20 bytes at 2147483637 fails
  // because 20 > 2147483647 - 2147483637 = 10.
  if (offset > kMaxFileSize || static_cast<int64_t>(bytes.size()) > kMaxFileSize - offset) {
    return TooLarge();
  }
  return file_.WriteAt(offset, bytes);
}

Status Store::WriteRecordImage(int64_t offset, std::string_view bytes) {
  // A record or block is never written over the header.
  if (offset < kHeaderSize) return Refuse("a record may not overwrite the header of");
  return WriteAt(offset, bytes);
}

Status Store::WriteBlock(int64_t offset, std::string* stream, bool encode) {
  if (encode && !EncodeStream(stream)) return Refuse("cannot encode a block for");
  // An offset of 0 or below means no block yet, so the block is appended at the end of the file.
  if (offset <= 0) offset = FileSize();
  Status s = WriteRecordImage(offset, *stream);
  // Only the in-memory header is stamped; it reaches disk at the next WriteHeader or SyncHeader.
  if (s.ok()) header_.set_modified(NowOleDate());
  return s;
}

Status Store::AppendEncoded(std::string_view payload, int32_t* offset, int32_t* size) {
  std::string block;
  if (!EncodeBlock(payload, &block)) return Refuse("cannot encode a block for");
  // The block's offset is the file size before the write; the casts below are within int32 because
  // WriteAt refused anything past kMaxFileSize.
  const int64_t at = FileSize();
  Status s = WriteBlock(at, &block, false);
  if (!s.ok()) return s;
  *offset = static_cast<int32_t>(at);
  *size = static_cast<int32_t>(block.size());
  return s;
}

Status Store::Allocate(int32_t size, int32_t* offset) {
  const int64_t end = FileSize();
  // Free entries come only from other writers or damage: one is used only
  // when it lies inside the file and the installed validator (which knows
  // what the database references) accepts the whole entry. Of those, the
  // best fit is used, the lower index winning on equal sizes; the validator
  // is asked only about an entry that would fit better than the best so far.
  int best = -1;
  // Without an installed validator no free entry is ever used and every allocation appends at the
  // end of the file.
  if (free_area_validator_ && size >= 0) {
    for (int i = 0; i < kFreeTableEntries; ++i) {
      const int64_t at = header_.free_offset(i), entry = header_.free_size(i);
      // An entry is skipped when too small, overlapping the header, or reaching past the end of
      // the file; end - at is compared so the sum cannot overflow.
      if (entry < size || at < kHeaderSize || entry > end - at) continue;
      if (best >= 0 && entry >= header_.free_size(best)) continue;
      if (free_area_validator_(header_.free_offset(i), header_.free_size(i))) best = i;
    }
  }
  if (best < 0) {
    *offset = static_cast<int32_t>(std::min<int64_t>(end, kMaxFileSize));
    return Status::Ok();
  }
  *offset = header_.free_offset(best);
  const int32_t remainder = header_.free_size(best) - size;
  // The unused tail stays in the table only if it is larger than an item record: taking 300 from a
  // 500-byte entry leaves 200 bytes at offset + 300, while taking 400 leaves 100 and empties the
  // entry.
  if (remainder > kItemRecordSize) {
    header_.set_free(best, *offset + size, remainder);  // within the file: no overflow
  } else {
    header_.set_free(best, -1, -1);
  }
  // Using or shrinking an entry changes the free table, so the header is committed before the
  // caller writes into the area.
  return WriteHeader();
}

// ---- Item records ------------------------------------------------------------

namespace {

// The item ID counter is the last ID handed out: the next one is free while
// the counter is neither at the int32 maximum nor negative (damage), so IDs
// never wrap to values at or below 0, which name the categories root.
bool NextItemIdAvailable(const Header& header) {
  const int32_t counter = header.item_id_counter();
  // For example, a counter of 2147483647 or -1 refuses the next ID, while 41 allows ID 42.
  return counter >= 0 && counter < std::numeric_limits<int32_t>::max();
}

}  // namespace

ItemRecord Store::NewItemRecord() {
  ItemRecord record;
  record.Reset(NowOleDate());
  return record;
}

std::optional<ItemRecord> Store::ReadItemRecord(int64_t offset) {
  std::string bytes;
  // Offset 0 and below name no record; the bytes are copied as they are, and own_offset is not
  // compared with where they were read.
  if (!is_open() || offset <= 0 || !file_.ReadExactly(offset, kItemRecordSize, &bytes)) {
    return std::nullopt;
  }
  ItemRecord record;
  std::copy(bytes.begin(), bytes.end(), record.data());
  return record;
}

Status Store::WriteItemImage(ItemRecord* record, bool check_date) {
  // A zero own offset means the record has no place yet, so it is put at the end of the file.
  if (check_date && !CreatedDateValid(*record)) return Damaged("a record with a damaged date in");
  record->set_modified(NowOleDate());
  if (record->own_offset() == 0) {
    const int64_t end = FileSize();
    if (end > kMaxFileSize) return TooLarge();
    record->set_own_offset(static_cast<int32_t>(end));
  }
  return WriteRecordImage(record->own_offset(), record->view());
}

Status Store::WriteItem(ItemRecord* record) { return WriteItemImage(record, true); }

Status Store::SaveItem(ItemRecord* record) {
  // A record with a damaged created date is replaced wholesale by a fresh one at the same offset,
  // which drops all of its block references; only then is it written without the date check.
  if (!CreatedDateValid(*record)) {
    const int32_t own = record->own_offset();
    *record = NewItemRecord();
    record->set_own_offset(own);
  }
  return WriteItemImage(record, false);
}

Status Store::AppendItem(ItemRecord* record) {
  const int64_t end = FileSize();
  // The 120-byte record must end within the 32-bit range, so the end offset is checked against the
  // maximum less one record size.
  if (end > kMaxFileSize - kItemRecordSize) return TooLarge();
  if (!NextItemIdAvailable(header_)) return Refuse("no item ID left in");
  *record = NewItemRecord();
  // The counter holds the last ID handed out, so it is raised first and its new value becomes the
  // ID: a counter of 41 gives ID 42 and leaves 42. The raised counter is saved with the header
  // later.
  header_.set_item_id_counter(header_.item_id_counter() + 1);
  record->set_own_offset(static_cast<int32_t>(end));
  record->set_item_id(header_.item_id_counter());
  // A new record's modified date equals its created date.
  record->set_modified(record->created());
  Status s = WriteRecordImage(end, record->view());
  if (!s.ok()) return s;
  header_.set_modified(NowOleDate());
  // The new record is in no tree block yet; WriteTreeBlocks clears this flag once the offsets
  // block is written again.
  tree_changed_ = true;
  return s;
}

Status Store::AppendItemWithContent(std::string_view content, std::string_view extension,
                                    ItemRecord* record) {
  std::string block;
  if (!EncodeBlock(content, &block)) return Refuse("cannot encode a block for");
  const int64_t end = FileSize();
  if (end > kMaxFileSize - kItemRecordSize) return TooLarge();
  if (!NextItemIdAvailable(header_)) return Refuse("no item ID left in");
  ItemRecord& r = *record;
  r = NewItemRecord();
  header_.set_item_id_counter(header_.item_id_counter() + 1);
  r.set_own_offset(static_cast<int32_t>(end));
  r.set_item_id(header_.item_id_counter());
  r.set_extension(extension.substr(0, kMaxExtensionLength));
  // The record and its content go out in one write, the content right after the record: with the
  // file end at 10000, the record sits at 10000 and the content at 10120.
  r.set_content(static_cast<int32_t>(end + kItemRecordSize), static_cast<int32_t>(block.size()));
  std::string bytes(r.view());
  bytes += block;
  Status s = WriteRecordImage(end, bytes);
  if (!s.ok()) return s;
  header_.set_modified(NowOleDate());
  tree_changed_ = true;
  // The second write rewrites the record at its own offset with a fresh modified date.
  return WriteItem(record);
}

bool Store::ReadContent(const ItemRecord& record, std::string* stream, bool decode) {
  return ReadBlock(record.content_offset(), record.content_size(), decode, stream);
}

Status Store::WriteContent(ItemRecord* record, std::string_view content) {
  ItemRecord& r = *record;
  r.set_modified(NowOleDate());
  if (content.empty()) {
    r.set_content(0, 0);
    return WriteItem(record);
  }
  std::string block;
  if (!EncodeBlock(content, &block)) return Refuse("cannot encode a block for");
  const int32_t encoded = static_cast<int32_t>(block.size());
  int32_t offset = r.content_offset();
  // The old area is reused whenever the new block fits in it; when smaller, the record's size
  // shrinks to the new length. Otherwise the old area goes to Release and a new one comes from
  // Allocate.
  if (encoded > r.content_size() || offset < kHeaderSize) {
    Release(offset, r.content_size());
    if (Status s = Allocate(encoded, &offset); !s.ok()) return s;
  }
  if (Status s = WriteBlock(offset, &block, false); !s.ok()) return s;
  r.set_content(offset, encoded);
  return WriteItem(record);
}

Status Store::WriteBrief(ItemRecord* record, std::string_view brief) {
  ItemRecord& r = *record;
  if (brief.empty()) {
    r.set_brief(0, 0);
    return WriteItem(record);
  }
  std::string block;
  if (!EncodeBlock(brief, &block)) return Refuse("cannot encode a block for");
  // The record's brief size is a 16-bit field, so an encoded brief over 65535 bytes cannot be
  // referenced.
  if (block.size() > 0xffff) {  // does not fit the 16-bit size field
    return Refuse("the note is too large for the format of");
  }
  const int32_t encoded = static_cast<int32_t>(block.size());
  int32_t offset = r.brief_offset();
  if (encoded > r.brief_size() || offset < kHeaderSize) {
    Release(offset, r.brief_size());
    if (Status s = Allocate(encoded, &offset); !s.ok()) return s;
  }
  if (Status s = WriteBlock(offset, &block, false); !s.ok()) return s;
  r.set_brief(offset, static_cast<uint16_t>(encoded));
  return WriteItem(record);
}

Status Store::SaveContent(ItemRecord* record, std::string_view content) {
  if (content.empty()) {
    record->set_content(0, 0);
    return SaveItem(record);
  }
  std::string block;
  if (!EncodeBlock(content, &block)) return Refuse("cannot encode a block for");
  const int32_t encoded = static_cast<int32_t>(block.size());
  int64_t offset = record->content_offset();
  // Unlike WriteContent, the old area is reused only for a block of exactly the same encoded size,
  // and any other size appends at the end without Release or Allocate touching the free table.
  if (encoded != record->content_size() || offset < kHeaderSize) offset = FileSize();
  if (Status s = WriteBlock(offset, &block, false); !s.ok()) return s;
  record->set_content(static_cast<int32_t>(offset), encoded);
  return SaveItem(record);
}

Status Store::WriteExtractedText(ItemRecord* record, std::string_view text) {
  if (text.empty()) {
    record->set_aux_offset(0);
    record->set_extracted_text_size(0);
    return WriteItem(record);
  }
  std::string block;
  if (!EncodeBlock(text, &block)) return Refuse("cannot encode a block for");
  const int32_t encoded = static_cast<int32_t>(block.size());
  int64_t offset = record->aux_offset();
  // The same exact-size rule as SaveContent applies: the extracted text block stays in place only
  // when its encoded length equals the recorded extracted text size.
  if (encoded != record->extracted_text_size() || offset < kHeaderSize) offset = FileSize();
  if (Status s = WriteBlock(offset, &block, false); !s.ok()) return s;
  record->set_aux_offset(static_cast<int32_t>(offset));
  record->set_extracted_text_size(encoded);
  return WriteItem(record);
}

// ---- Attachment records ------------------------------------------------------

AttachmentRecord Store::NewAttachmentRecord() {
  AttachmentRecord record;
  record.Reset(NowOleDate());
  return record;
}

std::optional<AttachmentRecord> Store::ReadAttachmentRecord(int64_t offset) {
  std::string bytes;
  if (!is_open() || offset <= 0 ||
      !file_.ReadExactly(offset, kAttachmentRecordSize, &bytes)) {
    return std::nullopt;
  }
  AttachmentRecord record;
  std::copy(bytes.begin(), bytes.end(), record.data());
  return record;
}

Status Store::WriteAttachment(AttachmentRecord* record, int64_t offset) {
  // Attachment writes always check the created date; there is no unchecked variant as there is for
  // item records.
  if (!CreatedDateValid(*record)) return Damaged("a record with a damaged date in");
  record->set_modified(NowOleDate());
  return WriteRecordImage(offset, record->view());
}

Status Store::AppendAttachment(AttachmentRecord* record, int32_t* offset) {
  *record = NewAttachmentRecord();
  const int64_t end = FileSize();
  // The record may start at kMaxFileSize at most; WriteAt then refuses it unless its 48 bytes
  // still fit.
  if (end > kMaxFileSize) return TooLarge();
  Status s = WriteRecordImage(end, record->view());
  if (s.ok()) *offset = static_cast<int32_t>(end);
  return s;
}

// ---- Tree blocks -------------------------------------------------------------

Status Store::WriteTreeBlocks(std::string_view offsets, const std::string* text,
                              const std::string* ids) {
  struct Part {
    Header::Block which;
    std::string_view payload;
  };
  // The offsets block is always written; the text and ID blocks only when the caller passes them.
  std::vector<Part> parts{{Header::kTreeOffsets, offsets}};
  if (text) parts.push_back({Header::kTreeText, *text});
  if (ids) parts.push_back({Header::kTreeIds, *ids});
  // Every part is tried, so what can be written is; the first failure is
  // the result.
  Status result;
  for (const Part& part : parts) {
    std::string block;
    if (!EncodeBlock(part.payload, &block)) {
      result.Update(Refuse("cannot encode a block for"));
      continue;
    }
    int64_t at = header_.block_offset(part.which);
    // A block stays in place only if its new encoded size equals the size the header records; any
    // other size, or no block yet, appends at the end.
    if (static_cast<int64_t>(block.size()) != header_.block_size(part.which) || at < kHeaderSize) {
      at = FileSize();
    }
    if (Status s = WriteBlock(at, &block, false); !s.ok()) {
      result.Update(s);
      continue;
    }
    header_.set_block(part.which, static_cast<int32_t>(at), static_cast<int32_t>(block.size()));
    // Only writing the offsets block counts as the tree being saved.
    if (part.which == Header::kTreeOffsets) tree_changed_ = false;
  }
  // The header is written even after a failed part, so the parts that did succeed are published; a
  // failed part keeps its old reference.
  Status s = WriteHeader();
  result.Update(s);
  return result;
}

bool Store::ReadTreeBlocks(std::string* offsets, std::string* text, std::string* ids) {
  bool ok = ReadBlock(header_.block_offset(Header::kTreeOffsets),
                      header_.block_size(Header::kTreeOffsets), true, offsets);
  if (text) {
    // The read comes before && ok, so every requested block is read even after an earlier failure.
    ok = ReadBlock(header_.block_offset(Header::kTreeText),
                   header_.block_size(Header::kTreeText), true, text) && ok;
  }
  if (ids) {
    ok = ReadBlock(header_.block_offset(Header::kTreeIds), header_.block_size(Header::kTreeIds),
                   true, ids) && ok;
  }
  return ok;
}

// ---- Copying between stores --------------------------------------------------

Status Store::CopyRawBlock(Store& source, int64_t offset, int64_t size, int32_t* at) {
  *at = 0;
  std::string raw;
  // A zero or negative offset or size means the source has no such block; this is not counted as a
  // loss.
  if (offset <= 0 || size <= 0) return Status::Ok();  // no block
  if (!source.ReadBlock(offset, size, false, &raw)) {
    // An unreadable block is counted and reported with *at left 0, so callers drop the reference
    // rather than fail the whole copy.
    ++copy_losses_;
    return Status::Ok();
  }
  if (verify_copies_) {
    std::string payload;
    // The decode only checks the block; the raw bytes, not the decoded payload, are what gets
    // written.
    if (!DecodeBlock(raw, &payload)) {
      ++copy_losses_;
      return Status::Ok();
    }
  }
  const int64_t end = FileSize();
  Status s = WriteBlock(end, &raw, false);
  if (s.ok()) *at = static_cast<int32_t>(end);
  return s;
}

Status Store::CopyItemFrom(Store& source, const ItemRecord& item, bool as_new, ItemRecord* copy) {
  const ItemRecord& s = item;
  ItemRecord& r = *copy;
  // The copy starts as the source's bytes, so every block reference below still names the source
  // file until it is replaced.
  r = s;
  const double now = NowOleDate();
  // The recycle bin is copied without its list or content and with new dates.
  if (s.is_recycle_bin()) {
    r.set_list(0, 0);
    r.set_content(0, 0);
    r.set_created(now);
    r.set_modified(now);
  }
  // A record with a damaged created date would not be written; give it today.
  if (!DateValid(r.created())) r.set_created(now);
  const int64_t end = FileSize();
  if (end > kMaxFileSize - kItemRecordSize) return TooLarge();
  if (as_new && !NextItemIdAvailable(header_)) {
    return Refuse("no item ID left in");
  }
  r.set_own_offset(static_cast<int32_t>(end));
  if (!s.is_recycle_bin()) r.set_modified(now);
  if (as_new) r.set_related_ids(0, 0);
  // Writing the record first reserves its 120 bytes at the end of the file, so the blocks copied
  // below are appended after it instead of over it.
  if (Status st = WriteItem(copy); !st.ok()) return st;
  if (as_new) {
    // A new copy receives its ID only after the first write; it reaches the file with the final
    // WriteItem.
    header_.set_item_id_counter(header_.item_id_counter() + 1);
    r.set_item_id(header_.item_id_counter());
    r.set_related_ids(0, 0);
    r.set_related_tree(0, 0);
  }
  // A block that cannot be read from the source is dropped, never pointed at
  // bytes of this file that belong to something else.
  int32_t at = 0;
  if (s.password_size() > 0) {
    if (Status st = CopyRawBlock(source, s.password_offset(), s.password_size(), &at); !st.ok()) {
      return st;
    }
    r.set_password(at, at ? s.password_size() : 0);
  }
  if (s.content_offset() > 0 && !s.is_recycle_bin()) {
    if (Status st = CopyRawBlock(source, s.content_offset(), s.content_size(), &at); !st.ok()) {
      return st;
    }
    r.set_content(at, at ? s.content_size() : 0);
  } else {
    // No content: no block. A zero-size block at an offset decodes to nothing
    // and would read as damage.
    r.set_content(0, 0);
  }
  // A category copied as itself keeps its own list raw and returns here, so the steps below are
  // not run for such a record.
  if (s.is_category() && !as_new) {
    if (Status st = CopyRawBlock(source, s.list_offset(), s.list_size(), &at); !st.ok()) return st;
    r.set_list(at, at ? s.list_size() : 0);
    return WriteItem(copy);
  }
  // The related ID list and related tree travel together: if the tree block cannot be copied, both
  // references are cleared.
  if (!as_new && s.related_ids_size() > 0) {
    int32_t ids_at = 0, tree_at = 0;
    Status st = CopyRawBlock(source, s.related_ids_offset(), s.related_ids_size(), &ids_at);
    if (st.ok()) st = CopyRawBlock(source, s.related_tree_offset(), s.related_tree_size(), &tree_at);
    if (!st.ok()) return st;
    r.set_related_ids(ids_at, ids_at ? s.related_ids_size() : 0);
    if (tree_at) {
      r.set_related_tree(tree_at, s.related_tree_size());
    } else {
      r.set_related_ids(0, 0);
      r.set_related_tree(0, 0);
    }
  }
  if (s.brief_size() > 0) {
    if (Status st = CopyRawBlock(source, s.brief_offset(), s.brief_size(), &at); !st.ok()) {
      return st;
    }
    r.set_brief(at, at ? s.brief_size() : 0);
  }
  const std::string ext = Lower(s.extension());
  // The lower-cased extension must occur within ".docx", which takes both ".doc" and ".docx"; for
  // these, the aux field holds the extracted text offset rather than a caret position.
  if (!ext.empty() && std::string_view(".docx").find(ext) != std::string_view::npos &&
      s.aux_offset() > 0) {
    if (Status st = CopyRawBlock(source, s.aux_offset(), s.extracted_text_size(), &at); !st.ok()) {
      return st;
    }
    r.set_aux_offset(at);
    // When the extracted text is lost, the size is cleared so it does not describe a block at
    // offset 0.
    if (!at) r.set_extracted_text_size(0);
  }
  if (Status st = CopyAttachmentsFrom(source, s, copy); !st.ok()) return st;
  return WriteItem(copy);
}

Status Store::CopyAttachmentsFrom(Store& source, const ItemRecord& item, ItemRecord* copy) {
  const ItemRecord& s = item;
  ItemRecord& r = *copy;
  auto none = [&r] {
    r.set_list(0, 0);
    r.set_names(0, 0);
    return Status::Ok();
  };
  // Items with ID 0, categories, the recycle bin and items with an empty list get no attachment
  // list and no names in the copy.
  if (s.item_id() == 0 || s.is_category() || s.is_recycle_bin() || s.list_size() < 1) {
    return none();
  }
  std::string list;
  if (!source.ReadBlock(s.list_offset(), s.list_size(), true, &list)) {
    ++copy_losses_;
    return none();
  }
  // The decoded list holds the source offsets of the attachment records; each entry is replaced in
  // place by the copy's offset.
  std::vector<int32_t> ids = BytesToInt32List(list);
  {
    int32_t at = 0;
    if (Status st = CopyRawBlock(source, s.names_offset(), s.names_size(), &at); !st.ok()) {
      return st;
    }
    r.set_names(at, at ? s.names_size() : 0);
  }
  const double now = NowOleDate();
  for (int32_t& id : ids) {
    std::optional<AttachmentRecord> read = source.ReadAttachmentRecord(id);
    // The default record is all zero, so its data reference is empty and the date check below
    // gives it today's date if zero is not a valid date.
    if (!read) ++copy_losses_;  // the record is not in the file: an empty one stands in
    AttachmentRecord a = read.value_or(AttachmentRecord());
    const AttachmentRecord sa = a;
    if (!DateValid(a.created())) a.set_created(now);
    const int64_t at = FileSize();
    if (at > kMaxFileSize) return TooLarge();
    // The first write reserves the 48-byte record at the end so its data block lands after it; the
    // second write below adds the data reference.
    if (Status st = WriteAttachment(&a, at); !st.ok()) return st;
    id = static_cast<int32_t>(at);
    int32_t data_at = 0;
    if (Status st = CopyRawBlock(source, sa.data_offset(), sa.data_size(), &data_at); !st.ok()) {
      return st;
    }
    a.set_data(data_at, data_at ? sa.data_size() : 0);
    if (Status st = WriteAttachment(&a, at); !st.ok()) return st;
  }
  int32_t list_at, list_size;
  // The new list of copied record offsets is appended last, after all records and data.
  if (Status st = AppendEncoded(Int32ListToBytes(ids), &list_at, &list_size); !st.ok()) return st;
  r.set_list(list_at, list_size);
  return Status::Ok();  // the caller writes the record
}

}  // namespace core::storage
