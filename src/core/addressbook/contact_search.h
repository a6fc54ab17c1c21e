// contact_search.h
//
// Which contacts the address book window lists: the quick filter (all, a
// first letter, a category) and the find box ("Search For the Word(s):"
// text, "In:" field). Both return indexes into AddressBook::contacts(), in
// list order.
//
//   letter "s"          names whose first character is s or S
//   category "Personal" contacts that carry the category (any case)
//   find "smi", kName   names holding "smi" in any case
//
// Thread safety: as the AddressBook.

#ifndef QV_CORE_ADDRESSBOOK_CONTACT_SEARCH_H_
#define QV_CORE_ADDRESSBOOK_CONTACT_SEARCH_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/addressbook/address_book.h"

namespace core::addressbook {

struct ContactFilter {
  enum class Kind { kAll, kLetter, kCategory };
  Kind kind = Kind::kAll;
  std::string text;  // the letter or the category name
};

std::vector<size_t> FilterContacts(const AddressBook& book, const ContactFilter& filter);

// The "In:" choices, in the order the box lists them.
enum class FindField { kAll, kName, kAddress, kPhone, kEmail, kNotes };

// Contacts whose field text holds text, without regard to case. Nothing
// when text is blank. Notes are read (and their plain text taken) only for
// kAll and kNotes.
std::vector<size_t> FindContacts(AddressBook& book, std::string_view text, FindField field);

}  // namespace core::addressbook

#endif  // QV_CORE_ADDRESSBOOK_CONTACT_SEARCH_H_
