// contact_exchange.h
//
// .vcf files in and out of the address book. Import reads each file whole
// (at most kMaxVCardFileBytes), adds every sound card it holds as a contact
// (one list write for all files) and reports per file what it could not
// read. Export writes the stored cards: several into one file, or one file
// per contact into a folder, named after the contact ("Name.vcf"; a second
// contact of the same name gets "Name (2).vcf", so no export overwrites
// another of the same run). Files are replaced atomically.
//
// Thread safety: as the AddressBook.

#ifndef QV_CORE_ADDRESSBOOK_CONTACT_EXCHANGE_H_
#define QV_CORE_ADDRESSBOOK_CONTACT_EXCHANGE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/addressbook/address_book.h"
#include "core/base/status.h"

namespace core::addressbook {

inline constexpr int64_t kMaxVCardFileBytes = int64_t{64} << 20;

struct ImportReport {
  size_t added = 0;
  // One line per problem, each starting with the file's name.
  std::vector<std::string> messages;
};

// Adds the cards of the files; the Status is that of the address book write.
Status ImportVCardFiles(AddressBook& book, const std::vector<std::string>& paths,
                        ImportReport* report);

// The stored cards of the contacts, one after the other.
std::string JoinedCards(const AddressBook& book, const std::vector<size_t>& indexes);
Status ExportCardsToFile(const AddressBook& book, const std::vector<size_t>& indexes,
                         const std::string& path);
// folder ends with "/". *written receives the paths written.
Status ExportCardsToFolder(const AddressBook& book, const std::vector<size_t>& indexes,
                           const std::string& folder, std::vector<std::string>* written);

}  // namespace core::addressbook

#endif  // QV_CORE_ADDRESSBOOK_CONTACT_EXCHANGE_H_
