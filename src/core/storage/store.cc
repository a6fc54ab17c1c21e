// store.cc
//
// The store over one database file.

#include "core/storage/store.h"

#include <unistd.h>

#include <algorithm>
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

constexpr int64_t kMaxFileSize = std::numeric_limits<int32_t>::max();

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

Store::Store() { header_.Clear(); }

Store::Store(const std::string& file_name, Mode mode) : Store() { Create(file_name, mode); }

Store::~Store() { CloseFile(); }

// ---- Files -------------------------------------------------------------------

bool Store::Create(const std::string& file_name, Mode mode, const platform::FileMode& new_mode) {
  CloseFile();
  file_name_ = file_name;
  io_error_ = false;
  tree_changed_ = false;
  const auto file_mode = mode == Mode::kCreate
                             ? platform::ExclusiveFile::Mode::kCreateOrTruncate
                             : platform::ExclusiveFile::Mode::kOpenExisting;
  if (!file_.Open(file_name, file_mode, new_mode)) {
    open_error_ = file_.last_error();
    return false;
  }
  open_error_ = OpenError::kNone;
  if (mode == Mode::kCreate) {
    // A new file is created and modified at the same moment: its header is
    // written as Reset made it.
    ResetHeader();
    header_complete_ = WriteAt(0, header_.view());
    if (header_complete_) header_on_disk_ = header_;
    return header_complete_;
  }
  return ReadHeader();
}

bool Store::OpenFile(const std::string& file_name) {
  if (is_open()) return false;
  return Create(file_name, Mode::kOpen);
}

bool Store::CommitHeaderImage() {
  // The header publishes references into the file: the data they name goes
  // to disk first, then the header itself.
  if (!file_.Sync()) {
    io_error_ = true;
    return false;
  }
  if (!WriteAt(0, header_.view())) return false;
  if (!file_.Sync()) {
    io_error_ = true;
    return false;
  }
  header_on_disk_ = header_;
  return true;
}

bool Store::SyncHeader() {
  if (!is_open() || !header_complete_) return false;
  if (header_ == header_on_disk_) return true;
  // The image holds an item ID counter or block references the file does
  // not have yet: keep them, or IDs would be handed out twice.
  return CommitHeaderImage();
}

bool Store::Sync() {
  if (!is_open()) return false;
  if (file_.Sync()) return true;
  io_error_ = true;
  return false;
}

void Store::CloseFile() {
  SyncHeader();
  file_.Close();
  header_.Clear();
  header_on_disk_.Clear();
  header_complete_ = false;
  file_name_.clear();
}

bool Store::WriteCopyTo(const std::string& path) {
  if (!is_open()) return false;
  SyncHeader();
  // The copy is never more open than the database, not even for a moment.
  platform::ExclusiveFile copy;
  if (!copy.Open(path, platform::ExclusiveFile::Mode::kCreateOrTruncate,
                 platform::FileMode::Like(file_name_))) {
    return false;
  }
  bool ok = true;
  const int64_t size = FileSize();
  std::string buffer(1 << 20, '\0');
  for (int64_t at = 0; ok && at < size;) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(buffer.size(), size - at));
    const size_t got = file_.ReadAt(at, want, buffer.data());
    if (got == 0) {
      ok = false;
      break;
    }
    // The header image is what the file holds once the store closes.
    if (at == 0 && got >= static_cast<size_t>(kHeaderSize)) {
      std::copy(header_.data(), header_.data() + kHeaderSize, buffer.data());
    }
    ok = copy.WriteAt(at, std::string_view(buffer.data(), got));
    at += static_cast<int64_t>(got);
  }
  ok = ok && copy.Sync();
  copy.Close();
  if (!ok) platform::RemoveFile(path);
  return ok;
}

bool Store::SaveCopyAs(const std::string& new_name) {
  const std::string temp = new_name + ".qvtmp";
  if (!WriteCopyTo(temp)) return false;
  if (!platform::RenameDurably(temp, new_name)) {
    platform::RemoveFile(temp);
    return false;
  }
  return true;
}

