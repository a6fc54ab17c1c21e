// store.h
//
// The store: the only code that reads or writes a database file. It owns the
// open file (held without sharing: an exclusive lock for as long as it is
// open) and the 544-byte header image. Item and attachment records are the
// callers': each reads the records it needs into its own ItemRecord or
// AttachmentRecord and hands them back to be written, so no record passes
// from one component to the next through the store. Records and blocks are
// appended at the end of the file; every reference is an absolute 32-bit
// file offset (and, for blocks, the encoded size). See records.h for the
// byte layout and block_codec.h for the block encoding.
//
// The header image is authoritative between header writes. Appending
// records and writing blocks change only the image; the file's header is
// brought up to date by WriteHeader, WriteTreeBlocks, StoreOwnPath, an
// Allocate that took a free entry, SaveCopyAs and, whenever the image
// differs from the file, CloseFile. So an item ID handed out is never handed
// out again, even when the tree lives outside the file.
//
// Every write returns a Status that names the file and the system error
// (or the limit of the format) that stopped it; reads return what they
// read, or false / nullopt / empty text when it is not in the file. Every
// offset and size read from the file is checked against the file's length
// before it is used. Writes never touch the header's bytes except through
// the header writes, and never grow the file beyond 2 GiB (32-bit offsets).
//
// Thread safety: a store is used from one thread at a time.

#ifndef QV_CORE_STORAGE_STORE_H_
#define QV_CORE_STORAGE_STORE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/messages.h"
#include "core/base/status.h"
#include "core/platform/exclusive_file.h"
#include "core/storage/ole_date.h"
#include "core/storage/records.h"

namespace core::storage {

using core::kReadingDataError;

// The date check of a record read from a file: a record whose created date
// fails it is damaged (it is not written back as it is; see Store::WriteItem).
inline bool CreatedDateValid(const ItemRecord& record) { return DateValid(record.created()); }
inline bool CreatedDateValid(const AttachmentRecord& record) {
  return DateValid(record.created());
}

class Store {
 public:
  // Stored values of the original mode numbers.
  enum class Mode { kOpen = 2, kCreate = -1 };
  using OpenError = platform::ExclusiveFile::OpenError;

  Store();
  // Same as default construction followed by Create(file_name, mode).
  Store(const std::string& file_name, Mode mode);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // ---- Files ---------------------------------------------------------------

  // kOpen opens an existing file and reads its header; kCreate creates or
  // truncates the file and writes a new header (the file is then exactly
  // 544 bytes). A file created gets new_mode's permissions (a file that
  // belongs to another database is created like it). Ok when the file is
  // open with a complete header; a file shorter than a header stays open
  // (header_complete() false) and gives Corruption.
  Status Create(const std::string& file_name, Mode mode,
                const platform::FileMode& new_mode = platform::FileMode());
  // Opens file_name when no file is open, as Create(kOpen).
  Status OpenFile(const std::string& file_name);
  // Writes the header image when it differs from the file, then closes the
  // file, resets the header image and forgets the file name. The file is
  // closed even when that write fails; the Status says so.
  Status CloseFile();
  // Copies the database to new_name (an existing file is replaced, through a
  // temporary file and rename). The store stays open on its own file; a
  // failure leaves new_name as it was.
  Status SaveCopyAs(const std::string& new_name);
  // Writes a byte copy of the database, with the header image, to path (a
  // new file, or one replaced in place) and makes it durable; the copy has
  // the database's permissions. No rename: callers that finish the copy
  // first (a new identity) rename it themselves. A failed copy is removed.
  Status WriteCopyTo(const std::string& path);
  // Makes everything written so far durable (fsync).
  Status Sync();

  bool is_open() const { return file_.is_open(); }
  // Why the last open failed (missing file, held by another holder, ...).
  OpenError open_error() const { return open_error_; }
  // False when the open file is shorter than a header.
  bool header_complete() const { return header_complete_; }
  const std::string& file_name() const { return file_name_; }
  // The file's length: where the next appended data starts.
  int64_t FileSize() const;

  // ---- Header --------------------------------------------------------------

