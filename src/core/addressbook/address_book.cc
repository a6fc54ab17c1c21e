// address_book.cc
//
// The address book file: opening (with damage accounted for), the contact
// list, contacts and categories. See address_book.h for the layout.

#include "core/addressbook/address_book.h"

#include <algorithm>

#include "core/platform/atomic_file.h"
#include "core/storage/block_codec.h"
#include "core/storage/payload.h"
#include "core/util/data_folders.h"
#include "core/util/text_utils.h"

namespace core::addressbook {
namespace {

using core::storage::Header;
using core::storage::ItemRecord;
using core::storage::Store;

std::string DefaultEmail(const Contact& c) { return c.emails.empty() ? std::string() : c.emails[0]; }

}  // namespace

// Built once on first use, so the returned reference stays valid for the life of the program. Open
// writes these into a new file, and Load falls back to them when a file has no list and no
// category block, or when its category block cannot be read.
const std::vector<std::string>& DefaultCategories() {
  static const std::vector<std::string> kDefaults = {
      "All", "Business", "Competition", "Favorites", "Holiday cards", "International",
      "Key customer", "Personal", "Suppliers"};
  return kDefaults;
}

// The address shown is the work address only when X-DEFAULT said WORK; any other value gives the
// home address. The email is the first entry, which ContactFromCard fills with the first PREF
// address when the card marks one.
ContactSummary Summarize(const Contact& c) {
  ContactSummary s;
  s.name = DisplayName(c);
  s.address = AddressText(c.business_default ? c.work : c.home);
  s.email = DefaultEmail(c);
  s.work_phone = c.work_phone;
  s.home_phone = c.home_phone;
  s.mobile = c.mobile;
  s.emails = c.emails;
  s.categories = c.categories;
  return s;
}

std::string AddressBook::DefaultPath() { return core::util::MyDataPath() + "addr.addr"; }

// All state from the previous file is reset first, so reopening never mixes two books. A missing
// file gets its categories through SetCategories, which writes the header of the new file.
Status AddressBook::Open(const std::string& path) {
  if (store_.is_open()) {
    Status s = Close();
    s.IgnoreError();
  }
  path_ = path;
  losses_.clear();
  contacts_.clear();
  categories_.clear();
  damaged_copy_.clear();
  damaged_ = false;
  if (!core::platform::FileExists(path)) {
    if (Status s = store_.Create(path, Store::Mode::kCreate); !s.ok()) return s;
    return SetCategories(DefaultCategories());
  }
  Status s = store_.Create(path, Store::Mode::kOpen);
  // Only one failure is let through: the file opened but its header is incomplete. Load then
  // records this as damage instead of failing the call.
  if (!s.ok() && !(store_.is_open() && !store_.header_complete())) return s;
  Load();
  return Status::Ok();
}

void AddressBook::Load() {
  // Marking the book damaged here makes the first write keep a copy, and PrepareWrite then creates
  // the file anew.
  if (!store_.header_complete()) {
    losses_.push_back("the file is shorter than its header: nothing could be read");
    damaged_ = true;
    categories_ = DefaultCategories();
    return;
  }
  const Header& h = store_.header();
  const int32_t list_offset = h.block_offset(Header::kTreeOffsets);
  const int32_t cat_offset = h.block_offset(Header::kBookmarkTree);
  // Only a file that has neither block gets the defaults. A file with a contact list but no
  // category block (for example list at 0x200, categories 0) has no categories.
  if (list_offset <= 0 && cat_offset <= 0) categories_ = DefaultCategories();
  if (cat_offset > 0) {
    std::string text;
    if (store_.ReadBlock(cat_offset, h.block_size(Header::kBookmarkTree), true, &text)) {
      // Empty lines are skipped, so a stray CR LF never becomes a category.
      for (std::string& line : core::storage::BytesToStringList(text)) {
        if (!line.empty()) categories_.push_back(std::move(line));
      }
    } else {
      losses_.push_back("the category list could not be read; the default categories are shown");
      categories_ = DefaultCategories();
      damaged_ = true;
    }
  }
  // A file without a list block just has no contacts, and that is not damage.
  if (list_offset <= 0) return;
  std::string list;
  if (!store_.ReadBlock(list_offset, h.block_size(Header::kTreeOffsets), true, &list)) {
    losses_.push_back(std::string(core::kLoadingDataError) + ": the contact list could not be read");
    damaged_ = true;
    return;
  }
  const std::vector<int32_t> offsets = core::storage::BytesToInt32List(list);
  contacts_.reserve(offsets.size());
  size_t lost = 0;
  for (int32_t offset : offsets) {
    std::optional<ItemRecord> record = store_.ReadItemRecord(offset);
    std::string vcard;
    // A record counts as lost when it cannot be read, when its stored own offset differs from the
    // list entry, or when its vCard cannot be read. Lost contacts are left out of contacts_, so
    // the next WriteContactList drops them from the list; only the damaged copy still points to
    // them.
    if (!record || record->own_offset() != offset || !store_.ReadContent(*record, &vcard, true)) {
      ++lost;
      continue;
    }
    StoredContact c;
    c.offset = offset;
    c.summary = Summarize(ContactFromText(vcard));
    c.vcard = std::move(vcard);
    contacts_.push_back(std::move(c));
  }
  // For example, 2 unreadable records out of 10 offsets give "2 of 10 contacts could not be read".
  if (lost > 0) {
    losses_.push_back(std::to_string(lost) + " of " + std::to_string(offsets.size()) +
                      " contacts could not be read");
    damaged_ = true;
  }
}

// Only the contacts are cleared; categories, losses and the path keep their values until the next
// Open.
Status AddressBook::Close() {
  contacts_.clear();
  return store_.is_open() ? store_.CloseFile() : Status::Ok();
}

Status AddressBook::PrepareWrite() {
  // Only the first write after damage does any work, because damaged_ is cleared once the copy
  // exists. Names are tried as .damaged, .damaged.2, .damaged.3 and so on, so an earlier copy is
  // never overwritten.
  if (!damaged_) return Status::Ok();
  std::string bytes;
  if (!core::platform::ReadWholeFile(path_, &bytes)) {
    return Status::IoError("cannot keep a copy of the damaged file", path_);
  }
  std::string copy = path_ + ".damaged";
  for (int n = 2; core::platform::FileExists(copy); ++n) {
    copy = path_ + ".damaged." + std::to_string(n);
  }
  if (Status s = core::platform::WriteFileSynced(copy, bytes); !s.ok()) return s;
  damaged_copy_ = copy;
  damaged_ = false;
  if (!store_.header_complete()) {
    // Nothing in it could be read: it starts again as a new address book.
    Status closed = store_.CloseFile();
    closed.IgnoreError();
    if (Status s = store_.Create(path_, Store::Mode::kCreate); !s.ok()) return s;
    // SetCategories runs PrepareWrite again, which now returns at once because damaged_ was
    // cleared above. The categories in memory (the defaults Load set) go into the new file.
    std::vector<std::string> names = categories_;
    return SetCategories(names);
  }
  return Status::Ok();
}

Status AddressBook::WriteContactList() {
  std::vector<int32_t> offsets;
  offsets.reserve(contacts_.size());
  // The list is rebuilt from contacts_ in memory order, so contacts removed or never read drop out
  // of the file's list.
  for (const StoredContact& c : contacts_) offsets.push_back(c.offset);
  return store_.WriteTreeBlocks(core::storage::Int32ListToBytes(offsets), nullptr, nullptr);
}

Status AddressBook::WriteBlockOver(int32_t* offset, int32_t* size, std::string_view payload) {
  // An empty payload writes nothing and sets 0/0, and the old block is no longer referenced.
  if (payload.empty()) {
    *offset = 0;
    *size = 0;
    return Status::Ok();
  }
  std::string block;
  if (!core::storage::EncodeBlock(payload, &block)) {
    return Status::Refused("cannot encode a block for", path_);
  }
  // Example: an old block at 0x400 of 120 bytes with a new encoded block of 100 bytes is written
  // at 0x400 with size 100. A 150-byte block is appended at the end of the file. The recorded size
  // shrinks to the new size, so later writes can reuse only that size.
  int64_t at = *offset > 0 && static_cast<int64_t>(block.size()) <= *size ? *offset : 0;
  const int32_t new_size = static_cast<int32_t>(block.size());
  if (at == 0) at = store_.FileSize();
  if (Status s = store_.WriteBlock(at, &block, false); !s.ok()) return s;
  *offset = static_cast<int32_t>(at);
  *size = new_size;
  return Status::Ok();
}

std::string AddressBook::ReadNotes(size_t i, bool* readable) {
  // readable turns false only when a notes block exists but cannot be read. A bad index, an
  // unreadable record or no notes all return empty with readable true.
  if (readable) *readable = true;
  if (i >= contacts_.size()) return {};
  std::optional<ItemRecord> record = store_.ReadItemRecord(contacts_[i].offset);
  if (!record || record->list_offset() <= 0) return {};
  std::string notes;
  if (!store_.ReadBlock(record->list_offset(), record->list_size(), true, &notes)) {
    if (readable) *readable = false;
    return {};
  }
  return notes;
}

Status AddressBook::Add(const std::vector<NewContact>& added) {
  if (Status s = PrepareWrite(); !s.ok()) return s;
  Status result;
  // For each contact, a record is appended, then the vCard block and the notes block are written,
  // then the record itself. The first failure stops the loop and becomes the result.
  for (const NewContact& n : added) {
    ItemRecord record;
    if (Status s = store_.AppendItem(&record); !s.ok()) {
      result = s;
      break;
    }
    int32_t offset = 0, size = 0;
    Status s = WriteBlockOver(&offset, &size, n.vcard);
    if (s.ok()) record.set_content(offset, size);
    int32_t notes_offset = 0, notes_size = 0;
    if (s.ok()) s = WriteBlockOver(&notes_offset, &notes_size, n.notes);
    if (s.ok()) record.set_list(notes_offset, notes_size);
    if (s.ok()) s = store_.WriteItem(&record);
    if (!s.ok()) {
      result = s;
      break;
    }
    StoredContact c;
    c.offset = record.own_offset();
    c.vcard = n.vcard;
    c.summary = Summarize(ContactFromText(n.vcard));
    contacts_.push_back(std::move(c));
  }
  // What was added before a failure is listed all the same.
  Status s = WriteContactList();
  // A failed list write is reported only when no earlier failure was.
  if (result.ok()) result = s;
  return result;
}

Status AddressBook::Change(size_t i, std::string_view vcard,
                           const std::optional<std::string>& notes) {
  // Memory is updated only after the record and header are saved, so a failure leaves contacts_ as
  // it was. Blocks that were already written may still sit in the file.
  if (i >= contacts_.size()) return Status::NotFound("no such contact in", path_);
  if (Status s = PrepareWrite(); !s.ok()) return s;
  std::optional<ItemRecord> record = store_.ReadItemRecord(contacts_[i].offset);
  if (!record) return Status::Corruption("cannot read the contact's record in", path_);
  int32_t offset = record->content_offset(), size = record->content_size();
  if (Status s = WriteBlockOver(&offset, &size, vcard); !s.ok()) return s;
  record->set_content(offset, size);
  // nullopt leaves the notes untouched. An empty string clears them to 0/0 through WriteBlockOver.
  if (notes) {
    int32_t notes_offset = record->list_offset(), notes_size = record->list_size();
    if (Status s = WriteBlockOver(&notes_offset, &notes_size, *notes); !s.ok()) return s;
    record->set_list(notes_offset, notes_size);
  }
  if (Status s = store_.SaveItem(&*record); !s.ok()) return s;
  if (Status s = store_.SyncHeader(); !s.ok()) return s;
  contacts_[i].vcard = std::string(vcard);
  contacts_[i].summary = Summarize(ContactFromText(vcard));
  return Status::Ok();
}

Status AddressBook::Remove(std::vector<size_t> indexes) {
  if (Status s = PrepareWrite(); !s.ok()) return s;
  // Indexes are sorted and deduplicated, then erased from the highest down, so each erase leaves
  // the indexes still to come in place. For example, {3,1,3} becomes {1,3}, and 3 is erased before
  // 1. Indexes past the end are ignored.
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  for (size_t k = indexes.size(); k-- > 0;) {
    if (indexes[k] < contacts_.size()) {
      contacts_.erase(contacts_.begin() + static_cast<std::ptrdiff_t>(indexes[k]));
    }
  }
  return WriteContactList();
}

Status AddressBook::SetCategories(const std::vector<std::string>& names) {
  if (Status s = PrepareWrite(); !s.ok()) return s;
  Header& h = store_.header();
  // With an empty list and no contact list block, the next Load shows the default categories
  // again.
  if (names.empty()) {
    h.set_block(Header::kBookmarkTree, 0, 0);
  } else {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
      if (i > 0) text += "\r\n";
      text += names[i];
    }
    int32_t offset = 0, size = 0;
    // Each call appends a new block; the old category block stays in the file unreferenced.
    if (Status s = store_.AppendEncoded(text, &offset, &size); !s.ok()) return s;
    h.set_block(Header::kBookmarkTree, offset, size);
  }
  if (Status s = store_.WriteHeader(); !s.ok()) return s;
  // Memory changes only after the header is written.
  categories_ = names;
  return Status::Ok();
}

}  // namespace core::addressbook
