// address_book.h
//
// The address book file ("addr.addr" in the user data folder): a database
// file whose parts are used as follows.
//
//   header 0x000/0x004  int32 list: the record offset of every contact,
//                       in the order they were added
//   header 0x020/0x024  text: the category names, CR LF between them
//                       (0/0 when the list is empty)
//   item record +0x4C/+0x60  the contact's vCard text (CR LF lines)
//   item record +0x2C/+0x30  the contact's notes, RTF (0/0 when none)
//
// No tree text, item IDs, Database ID or index files exist for it. A file
// with neither a contact list nor a category block has the default
// categories. Deleting contacts rewrites the list only: their records stay
// in the file.
//
// Damage: Open reads what it can and lists what it could not in losses()
// (the contact list, the category list, single contacts); the contacts it
// could read are there as usual. Before the first write to a damaged file
// a byte copy is kept beside it ("addr.addr.damaged", numbered when that
// exists), so nothing that could not be read is overwritten.
//
// Contacts are held in memory with their vCard text and list values;
// notes are read when asked for.
//
// Thread safety: one thread at a time.

#ifndef QV_CORE_ADDRESSBOOK_ADDRESS_BOOK_H_
#define QV_CORE_ADDRESSBOOK_ADDRESS_BOOK_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/addressbook/contact_card.h"
#include "core/base/status.h"
#include "core/storage/store.h"

namespace core::addressbook {

// The categories of a new address book.
const std::vector<std::string>& DefaultCategories();

// What the list shows of a contact.
struct ContactSummary {
  std::string name;     // FN, else the name parts
  std::string address;  // of the default kind (home unless business is)
  std::string email;    // the default address
  std::string work_phone, home_phone, mobile;
  std::vector<std::string> emails;      // every address
  std::vector<std::string> categories;
};
ContactSummary Summarize(const Contact& contact);

struct StoredContact {
  int32_t offset = 0;  // of its record
  std::string vcard;
  ContactSummary summary;
};

class AddressBook {
 public:
  AddressBook() = default;
  AddressBook(const AddressBook&) = delete;
  AddressBook& operator=(const AddressBook&) = delete;

  // The address book of the user: MyDataPath() + "addr.addr".
  static std::string DefaultPath();

  // Opens path, creating it (with the default categories) when it does not
  // exist. Fails only when the file cannot be opened or created; damage is
  // reported through losses().
  Status Open(const std::string& path);
  Status Close();
  bool is_open() const { return store_.is_open(); }
  const std::string& path() const { return path_; }

  const std::vector<std::string>& losses() const { return losses_; }
  // Where the damaged file was copied; empty when no copy was needed.
  const std::string& damaged_copy() const { return damaged_copy_; }

  const std::vector<std::string>& categories() const { return categories_; }
  const std::vector<StoredContact>& contacts() const { return contacts_; }

  // The notes (RTF) of contact i; empty when it has none or they cannot be
  // read (*readable false then).
  std::string ReadNotes(size_t i, bool* readable = nullptr);

  // Adds contacts at the end, one list write for all. notes may be empty.
  struct NewContact {
    std::string vcard;
    std::string notes;
  };
  Status Add(const std::vector<NewContact>& contacts);
  // Replaces contact i's vCard and, when notes is given, its notes (empty
  // clears them).
  Status Change(size_t i, std::string_view vcard, const std::optional<std::string>& notes);
  // Removes the contacts (indexes into contacts()) from the list.
  Status Remove(std::vector<size_t> indexes);
  Status SetCategories(const std::vector<std::string>& names);

 private:
  void Load();
  // Before the first write to a damaged file: keeps the copy; a file whose
  // header is incomplete is then created anew.
  Status PrepareWrite();
  Status WriteContactList();
  // A block written in place when it is not larger, else appended.
  Status WriteBlockOver(int32_t* offset, int32_t* size, std::string_view payload);

  core::storage::Store store_;
  std::string path_;
  std::vector<std::string> categories_;
  std::vector<StoredContact> contacts_;
  std::vector<std::string> losses_;
  std::string damaged_copy_;
  bool damaged_ = false;
};

}  // namespace core::addressbook

#endif  // QV_CORE_ADDRESSBOOK_ADDRESS_BOOK_H_
