// records.h
//
// The three fixed-size structures of a database file, as byte images with
// typed accessors. All integers are little-endian; int32 is signed.
// An offset of 0 or less means "no block" (offset 0 is the header).
//
// Header, 544 bytes at offset 0:
//   0x000 int32  tree offsets block: offset     0x004 int32 size
//   0x008 int32  tree text block: offset        0x00C int32 size
//   0x010 int32  tree ID block: offset          0x014 int32 size
//   0x018 int32  index stamp, 0 when none       0x01C int32 previous index stamp, 0
//   0x020 int32  bookmark tree text: offset     0x024 int32 size
//   0x028 int32  bookmark offsets: offset       0x02C int32 size
//   0x030 int32  database password: offset (<= 0: none)
//   0x034 uint8  database password: size        0x035 3 bytes unused, 0
//   0x038 int32  Database ID text: offset       0x03C int32 size
//   0x040 uint8  reserved, 0   0x041 uint8 reserved, 0   0x042 6 bytes unused
//   0x048 double created                        0x050 double modified
//   0x058 int32  item ID counter (last ID handed out)
//   0x05C uint8  format version, 6 (written, never checked)
//   0x05D 3 bytes unused, 0
//   0x060 int32  reserved, -1
//   0x064 int32  stored path text: offset (-1: none)   0x068 int32 size
//   0x06C 8 x int32 reserved, -1
//   0x08C 50 x int32 free table offsets (-1 empty)
//   0x154 50 x int32 free table sizes, same index
//   0x21C 4 bytes unused, 0
//
// Item record, 120 bytes:
//   +0x00 int32  the record's own offset
//   +0x04 int32  related item ID list: offset   +0x08 int32 size
//   +0x0C int32  related tree text: offset      +0x10 int32 size
//   +0x14 int32  brief: offset                  +0x18 uint16 size
//   +0x1C int32  item password: offset          +0x20 uint16 size (0: none)
//   +0x24 int32  reserved, 0                    +0x28 uint8 reserved, 0
//   +0x2C int32  list block: offset (attachment offsets; the recycle bin's
//                and categories' own lists)    +0x30 int32 size
//   +0x34 int32  attachment names: offset       +0x38 uint16 size
//   +0x3A uint16 attachment count
//   +0x3C int32  extracted text block size (offset at +0x54)
//   +0x40 uint8  custom category flag           +0x41 uint8 recycle bin flag
//   +0x42 9 bytes extension, short string (length byte + at most 8 chars)
//   +0x4C int32  content: offset                +0x50 uint16 icon index
//   +0x54 int32  caret position (rich text) or extracted text offset (.doc/.docx)
//   +0x58 uint16 reserved, 0
//   +0x5C int32  item ID (stable across compaction)
//   +0x60 int32  content: size                  +0x64 uint8 link flag
//   +0x68 double created                        +0x70 double modified
//
// Attachment record, 48 bytes:
//   +0x00 uint8 reserved 0   +0x01 uint8 reserved 0
//   +0x02 9 bytes extension (lower case, with the dot), short string
//   +0x0C int32 data: offset   +0x10 int32 reserved, -1
//   +0x14 int32 data: size     +0x18 int32 reserved, 0
//   +0x20 double created       +0x28 double modified
//
// Invariants: a stored block's size is its exact encoded length; the header
// is never moved; records move only through compaction and copying.

#ifndef QV_CORE_STORAGE_RECORDS_H_
#define QV_CORE_STORAGE_RECORDS_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/storage/coding.h"

namespace core::storage {

inline constexpr int32_t kHeaderSize = 544;
inline constexpr int32_t kItemRecordSize = 120;
inline constexpr int32_t kAttachmentRecordSize = 48;
inline constexpr int kFreeTableEntries = 50;
inline constexpr uint8_t kFormatVersion = 6;
inline constexpr size_t kMaxExtensionLength = 8;

// A fixed-size little-endian byte image.
template <size_t N>
class ByteImage {
 public:
  ByteImage() { bytes_.fill(0); }
  static constexpr size_t kSize = N;

  char* data() { return bytes_.data(); }
  const char* data() const { return bytes_.data(); }
  std::string_view view() const { return {bytes_.data(), N}; }
  void Clear() { bytes_.fill(0); }
  bool operator==(const ByteImage& other) const { return bytes_ == other.bytes_; }

