// store.h
//
// The store: the only code that reads or writes a database file. It owns the
// open file (held without sharing: an exclusive lock for as long as it is
// open), the 544-byte header image, a current and a work item record image
// and a current and a work attachment record image. Records and blocks are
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
// Failures are returned as values: false, an empty stream or text. Every
// offset and size read from the file is checked against the file's length
// before it is used. Writes never touch the header's bytes except through
// the header writes, and never grow the file beyond 2 GiB (32-bit offsets).
//
// Thread safety: a store is used from one thread at a time.

#ifndef QV_CORE_STORAGE_STORE_H_
#define QV_CORE_STORAGE_STORE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/exclusive_file.h"
#include "core/storage/records.h"

namespace core::storage {

// What every window shows when an item's record or block cannot be read.
inline constexpr char kReadingDataError[] = "Reading data error";

class Store {
 public:
  // Stored values of the original mode numbers.
  enum class Mode { kOpen = 2, kCreate = -1 };
  enum class Slot { kCurrent, kWork };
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
  // belongs to another database is created like it). True when the file is
  // open with a complete header.
  bool Create(const std::string& file_name, Mode mode,
              const platform::FileMode& new_mode = platform::FileMode());
  // Opens file_name when no file is open; true as Create(kOpen).
  bool OpenFile(const std::string& file_name);
  // Writes the header image when it differs from the file, then closes the
  // file, resets the header image and forgets the file name.
  void CloseFile();
  // Copies the database to new_name (an existing file is replaced, through a
  // temporary file and rename). The store stays open on its own file.
  bool SaveCopyAs(const std::string& new_name);
  // Writes a byte copy of the database, with the header image, to path (a
  // new file, or one replaced in place) and makes it durable; the copy has
  // the database's permissions. No rename: callers that finish the copy
  // first (a new identity) rename it themselves.
  bool WriteCopyTo(const std::string& path);
  // Makes everything written so far durable (fsync).
  bool Sync();

  bool is_open() const { return file_.is_open(); }
  // Why the last open failed (missing file, held by another holder, ...).
  OpenError open_error() const { return open_error_; }
  // False when the open file is shorter than a header.
  bool header_complete() const { return header_complete_; }
  const std::string& file_name() const { return file_name_; }
  // The file's length: where the next appended data starts.
  int64_t FileSize() const;
  // True once a write failed (disk full, 2 GiB limit, I/O error).
  bool io_error() const { return io_error_; }

  // ---- Header --------------------------------------------------------------

  Header& header() { return header_; }
  const Header& header() const { return header_; }
  void ResetHeader();
  bool ReadHeader();
  // Sets modified to now and writes the 544 bytes at offset 0. The data the
  // header points at is synced before the header is written, and the header
  // after it, so a header never names bytes that a power cut can lose.
  bool WriteHeader();
  // Writes the header image, as it is (with the same syncs), when it differs
  // from the file.
  bool SyncHeader();
  // Appends the file name as a text block and records it in the header.
  bool StoreOwnPath();
  // The same for another path (a copy that is finished before its rename).
  bool StorePath(const std::string& path);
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
  bool WriteBlock(int64_t offset, std::string* stream, bool encode);
  // Encodes payload and appends it; *offset and *size describe the new
  // block. False when nothing was written.
  bool AppendEncoded(std::string_view payload, int32_t* offset, int32_t* size);
  // The offset at which a block of size bytes is to be written: the best
  // fitting free table entry that lies inside the file and that the free
  // area validator accepts, else the end of the file. Without a validator
  // the free table is never used and every allocation appends.
  int32_t Allocate(int32_t size);
  // validator(offset, size) says whether a free table entry covers no data
  // the database references (see ReferencedAreas in database_check.h).
  void set_free_area_validator(std::function<bool(int32_t offset, int32_t size)> validator) {
    free_area_validator_ = std::move(validator);
  }
  // Freed areas are not recorded; they stay dead space until compaction.
  void Release(int32_t offset, int32_t size) {}

  // ---- Item records --------------------------------------------------------

  ItemRecord& item(Slot slot) { return slot == Slot::kCurrent ? current_ : work_; }
  const ItemRecord& item(Slot slot) const { return slot == Slot::kCurrent ? current_ : work_; }
  void ResetItem(Slot slot);
  // Reads the record at offset into the slot; the result is the date check
  // of its created date (false also when the record is not in the file).
  bool ReadItem(Slot slot, int64_t offset);
  // Writes the slot's record at its own offset (appending when that is 0),
  // after setting modified to now. False when its created date fails the
  // date check.
  bool WriteItem(Slot slot);
  // Appends a fresh record with the next item ID; returns its offset, or 0
  // when it could not be written.
  int32_t AppendItem();
  // As AppendItem, with stream encoded as its content right after the
  // record and the first 8 characters of extension.
  int32_t AppendItemWithContent(std::string_view content, std::string_view extension);
  bool ReadContent(Slot slot, std::string* stream, bool decode);
  // Stores new content: empty content clears the reference; content that
  // encodes to no more than the stored size is written in place; larger
  // content goes where Allocate says. Then writes the record.
  bool WriteContent(Slot slot, std::string_view content);
  // The same rules for the current record's brief. A brief whose encoded
  // block exceeds 65,535 bytes does not fit the format's size field and is
  // refused: false, nothing changed.
  bool WriteBrief(std::string_view brief);

