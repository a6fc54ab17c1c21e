// password.h
//
// Database and item passwords. A password is never stored as typed: it is
// passed through TransformPassword and the transformed bytes are stored as a
// text block (header 0x030/0x034 for the database, record +0x1C/+0x20 for an
// item). Checking means transforming the typed text and comparing bytes.
// Passwords are a gate in the user interface; content is not enciphered.
//
// The transform's 32-bit key is a setting ("PasswordKey"), passed in by
// the caller; its default is util::kDefaultPasswordKey (settings_keys.h).

#ifndef QV_CORE_STORAGE_PASSWORD_H_
#define QV_CORE_STORAGE_PASSWORD_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/status.h"
#include "core/platform/prompter.h"

namespace core::storage {

class Store;
class ItemRecord;

inline constexpr int kPasswordPasses = 17;
inline constexpr char kPasswordIncorrect[] = "Password incorrect";

// The transform, in place, on bytes modulo 256. Key bytes K0 (lowest) to K3.
// Each pass: P[1] += K2; P[j] = (P[j-1] + P[j]) ^ K0 for j = 2..n;
// P[n] += K3; P[i] = (P[i+1] + P[i]) ^ K1 for i = n-1..1. An empty password
// stays empty.
void TransformPassword(std::string* text, uint32_t key, int passes = kPasswordPasses);
std::string TransformedPassword(std::string_view typed, uint32_t key);

enum class PasswordAnswer { kCorrect, kWrong, kCancelled };

// One "Enter Password" prompt against the stored transformed text. An empty
// answer is always wrong.
PasswordAnswer AskPassword(platform::Prompter& prompter, std::string_view stored, uint32_t key);

// The open check: passes when the database has no password; otherwise up to
// three prompts. A cancelled prompt fails at once without a message; after
// the third wrong answer "Password incorrect" is shown and the check fails.
bool CheckDatabasePassword(Store& store, platform::Prompter& prompter, uint32_t key);

// The item check for the record at record_offset (0: no node, passes).
// Passes when the record has no password or the stored text is empty. Otherwise three prompts, cancel counting as wrong;
// "Password incorrect" after the third.
bool CheckItemPassword(Store& store, int32_t record_offset, platform::Prompter& prompter,
                       uint32_t key);

// True when the database, or the item whose record is at record_offset, has
// a password.
bool HasDatabasePassword(const Store& store);
bool HasItemPassword(Store& store, int32_t record_offset);

// The state of the "Set Password" form: old password verified (at once when
// none is stored), OK enabled exactly when new and again are equal and the
// old password is verified.
class PasswordChange {
 public:
  PasswordChange(std::string stored_transformed, uint32_t key);
  bool has_old() const { return !stored_.empty(); }
  void SetOld(std::string_view typed);
  void SetNew(std::string_view typed) { new_ = typed; }
  void SetAgain(std::string_view typed) { again_ = typed; }
  bool verified() const { return verified_; }
  bool ok_enabled() const { return verified_ && new_ == again_; }
  const std::string& new_password() const { return new_; }

 private:
  std::string stored_;
  uint32_t key_;
  bool verified_;
  std::string new_;
  std::string again_;
};

// Stores new_password as the database password (empty removes it) and
// writes the header. A transformed password whose block exceeds 255 bytes
// cannot be held by the header's size byte and is refused.
Status ApplyDatabasePassword(Store& store, std::string_view new_password, uint32_t key);
// The same for the item whose record is *record, then writes that record.
Status ApplyItemPassword(Store& store, ItemRecord* record, std::string_view new_password,
                         uint32_t key);
// The stored transformed text of the database / the item's password.
std::string StoredDatabasePassword(Store& store);
std::string StoredItemPassword(Store& store, const ItemRecord& record);

}  // namespace core::storage

#endif  // QV_CORE_STORAGE_PASSWORD_H_