  Header& header() { return header_; }
  const Header& header() const { return header_; }
  void ResetHeader();
  // Reads the header image from the file; false when the file is shorter.
  bool ReadHeader();
  // Sets modified to now and writes the 544 bytes at offset 0. The data the
  // header points at is synced before the header is written, and the header
  // after it, so a header never names bytes that a power cut can lose.
  Status WriteHeader();
  // Writes the header image, as it is (with the same syncs), when it differs
  // from the file.
  Status SyncHeader();
  // Appends the file name as a text block and records it in the header.
  Status StoreOwnPath();
  // The same for another path (a copy that is finished before its rename).
  Status StorePath(const std::string& path);
  // The Database ID text; empty when there is none.
  std::string ReadDatabaseID();
  // Decodes a text block; empty when offset <= 0 or it does not decode.
  std::string ReadText(int64_t offset, int64_t size);

  // ---- Blocks --------------------------------------------------------------

  // Reads exactly size bytes at offset into *stream and, with decode,
  // decodes them. False (and *stream empty) when the bytes are not all in
  // the file or do not decode.
  bool ReadBlock(int64_t offset, int64_t size, bool decode, std::string* stream);
  // With encode, encodes *stream in place first. Writes *stream at offset,
  // or appends it when offset <= 0. Sets the header image's modified time.
  Status WriteBlock(int64_t offset, std::string* stream, bool encode);
  // Encodes payload and appends it; *offset and *size describe the new
  // block. Nothing is changed on failure.
  Status AppendEncoded(std::string_view payload, int32_t* offset, int32_t* size);
  // *offset receives where a block of size bytes is to be written: the best
  // fitting free table entry that lies inside the file and that the free
  // area validator accepts, else the end of the file. Without a validator
  // the free table is never used and every allocation appends. Taking a
  // free entry writes the header; a failure of that write is returned (the
  // offset is still set, and the entry stays taken in the image).
  Status Allocate(int32_t size, int32_t* offset);
  // validator(offset, size) says whether a free table entry covers no data
  // the database references (see ReferencedAreas in database_check.h).
  void set_free_area_validator(std::function<bool(int32_t offset, int32_t size)> validator) {
    free_area_validator_ = std::move(validator);
  }
  // Freed areas are not recorded; they stay dead space until compaction.
  void Release(int32_t offset, int32_t size) {}

  // ---- Item records --------------------------------------------------------

  // A record with all fields 0 except extension ".rtf" and both dates now.
  static ItemRecord NewItemRecord();
  // The record at offset; nullopt when offset does not name 120 bytes of
  // the file. The record may still be damaged: see CreatedDateValid.
  std::optional<ItemRecord> ReadItemRecord(int64_t offset);
  // Writes *record at its own offset (appending when that is 0, which sets
  // it), after setting modified to now. A record whose created date fails
  // the date check is damaged and refused (Refused, nothing written).
  Status WriteItem(ItemRecord* record);
  // As WriteItem without the date check: a record whose created date is
  // invalid is reset first, keeping its own offset, so the header is never
  // overwritten and the node keeps its record.
  Status SaveItem(ItemRecord* record);
  // Appends a fresh record with the next item ID into *record (its offset
  // is record->own_offset()). Refused when the item ID counter or the 2 GiB
  // limit is exhausted.
  Status AppendItem(ItemRecord* record);
  // As AppendItem, with content encoded right after the record and the
  // first 8 characters of extension.
  Status AppendItemWithContent(std::string_view content, std::string_view extension,
                               ItemRecord* record);
  // Reads (and with decode, decodes) the record's content block.
  bool ReadContent(const ItemRecord& record, std::string* stream, bool decode);
  // Stores new content for *record: empty content clears the reference;
  // content that encodes to no more than the stored size is written in
  // place; larger content goes where Allocate says. Then writes the record
  // (WriteItem).
  Status WriteContent(ItemRecord* record, std::string_view content);
  // Stores new content in place only when the encoded size equals the
  // stored size, otherwise appended; then saves the record (SaveItem).
  Status SaveContent(ItemRecord* record, std::string_view content);
  // The rules of WriteContent for the record's brief. A brief whose encoded
  // block exceeds 65,535 bytes does not fit the format's size field and is
  // refused: Refused, nothing changed.
  Status WriteBrief(ItemRecord* record, std::string_view brief);