int64_t Store::FileSize() const { return file_.Size(); }

// ---- Header ------------------------------------------------------------------

void Store::ResetHeader() { header_.Reset(NowOleDate()); }

bool Store::ReadHeader() {
  std::string bytes;
  header_complete_ = file_.ReadExactly(0, kHeaderSize, &bytes);
  if (!header_complete_) {
    header_.Clear();
  } else {
    std::copy(bytes.begin(), bytes.end(), header_.data());
  }
  header_on_disk_ = header_;
  return header_complete_;
}

bool Store::WriteHeader() {
  if (!is_open()) return false;
  header_.set_modified(NowOleDate());
  if (!CommitHeaderImage()) return false;
  header_complete_ = true;
  return true;
}

bool Store::StoreOwnPath() { return StorePath(file_name_); }

bool Store::StorePath(const std::string& path) {
  int32_t offset, size;
  if (!AppendEncoded(path, &offset, &size)) return false;
  header_.set_stored_path(offset, size);
  return WriteHeader();
}

std::string Store::ReadDatabaseID() {
  if (header_.database_id_offset() <= 0) return {};
  return ReadText(header_.database_id_offset(), header_.database_id_size());
}

std::string Store::ReadText(int64_t offset, int64_t size) {
  std::string text;
  if (offset <= 0) return text;
  if (!ReadBlock(offset, size, true, &text)) text.clear();
  return text;
}

// ---- Blocks ------------------------------------------------------------------

bool Store::BlockInFile(int64_t offset, int64_t size) const {
  return offset >= 0 && size >= 0 && offset <= FileSize() && size <= FileSize() - offset;
}

bool Store::ReadBlock(int64_t offset, int64_t size, bool decode, std::string* stream) {
  stream->clear();
  if (!is_open() || !BlockInFile(offset, size)) return false;
  if (!file_.ReadExactly(offset, static_cast<size_t>(size), stream)) return false;
  if (decode && !DecodeStream(stream)) {
    stream->clear();
    return false;
  }
  return true;
}

bool Store::WriteAt(int64_t offset, std::string_view bytes) {
  if (!is_open()) return false;
  if (offset < 0) offset = FileSize();
  if (offset > kMaxFileSize || static_cast<int64_t>(bytes.size()) > kMaxFileSize - offset) {
    io_error_ = true;  // the format's 32-bit offsets cannot address it
    return false;
  }
  if (!file_.WriteAt(offset, bytes)) {
    io_error_ = true;
    return false;
  }
  return true;
}

bool Store::WriteRecordImage(int64_t offset, std::string_view bytes) {
  // A record or block is never written over the header.
  if (offset < kHeaderSize) return false;
  return WriteAt(offset, bytes);
}

bool Store::WriteBlock(int64_t offset, std::string* stream, bool encode) {
  if (encode && !EncodeStream(stream)) {
    io_error_ = true;
    return false;
  }
  if (offset <= 0) offset = FileSize();
  if (!WriteRecordImage(offset, *stream)) return false;
  header_.set_modified(NowOleDate());
  return true;
}

bool Store::AppendEncoded(std::string_view payload, int32_t* offset, int32_t* size) {
  std::string block;
  if (!EncodeBlock(payload, &block)) return false;
  const int64_t at = FileSize();
  if (!WriteBlock(at, &block, false)) return false;
  *offset = static_cast<int32_t>(at);
  *size = static_cast<int32_t>(block.size());
  return true;
}

