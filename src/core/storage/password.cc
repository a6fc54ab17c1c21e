// password.cc
//
// The password transform, the prompts and the stored forms.

#include "core/storage/password.h"

#include "core/storage/block_codec.h"
#include "core/storage/store.h"

namespace core::storage {

namespace {

// True when payload's encoded block fits a size field holding at most max.
bool EncodedFits(std::string_view payload, size_t max) {
  // The compressed size is not known in advance, so the payload is encoded in full just to measure
  // it. A failed encode also counts as not fitting.
  std::string block;
  return EncodeBlock(payload, &block) && block.size() <= max;
}

}  // namespace

void TransformPassword(std::string* text, uint32_t key, int passes) {
  const size_t n = text->size();
  // An empty text returns early because at(0) and put(n - 1) would be out of range.
  if (n == 0) return;
  // For key 0x44332211 the bytes are k0 = 0x11, k1 = 0x22, k2 = 0x33 and k3 = 0x44.
  const uint8_t k0 = key & 0xff, k1 = (key >> 8) & 0xff, k2 = (key >> 16) & 0xff,
                k3 = (key >> 24) & 0xff;
  auto at = [text](size_t i) -> uint8_t { return static_cast<uint8_t>((*text)[i]); };
  auto put = [text](size_t i, unsigned v) { (*text)[i] = static_cast<char>(v & 0xff); };
  for (int pass = 0; pass < passes; ++pass) {
    put(0, at(0) + k2);
    // Each byte is mixed with its already updated left neighbour, so a change near the start
    // carries through to the end. The backward sweep below does the same from the right.
    for (size_t j = 1; j < n; ++j) put(j, static_cast<uint8_t>(at(j - 1) + at(j)) ^ k0);
    put(n - 1, at(n - 1) + k3);
    // The i-- > 0 test runs i from n - 2 down to 0. For a one-byte text neither sweep runs, so
    // each pass only adds k2 + k3 modulo 256.
    for (size_t i = n - 1; i-- > 0;) put(i, static_cast<uint8_t>(at(i + 1) + at(i)) ^ k1);
  }
}

std::string TransformedPassword(std::string_view typed, uint32_t key) {
  std::string out(typed);
  TransformPassword(&out, key);
  return out;
}

PasswordAnswer AskPassword(platform::Prompter& prompter, std::string_view stored, uint32_t key) {
  std::optional<std::string> typed = prompter.AskPassword("Enter Password");
  if (!typed) return PasswordAnswer::kCancelled;
  // Without this check, an empty answer against an empty stored text would transform to an equal
  // empty string and pass.
  if (typed->empty()) return PasswordAnswer::kWrong;
  return TransformedPassword(*typed, key) == stored ? PasswordAnswer::kCorrect
                                                    : PasswordAnswer::kWrong;
}

// Only a positive offset marks a stored password; zero or a negative offset means none.
bool HasDatabasePassword(const Store& store) { return store.header().password_offset() > 0; }

std::string StoredDatabasePassword(Store& store) {
  const Header& h = store.header();
  if (h.password_offset() <= 0) return {};
  return store.ReadText(h.password_offset(), h.password_size());
}

std::string StoredItemPassword(Store& store, const ItemRecord& r) {
  if (r.password_size() == 0) return {};
  return store.ReadText(r.password_offset(), r.password_size());
}

bool CheckDatabasePassword(Store& store, platform::Prompter& prompter, uint32_t key) {
  if (!HasDatabasePassword(store)) return true;
  // A stored block that does not decode reads as empty: every answer is then
  // wrong, since an empty answer is always wrong.
  const std::string stored = StoredDatabasePassword(store);
  // Up to three prompts are made. A cancel returns false at once, without the error message.
  for (int attempt = 0; attempt < 3; ++attempt) {
    switch (AskPassword(prompter, stored, key)) {
      case PasswordAnswer::kCorrect: return true;
      case PasswordAnswer::kCancelled: return false;
      case PasswordAnswer::kWrong: break;
    }
  }
  // This is reached only after three wrong answers.
  prompter.Error(kPasswordIncorrect);
  return false;
}

namespace {

// The stored password text of the record at record_offset; empty when it
// has none or the record cannot be read.
std::string StoredPasswordAt(Store& store, int32_t record_offset) {
  // An offset of zero or below means there is no node, so the result is empty and the item check
  // passes.
  if (record_offset <= 0) return {};
  const std::optional<ItemRecord> r = store.ReadItemRecord(record_offset);
  return r ? StoredItemPassword(store, *r) : std::string();
}

}  // namespace

bool HasItemPassword(Store& store, int32_t record_offset) {
  return !StoredPasswordAt(store, record_offset).empty();
}

bool CheckItemPassword(Store& store, int32_t record_offset, platform::Prompter& prompter,
                       uint32_t key) {
  const std::string stored = StoredPasswordAt(store, record_offset);
  // An empty stored text passes without a prompt. This covers an item with no password and a
  // record that cannot be read.
  if (stored.empty()) return true;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // A cancel returns kCancelled, which is not kCorrect, so it uses up one of the three attempts.
    if (AskPassword(prompter, stored, key) == PasswordAnswer::kCorrect) return true;
  }
  prompter.Error(kPasswordIncorrect);
  return false;
}

// stored_ is declared before verified_, so it is already filled when verified_ tests it. With
// nothing stored, the old password counts as verified at once.
PasswordChange::PasswordChange(std::string stored_transformed, uint32_t key)
    : stored_(std::move(stored_transformed)), key_(key), verified_(stored_.empty()) {}

void PasswordChange::SetOld(std::string_view typed) {
  if (!has_old()) return;  // "No Password": read-only, ignores changes
  // Each call recomputes the result, so a later wrong entry withdraws an earlier verification.
  verified_ = TransformedPassword(typed, key_) == stored_;
}

Status ApplyDatabasePassword(Store& store, std::string_view new_password, uint32_t key) {
  if (new_password.empty()) {
    // An empty new password clears both the offset and the size; HasDatabasePassword then reports
    // none.
    store.header().set_password(0, 0);
    return store.WriteHeader();
  }
  // The limit is 0xFF because the header keeps the block size in one byte.
  if (!EncodedFits(TransformedPassword(new_password, key), 0xff)) {
    return Status::Refused("the password is too long for the format of", store.file_name());
  }
  int32_t offset, size;
  Status s = store.AppendEncoded(TransformedPassword(new_password, key), &offset, &size);
  if (!s.ok()) return s;
  // The size is narrowed to that byte, which the check above sized for.
  store.header().set_password(offset, static_cast<uint8_t>(size));
  return store.WriteHeader();
}

Status ApplyItemPassword(Store& store, ItemRecord* record, std::string_view new_password,
                         uint32_t key) {
  if (new_password.empty()) {
    record->set_password(0, 0);
    return store.WriteItem(record);
  }
  // The item record keeps the size in 16 bits, hence the limit 0xFFFF.
  if (!EncodedFits(TransformedPassword(new_password, key), 0xffff)) {
    return Status::Refused("the password is too long for the format of", store.file_name());
  }
  int32_t offset, size;
  Status s = store.AppendEncoded(TransformedPassword(new_password, key), &offset, &size);
  if (!s.ok()) return s;
  record->set_password(offset, static_cast<uint16_t>(size));
  return store.WriteItem(record);
}

}  // namespace core::storage