  // The rules of SaveContent for the record's extracted text block (the
  // text of an Office document that the search reads): written in place
  // when its encoded size equals the stored one, else appended; empty text
  // clears the reference. Then writes the record (WriteItem).
  Status WriteExtractedText(ItemRecord* record, std::string_view text);

  // ---- Attachment records --------------------------------------------------

  // A reset attachment record (both dates now).
  static AttachmentRecord NewAttachmentRecord();
  // The record at offset; nullopt when offset does not name 48 bytes of the
  // file.
  std::optional<AttachmentRecord> ReadAttachmentRecord(int64_t offset);
  // Writes *record at offset after setting modified to now; a record whose
  // created date fails the date check is refused.
  Status WriteAttachment(AttachmentRecord* record, int64_t offset);
  // Appends a new reset attachment record into *record; *offset receives
  // where it is.
  Status AppendAttachment(AttachmentRecord* record, int32_t* offset);

  // ---- Tree blocks ---------------------------------------------------------

  // Encodes and stores the embedded tree blocks (text and ids may be null),
  // each in place when its encoded size equals the stored one, else
  // appended; clears the tree changed flag and writes the header.
  Status WriteTreeBlocks(std::string_view offsets, const std::string* text,
                         const std::string* ids);
  // Reads and decodes the blocks the header names; true only when every
  // asked-for block decoded.
  bool ReadTreeBlocks(std::string* offsets, std::string* text, std::string* ids);

  bool tree_changed() const { return tree_changed_; }
  void set_tree_changed(bool changed) { tree_changed_ = changed; }

  // ---- Copying between stores ----------------------------------------------

  // Copies the item whose record is item (read from source), with its
  // blocks and attachments, into this store as a new record; *copy receives
  // it (its offset is copy->own_offset()). as_new is set when the item
  // enters another database: it then gets the next item ID and loses its
  // related items.
  //
  // What cannot be read from source (a block, an attachment record) is
  // left out of the copy and counted in copy_losses(); the copy is still
  // ok. A write to this store that fails returns its Status: the copy is
  // then incomplete and must not be used.
  Status CopyItemFrom(Store& source, const ItemRecord& item, bool as_new, ItemRecord* copy);
  // With verify set, every block copied from another store must decode;
  // one that does not is left out of the copy, as one that cannot be read
  // always is. copy_losses() counts the blocks and records left out.
  void set_verify_copies(bool verify) { verify_copies_ = verify; }
  int copy_losses() const { return copy_losses_; }

 private:
  // Writes bytes at offset (append when offset < 0); refuses to touch the
  // header and to pass the 2 GiB limit.
  Status WriteAt(int64_t offset, std::string_view bytes);
  Status WriteRecordImage(int64_t offset, std::string_view bytes);
  // Syncs the data, writes the header image and syncs it.
  Status CommitHeaderImage();
  // Copies a raw block from source to the end of this file; *at receives
  // its new offset, or 0 when the source block could not be read (counted
  // as a loss; the Status is still ok).
  Status CopyRawBlock(Store& source, int64_t offset, int64_t size, int32_t* at);
  // Copies the attachments of item (a record of source) into this store and
  // points *copy at them; without any to copy *copy's list and names are
  // cleared.
  Status CopyAttachmentsFrom(Store& source, const ItemRecord& item, ItemRecord* copy);
  Status WriteItemImage(ItemRecord* record, bool check_date);
  bool BlockInFile(int64_t offset, int64_t size) const;
  // The status of a write that would pass the format's 2 GiB limit.
  Status TooLarge() const;
  // Refused / Corruption naming this store's file.
  Status Refuse(const char* why) const;
  Status Damaged(const char* what) const;

  platform::ExclusiveFile file_;
  std::string file_name_;
  OpenError open_error_ = OpenError::kNone;
  bool header_complete_ = false;
  bool tree_changed_ = false;
  bool verify_copies_ = false;
  int copy_losses_ = 0;
  std::function<bool(int32_t, int32_t)> free_area_validator_;
  Header header_;
  Header header_on_disk_;
};

}  // namespace core::storage

#endif  // QV_CORE_STORAGE_STORE_H_