int32_t Store::Allocate(int32_t size) {
  const int64_t end = FileSize();
  // Free entries come only from other writers or damage: one is used only
  // when it lies inside the file and the installed validator (which knows
  // what the database references) accepts the whole entry. Candidates are
  // tried best fit first, the lower index winning on equal sizes.
  int best = -1;
  if (free_area_validator_ && size >= 0) {
    std::vector<int> candidates;
    for (int i = 0; i < kFreeTableEntries; ++i) {
      const int64_t at = header_.free_offset(i), entry = header_.free_size(i);
      if (entry < size || at < kHeaderSize || entry > end - at) continue;
      candidates.push_back(i);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
      return header_.free_size(a) < header_.free_size(b);
    });
    for (int i : candidates) {
      if (free_area_validator_(header_.free_offset(i), header_.free_size(i))) {
        best = i;
        break;
      }
    }
  }
  if (best < 0) return static_cast<int32_t>(std::min<int64_t>(end, kMaxFileSize));
  const int32_t offset = header_.free_offset(best);
  const int32_t remainder = header_.free_size(best) - size;
  if (remainder > kItemRecordSize) {
    header_.set_free(best, offset + size, remainder);  // within the file: no overflow
  } else {
    header_.set_free(best, -1, -1);
  }
  WriteHeader();
  return offset;
}

// ---- Item records ------------------------------------------------------------

void Store::ResetItem(Slot slot) { item(slot).Reset(NowOleDate()); }

bool Store::ReadItem(Slot slot, int64_t offset) {
  ItemRecord& record = item(slot);
  std::string bytes;
  if (!is_open() || offset <= 0 || !file_.ReadExactly(offset, kItemRecordSize, &bytes)) {
    record.Clear();
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), record.data());
  return DateValid(record.created());
}

bool Store::WriteItemImage(ItemRecord* record, bool check_date) {
  if (check_date && !DateValid(record->created())) return false;
  record->set_modified(NowOleDate());
  if (record->own_offset() == 0) {
    const int64_t end = FileSize();
    if (end > kMaxFileSize) {
      io_error_ = true;
      return false;
    }
    record->set_own_offset(static_cast<int32_t>(end));
  }
  return WriteRecordImage(record->own_offset(), record->view());
}

bool Store::WriteItem(Slot slot) { return WriteItemImage(&item(slot), true); }

int32_t Store::AppendItem() { return AppendItemBuffer(&work_); }

namespace {

// The item ID counter is the last ID handed out: the next one is free while
// the counter is neither at the int32 maximum nor negative (damage), so IDs
// never wrap to values at or below 0, which name the categories root.
bool NextItemIdAvailable(const Header& header) {
  const int32_t counter = header.item_id_counter();
  return counter >= 0 && counter < std::numeric_limits<int32_t>::max();
}

}  // namespace

int32_t Store::AppendItemWithContent(std::string_view content, std::string_view extension) {
  std::string block;
  if (!EncodeBlock(content, &block)) return 0;
  const int64_t end = FileSize();
  if (end > kMaxFileSize - kItemRecordSize) {
    io_error_ = true;
    return 0;
  }
  if (!NextItemIdAvailable(header_)) {
    io_error_ = true;
    return 0;
  }
  ItemRecord& r = work_;
  r.Reset(NowOleDate());
  header_.set_item_id_counter(header_.item_id_counter() + 1);
  r.set_own_offset(static_cast<int32_t>(end));
  r.set_item_id(header_.item_id_counter());
  r.set_extension(extension.substr(0, kMaxExtensionLength));
  r.set_content(static_cast<int32_t>(end + kItemRecordSize), static_cast<int32_t>(block.size()));
  std::string bytes(r.view());
  bytes += block;
  if (!WriteRecordImage(end, bytes)) return 0;
  header_.set_modified(NowOleDate());
  tree_changed_ = true;
  if (!WriteItem(Slot::kWork)) return 0;
  return r.own_offset();
}

bool Store::ReadContent(Slot slot, std::string* stream, bool decode) {
  return ReadContentOf(item(slot), stream, decode);
}