  int32_t I32(size_t at) const { return static_cast<int32_t>(DecodeFixed32(&bytes_[at])); }
  void SetI32(size_t at, int32_t v) { EncodeFixed32(&bytes_[at], static_cast<uint32_t>(v)); }
  uint16_t U16(size_t at) const { return DecodeFixed16(&bytes_[at]); }
  void SetU16(size_t at, uint16_t v) { EncodeFixed16(&bytes_[at], v); }
  uint8_t U8(size_t at) const { return static_cast<uint8_t>(bytes_[at]); }
  void SetU8(size_t at, uint8_t v) { bytes_[at] = static_cast<char>(v); }
  double F64(size_t at) const { return DecodeDouble(&bytes_[at]); }
  void SetF64(size_t at, double v) { EncodeDouble(&bytes_[at], v); }

  // A short string: a length byte then the characters, in a field of
  // `width` bytes; bytes after the characters keep what they held.
  std::string ShortString(size_t at, size_t width) const {
    size_t n = U8(at);
    if (n > width - 1) n = width - 1;
    return std::string(&bytes_[at + 1], n);
  }
  void SetShortString(size_t at, size_t width, std::string_view s) {
    if (s.size() > width - 1) s = s.substr(0, width - 1);
    SetU8(at, static_cast<uint8_t>(s.size()));
    for (size_t i = 0; i < s.size(); ++i) bytes_[at + 1 + i] = s[i];
  }

 private:
  std::array<char, N> bytes_;
};

// The 544-byte header.
class Header : public ByteImage<kHeaderSize> {
 public:
  enum Block {  // header block references: offset at 8 * index
    kTreeOffsets = 0, kTreeText = 1, kTreeIds = 2,
    kBookmarkTree = 4, kBookmarkOffsets = 5,
  };
  int32_t block_offset(Block b) const { return I32(8 * b); }
  int32_t block_size(Block b) const { return I32(8 * b + 4); }
  void set_block(Block b, int32_t offset, int32_t size) {
    SetI32(8 * b, offset);
    SetI32(8 * b + 4, size);
  }

  // The stamps that tie external index files to this file (reserved words
  // 0x018 and 0x01C, zero in files from before them): the stamp of the
  // index set last written for the file, and the one before it, which stays
  // valid while a save cut off between the header and the index files is
  // repaired. See index_binding.h.
  uint32_t index_stamp() const { return static_cast<uint32_t>(I32(0x018)); }
  uint32_t previous_index_stamp() const { return static_cast<uint32_t>(I32(0x01C)); }
  void set_index_stamps(uint32_t current, uint32_t previous) {
    SetI32(0x018, static_cast<int32_t>(current));
    SetI32(0x01C, static_cast<int32_t>(previous));
  }

  int32_t password_offset() const { return I32(0x030); }
  uint8_t password_size() const { return U8(0x034); }
  void set_password(int32_t offset, uint8_t size) { SetI32(0x030, offset); SetU8(0x034, size); }
  int32_t database_id_offset() const { return I32(0x038); }
  int32_t database_id_size() const { return I32(0x03C); }
  void set_database_id(int32_t offset, int32_t size) { SetI32(0x038, offset); SetI32(0x03C, size); }
  double created() const { return F64(0x048); }
  void set_created(double d) { SetF64(0x048, d); }
  double modified() const { return F64(0x050); }
  void set_modified(double d) { SetF64(0x050, d); }
  int32_t item_id_counter() const { return I32(0x058); }
  void set_item_id_counter(int32_t v) { SetI32(0x058, v); }
  uint8_t version() const { return U8(0x05C); }
  int32_t stored_path_offset() const { return I32(0x064); }
  int32_t stored_path_size() const { return I32(0x068); }
  void set_stored_path(int32_t offset, int32_t size) { SetI32(0x064, offset); SetI32(0x068, size); }
  int32_t free_offset(int i) const { return I32(0x08C + 4 * i); }
  int32_t free_size(int i) const { return I32(0x154 + 4 * i); }
  void set_free(int i, int32_t offset, int32_t size) {
    SetI32(0x08C + 4 * i, offset);
    SetI32(0x154 + 4 * i, size);
  }

