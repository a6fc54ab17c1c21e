// vcard_import.h
//
// Turns the text of a .vcf file (any number of cards, vCard 2.1, 3.0 or
// 4.0) into the address book's own cards: each card's fields are written
// in the address book's vCard 2.1 form and the properties no field holds
// (PHOTO, UID, X-... of other programs) are kept as they were read.
// What cannot be read is reported, and everything sound around it is kept.
//
// Thread safety: stateless.

#ifndef QV_CORE_ADDRESSBOOK_VCARD_IMPORT_H_
#define QV_CORE_ADDRESSBOOK_VCARD_IMPORT_H_

#include <string>
#include <string_view>
#include <vector>

namespace core::addressbook {

struct ImportedCard {
  std::string vcard;  // the address book's form, CR LF lines
  std::string name;   // as the list shows it
};

struct VCardImport {
  std::vector<ImportedCard> cards;
  std::vector<std::string> problems;
  bool rdf = false;  // an RDF (XML) vCard file: nothing is read from it
};

// rev is the REV value written into every card.
VCardImport ImportVCardText(std::string_view text, std::string_view rev);

}  // namespace core::addressbook

#endif  // QV_CORE_ADDRESSBOOK_VCARD_IMPORT_H_