bool Store::WriteContent(Slot slot, std::string_view content) {
  ItemRecord& r = item(slot);
  r.set_modified(NowOleDate());
  if (content.empty()) {
    r.set_content(0, 0);
    return WriteItem(slot);
  }
  std::string block;
  if (!EncodeBlock(content, &block)) return false;
  const int32_t encoded = static_cast<int32_t>(block.size());
  int32_t offset = r.content_offset();
  if (encoded > r.content_size() || offset < kHeaderSize) {
    Release(offset, r.content_size());
    offset = Allocate(encoded);
  }
  if (!WriteBlock(offset, &block, false)) return false;
  r.set_content(offset, encoded);
  return WriteItem(slot);
}

bool Store::WriteBrief(std::string_view brief) {
  ItemRecord& r = current_;
  if (brief.empty()) {
    r.set_brief(0, 0);
    return WriteItem(Slot::kCurrent);
  }
  std::string block;
  if (!EncodeBlock(brief, &block)) return false;
  if (block.size() > 0xffff) return false;  // does not fit the 16-bit size field
  const int32_t encoded = static_cast<int32_t>(block.size());
  int32_t offset = r.brief_offset();
  if (encoded > r.brief_size() || offset < kHeaderSize) {
    Release(offset, r.brief_size());
    offset = Allocate(encoded);
  }
  if (!WriteBlock(offset, &block, false)) return false;
  r.set_brief(offset, static_cast<uint16_t>(encoded));
  return WriteItem(Slot::kCurrent);
}

void Store::ResetItemBuffer(ItemRecord* buffer) { buffer->Reset(NowOleDate()); }

bool Store::ReadItemInto(ItemRecord* buffer, int64_t offset) {
  std::string bytes;
  if (!is_open() || offset <= 0 || !file_.ReadExactly(offset, kItemRecordSize, &bytes)) {
    buffer->Clear();
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), buffer->data());
  return DateValid(buffer->modified());
}

bool Store::WriteItemFrom(ItemRecord* buffer) { return WriteItemImage(buffer, true); }

bool Store::SaveItemBuffer(ItemRecord* buffer) {
  if (!DateValid(buffer->created())) {
    const int32_t own = buffer->own_offset();
    ResetItemBuffer(buffer);
    buffer->set_own_offset(own);
  }
  return WriteItemImage(buffer, false);
}

int32_t Store::AppendItemBuffer(ItemRecord* buffer) {
  const int64_t end = FileSize();
  if (!is_open() || end > kMaxFileSize - kItemRecordSize) {
    io_error_ = is_open();
    return 0;
  }
  if (!NextItemIdAvailable(header_)) {
    io_error_ = true;
    return 0;
  }
  buffer->Reset(NowOleDate());
  header_.set_item_id_counter(header_.item_id_counter() + 1);
  buffer->set_own_offset(static_cast<int32_t>(end));
  buffer->set_item_id(header_.item_id_counter());
  buffer->set_modified(buffer->created());
  if (!WriteRecordImage(end, buffer->view())) return 0;
  header_.set_modified(NowOleDate());
  tree_changed_ = true;
  return static_cast<int32_t>(end);
}

bool Store::ReadContentOf(const ItemRecord& buffer, std::string* stream, bool decode) {
  return ReadBlock(buffer.content_offset(), buffer.content_size(), decode, stream);
}

bool Store::WriteContentOf(ItemRecord* buffer, std::string_view content) {
  if (content.empty()) {
    buffer->set_content(0, 0);
    return SaveItemBuffer(buffer);
  }
  std::string block;
  if (!EncodeBlock(content, &block)) return false;
  const int32_t encoded = static_cast<int32_t>(block.size());
  int64_t offset = buffer->content_offset();
  if (encoded != buffer->content_size() || offset < kHeaderSize) offset = FileSize();
  if (!WriteBlock(offset, &block, false)) return false;
  buffer->set_content(static_cast<int32_t>(offset), encoded);
  return SaveItemBuffer(buffer);
}

// ---- Attachment records ------------------------------------------------------

void Store::ResetAttachment(Slot slot) { attachment(slot).Reset(NowOleDate()); }

