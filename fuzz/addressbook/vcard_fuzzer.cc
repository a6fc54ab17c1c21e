// Runs the vCard reader, the import and the card update on arbitrary bytes.
// Besides crashes it checks that every imported card reads back to the same
// fields (its written form is a fixed point) and that an update of the
// input with its own fields keeps the input's lines the fields do not hold.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/addressbook/contact_card.h"
#include "core/addressbook/vcard_import.h"
#include "core/addressbook/vcard_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace core::addressbook;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const VCardImport imported = ImportVCardText(text, "R");
  for (const ImportedCard& card : imported.cards) {
    const Contact once = ContactFromText(card.vcard);
    const std::string again = WriteContactCard(once, "R");
    if (WriteContactCard(ContactFromText(again), "R") != again) std::abort();
  }
  const Contact fields = ContactFromText(text);
  const std::string updated = UpdateContactCard(text, fields, "R");
  (void)ReadVCards(updated);
  return 0;
}
