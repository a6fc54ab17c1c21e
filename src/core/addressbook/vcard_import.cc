// vcard_import.cc
//
// .vcf text to address book cards; see vcard_import.h.

#include "core/addressbook/vcard_import.h"

#include "core/addressbook/contact_card.h"
#include "core/addressbook/vcard_reader.h"
#include "core/util/text_utils.h"

namespace core::addressbook {

VCardImport ImportVCardText(std::string_view text, std::string_view rev) {
  VCardImport result;
  VCardReadResult read = ReadVCards(text);
  result.problems = std::move(read.problems);
  // A file that gives no card but holds "<vcard:" in any case is taken as RDF. Its problems are
  // kept and no card is made.
  if (read.cards.empty() && core::util::ToLowerAscii(text).find("<vcard:") != std::string::npos) {
    result.rdf = true;
    return result;
  }
  for (size_t i = 0; i < read.cards.size(); ++i) {
    Contact contact = ContactFromCard(read.cards[i]);
    // The name falls back from FN to the name parts, then the company, then the first e-mail
    // address. The chosen name is also what WriteContactCard puts in FN.
    if (contact.display.empty()) contact.display = DisplayName(contact);
    if (contact.display.empty()) contact.display = contact.company;
    if (contact.display.empty() && !contact.emails.empty()) contact.display = contact.emails[0];
    // A card with no name of any kind and no unplaced property is dropped. A card that holds only
    // unplaced properties is kept with an empty name. The number is the card's 1-based place in
    // the file.
    if (contact.display.empty() && contact.other_lines.empty()) {
      result.problems.push_back("card " + std::to_string(i + 1) + " holds nothing, left out");
      continue;
    }
    result.cards.push_back({WriteContactCard(contact, rev), contact.display});
  }
  return result;
}

}  // namespace core::addressbook