bool Store::ReadAttachment(Slot slot, int64_t offset) {
  AttachmentRecord& a = attachment(slot);
  std::string bytes;
  if (!is_open() || offset <= 0 || !file_.ReadExactly(offset, kAttachmentRecordSize, &bytes)) {
    a.Clear();
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), a.data());
  return DateValid(a.created());
}

bool Store::WriteAttachment(Slot slot, int64_t offset) {
  AttachmentRecord& a = attachment(slot);
  if (!DateValid(a.created())) return false;
  a.set_modified(NowOleDate());
  return WriteRecordImage(offset, a.view());
}

int32_t Store::AppendAttachment() {
  ResetAttachment(Slot::kWork);
  const int64_t end = FileSize();
  if (!WriteRecordImage(end, work_attachment_.view())) return 0;
  return static_cast<int32_t>(end);
}

// ---- Tree blocks -------------------------------------------------------------

bool Store::WriteTreeBlocks(std::string_view offsets, const std::string* text,
                           const std::string* ids) {
  struct Part {
    Header::Block which;
    std::string_view payload;
  };
  std::vector<Part> parts{{Header::kTreeOffsets, offsets}};
  if (text) parts.push_back({Header::kTreeText, *text});
  if (ids) parts.push_back({Header::kTreeIds, *ids});
  bool ok = true;
  for (const Part& part : parts) {
    std::string block;
    if (!EncodeBlock(part.payload, &block)) {
      ok = false;
      continue;
    }
    int64_t at = header_.block_offset(part.which);
    if (static_cast<int64_t>(block.size()) != header_.block_size(part.which) || at < kHeaderSize) {
      at = FileSize();
    }
    if (!WriteBlock(at, &block, false)) {
      ok = false;
      continue;
    }
    header_.set_block(part.which, static_cast<int32_t>(at), static_cast<int32_t>(block.size()));
    if (part.which == Header::kTreeOffsets) tree_changed_ = false;
  }
  return WriteHeader() && ok;
}