  // The same operations on a caller's own record buffer.
  void ResetItemBuffer(ItemRecord* buffer);
  // Result: the date check of the buffer's modified date.
  bool ReadItemInto(ItemRecord* buffer, int64_t offset);
  bool WriteItemFrom(ItemRecord* buffer);
  // Writes without the created-date check; a buffer whose created date is
  // invalid is reset first, keeping its own offset so the header is never
  // overwritten and the node keeps its record.
  bool SaveItemBuffer(ItemRecord* buffer);
  int32_t AppendItemBuffer(ItemRecord* buffer);
  bool ReadContentOf(const ItemRecord& buffer, std::string* stream, bool decode);
  // Writes in place only when the encoded size equals the stored size;
  // otherwise appends.
  bool WriteContentOf(ItemRecord* buffer, std::string_view content);

  // ---- Attachment records --------------------------------------------------

  AttachmentRecord& attachment(Slot slot) {
    return slot == Slot::kCurrent ? current_attachment_ : work_attachment_;
  }
  void ResetAttachment(Slot slot);
  bool ReadAttachment(Slot slot, int64_t offset);
  bool WriteAttachment(Slot slot, int64_t offset);
  // Appends a reset work attachment record; returns its offset (0 on failure).
  int32_t AppendAttachment();

  // ---- Tree blocks ---------------------------------------------------------

  // Encodes and stores the embedded tree blocks (text and ids may be null),
  // each in place when its encoded size equals the stored one, else
  // appended; clears the tree changed flag and writes the header.
  bool WriteTreeBlocks(std::string_view offsets, const std::string* text,
                       const std::string* ids);
  // Reads and decodes the blocks the header names; true only when every
  // asked-for block decoded.
  bool ReadTreeBlocks(std::string* offsets, std::string* text, std::string* ids);

  bool tree_changed() const { return tree_changed_; }
  void set_tree_changed(bool changed) { tree_changed_ = changed; }

  // ---- Copying between stores ----------------------------------------------

  // Copies the item in source's work record, with its blocks, into this
  // store as a new record; returns its offset (0 on failure). as_new is set
  // when the item enters another database: it then gets the next item ID
  // and loses its related items.
  int32_t CopyItemFrom(Store& source, bool as_new);
  // Copies the attachments of source's work record into this store and
  // points this store's work record at them; false when there were none to
  // copy. *ids receives the new attachment record offsets.
  bool CopyAttachmentsFrom(Store& source, std::vector<int32_t>* ids);
  // With verify set, every block copied from another store must decode;
  // one that does not is left out of the copy, as one that cannot be read
  // always is. copy_losses() counts the blocks and records left out.
  void set_verify_copies(bool verify) { verify_copies_ = verify; }
  int copy_losses() const { return copy_losses_; }

 private:
  // Writes bytes at offset (append when offset < 0); refuses to touch the
  // header and to pass the 2 GiB limit.
  bool WriteAt(int64_t offset, std::string_view bytes);
  bool WriteRecordImage(int64_t offset, std::string_view bytes);
  // Syncs the data, writes the header image and syncs it.
  bool CommitHeaderImage();
  // Copies a raw block from source to the end of this file; returns the new
  // offset, or 0 when the source block could not be read.
  int32_t CopyRawBlock(Store& source, int64_t offset, int64_t size);
  bool WriteItemImage(ItemRecord* record, bool check_date);
  bool BlockInFile(int64_t offset, int64_t size) const;

  platform::ExclusiveFile file_;
  std::string file_name_;
  OpenError open_error_ = OpenError::kNone;
  bool header_complete_ = false;
  bool io_error_ = false;
  bool tree_changed_ = false;
  bool verify_copies_ = false;
  int copy_losses_ = 0;
  std::function<bool(int32_t, int32_t)> free_area_validator_;
  Header header_;
  Header header_on_disk_;
  ItemRecord current_;
  ItemRecord work_;
  AttachmentRecord current_attachment_;
  AttachmentRecord work_attachment_;
};

}  // namespace core::storage

#endif  // QV_CORE_STORAGE_STORE_H_