  // The header of a new file: all zero except version 6 and -1 in the
  // reserved words, the stored path reference and the free table.
  void Reset(double now);
};

// The 120-byte item record.
class ItemRecord : public ByteImage<kItemRecordSize> {
 public:
  int32_t own_offset() const { return I32(0x00); }
  void set_own_offset(int32_t v) { SetI32(0x00, v); }
  int32_t related_ids_offset() const { return I32(0x04); }
  int32_t related_ids_size() const { return I32(0x08); }
  void set_related_ids(int32_t o, int32_t s) { SetI32(0x04, o); SetI32(0x08, s); }
  int32_t related_tree_offset() const { return I32(0x0C); }
  int32_t related_tree_size() const { return I32(0x10); }
  void set_related_tree(int32_t o, int32_t s) { SetI32(0x0C, o); SetI32(0x10, s); }
  int32_t brief_offset() const { return I32(0x14); }
  uint16_t brief_size() const { return U16(0x18); }
  void set_brief(int32_t o, uint16_t s) { SetI32(0x14, o); SetU16(0x18, s); }
  int32_t password_offset() const { return I32(0x1C); }
  uint16_t password_size() const { return U16(0x20); }
  void set_password(int32_t o, uint16_t s) { SetI32(0x1C, o); SetU16(0x20, s); }
  int32_t list_offset() const { return I32(0x2C); }
  int32_t list_size() const { return I32(0x30); }
  void set_list(int32_t o, int32_t s) { SetI32(0x2C, o); SetI32(0x30, s); }
  int32_t names_offset() const { return I32(0x34); }
  uint16_t names_size() const { return U16(0x38); }
  void set_names(int32_t o, uint16_t s) { SetI32(0x34, o); SetU16(0x38, s); }
  uint16_t attachment_count() const { return U16(0x3A); }
  void set_attachment_count(uint16_t n) { SetU16(0x3A, n); }
  int32_t extracted_text_size() const { return I32(0x3C); }
  void set_extracted_text_size(int32_t s) { SetI32(0x3C, s); }
  bool is_category() const { return U8(0x40) != 0; }
  void set_category(bool on) { SetU8(0x40, on ? 1 : 0); }
  bool is_recycle_bin() const { return U8(0x41) != 0; }
  void set_recycle_bin(bool on) { SetU8(0x41, on ? 1 : 0); }
  std::string extension() const { return ShortString(0x42, 9); }
  void set_extension(std::string_view ext) { SetShortString(0x42, 9, ext); }
  int32_t content_offset() const { return I32(0x4C); }
  int32_t content_size() const { return I32(0x60); }
  void set_content(int32_t o, int32_t s) { SetI32(0x4C, o); SetI32(0x60, s); }
  uint16_t icon_index() const { return U16(0x50); }
  void set_icon_index(uint16_t i) { SetU16(0x50, i); }
  // Caret position for rich text; the extracted text offset for .doc/.docx.
  int32_t aux_offset() const { return I32(0x54); }
  void set_aux_offset(int32_t v) { SetI32(0x54, v); }
  int32_t item_id() const { return I32(0x5C); }
  void set_item_id(int32_t id) { SetI32(0x5C, id); }
  bool is_link() const { return U8(0x64) != 0; }
  void set_link(bool on) { SetU8(0x64, on ? 1 : 0); }
  double created() const { return F64(0x68); }
  void set_created(double d) { SetF64(0x68, d); }
  double modified() const { return F64(0x70); }
  void set_modified(double d) { SetF64(0x70, d); }

  // All fields 0 except extension ".rtf" and both dates set to now.
  void Reset(double now);
};

// The 48-byte attachment record.
class AttachmentRecord : public ByteImage<kAttachmentRecordSize> {
 public:
  std::string extension() const { return ShortString(0x02, 9); }
  void set_extension(std::string_view ext) { SetShortString(0x02, 9, ext); }
  int32_t data_offset() const { return I32(0x0C); }
  int32_t data_size() const { return I32(0x14); }
  void set_data(int32_t o, int32_t s) { SetI32(0x0C, o); SetI32(0x14, s); }
  double created() const { return F64(0x20); }
  void set_created(double d) { SetF64(0x20, d); }
  double modified() const { return F64(0x28); }
  void set_modified(double d) { SetF64(0x28, d); }

  void Reset(double now);
};

}  // namespace core::storage

#endif  // QV_CORE_STORAGE_RECORDS_H_