bool Store::ReadTreeBlocks(std::string* offsets, std::string* text, std::string* ids) {
  bool ok = ReadBlock(header_.block_offset(Header::kTreeOffsets),
                      header_.block_size(Header::kTreeOffsets), true, offsets);
  if (text) {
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

int32_t Store::CopyRawBlock(Store& source, int64_t offset, int64_t size) {
  std::string raw;
  if (offset <= 0 || size <= 0) return 0;  // no block
  if (!source.ReadBlock(offset, size, false, &raw)) {
    ++copy_losses_;
    return 0;
  }
  if (verify_copies_) {
    std::string payload;
    if (!DecodeBlock(raw, &payload)) {
      ++copy_losses_;
      return 0;
    }
  }
  const int64_t at = FileSize();
  if (!WriteBlock(at, &raw, false)) return 0;
  return static_cast<int32_t>(at);
}

int32_t Store::CopyItemFrom(Store& source, bool as_new) {
  const ItemRecord& s = source.work_;
  ItemRecord& r = work_;
  r = s;
  const double now = NowOleDate();
  if (s.is_recycle_bin()) {
    r.set_list(0, 0);
    r.set_content(0, 0);
    r.set_created(now);
    r.set_modified(now);
  }
  // A record with a damaged created date would not be written; give it today.
  if (!DateValid(r.created())) r.set_created(now);
  const int64_t end = FileSize();
  if (end > kMaxFileSize - kItemRecordSize || (as_new && !NextItemIdAvailable(header_))) {
    io_error_ = true;
    return 0;
  }
  r.set_own_offset(static_cast<int32_t>(end));
  if (!s.is_recycle_bin()) r.set_modified(now);
  if (as_new) r.set_related_ids(0, 0);
  if (!WriteItem(Slot::kWork)) return 0;
  if (as_new) {
    header_.set_item_id_counter(header_.item_id_counter() + 1);
    r.set_item_id(header_.item_id_counter());
    r.set_related_ids(0, 0);
    r.set_related_tree(0, 0);
  }
  // A block that cannot be read from the source is dropped, never pointed at
  // bytes of this file that belong to something else.
  if (s.password_size() > 0) {
    int32_t at = CopyRawBlock(source, s.password_offset(), s.password_size());
    r.set_password(at, at ? s.password_size() : 0);
  }
  if (s.content_offset() > 0 && !s.is_recycle_bin()) {
    int32_t at = CopyRawBlock(source, s.content_offset(), s.content_size());
    r.set_content(at, at ? s.content_size() : 0);
  } else {
    // No content: no block. A zero-size block at an offset decodes to nothing
    // and would read as damage.
    r.set_content(0, 0);
  }
  if (s.is_category() && !as_new) {
    int32_t at = CopyRawBlock(source, s.list_offset(), s.list_size());
    r.set_list(at, at ? s.list_size() : 0);
    WriteItem(Slot::kWork);
    return r.own_offset();
  }
  if (!as_new && s.related_ids_size() > 0) {
    int32_t ids_at = CopyRawBlock(source, s.related_ids_offset(), s.related_ids_size());
    r.set_related_ids(ids_at, ids_at ? s.related_ids_size() : 0);
    int32_t tree_at = CopyRawBlock(source, s.related_tree_offset(), s.related_tree_size());
    if (tree_at) {
      r.set_related_tree(tree_at, s.related_tree_size());
    } else {
      r.set_related_ids(0, 0);
      r.set_related_tree(0, 0);
    }
  }
  if (s.brief_size() > 0) {
    int32_t at = CopyRawBlock(source, s.brief_offset(), s.brief_size());
    r.set_brief(at, at ? s.brief_size() : 0);
  }
  const std::string ext = Lower(s.extension());
  if (!ext.empty() && std::string_view(".docx").find(ext) != std::string_view::npos &&
      s.aux_offset() > 0) {
    int32_t at = CopyRawBlock(source, s.aux_offset(), s.extracted_text_size());
    r.set_aux_offset(at);
    if (!at) r.set_extracted_text_size(0);
  }
  std::vector<int32_t> ids;
  if (!CopyAttachmentsFrom(source, &ids)) {
    r.set_list(0, 0);
    r.set_names(0, 0);
  }
  WriteItem(Slot::kWork);
  return r.own_offset();
}

bool Store::CopyAttachmentsFrom(Store& source, std::vector<int32_t>* ids) {
  const ItemRecord& s = source.work_;
  ItemRecord& r = work_;
  ids->clear();
  if (s.item_id() == 0 || s.is_category() || s.is_recycle_bin() || s.list_size() < 1) {
    return false;
  }
  std::string list;
  if (!source.ReadBlock(s.list_offset(), s.list_size(), true, &list)) {
    ++copy_losses_;
    return false;
  }
  *ids = BytesToInt32List(list);
  {
    int32_t at = CopyRawBlock(source, s.names_offset(), s.names_size());
    r.set_names(at, at ? s.names_size() : 0);
  }
  const double now = NowOleDate();
  for (int32_t& id : *ids) {
    if (!source.ReadAttachment(Slot::kWork, id) && source.work_attachment_.created() == 0) {
      ++copy_losses_;  // the record is not in the file
    }
    work_attachment_ = source.work_attachment_;
    if (!DateValid(work_attachment_.created())) work_attachment_.set_created(now);
    const int64_t at = FileSize();
    if (at > kMaxFileSize || !WriteAttachment(Slot::kWork, at)) return false;
    id = static_cast<int32_t>(at);
    const AttachmentRecord& sa = source.work_attachment_;
    int32_t data_at = CopyRawBlock(source, sa.data_offset(), sa.data_size());
    work_attachment_.set_data(data_at, data_at ? sa.data_size() : 0);
    WriteAttachment(Slot::kWork, at);
  }
  int32_t list_at, list_size;
  if (!AppendEncoded(Int32ListToBytes(*ids), &list_at, &list_size)) return false;
  r.set_list(list_at, list_size);
  WriteItem(Slot::kWork);
  return true;
}

}  // namespace core::storage
