// vcard_reader.h
//
// Reads vCard text as real programs write it (versions 2.1, 3.0 and 4.0)
// into cards of properties, without deciding what any property means
// (contact_card.h does that). Grammar of one card, after unfolding:
//
//   BEGIN:VCARD
//   [group "."] name *(";" param) ":" value      (one logical line each)
//   END:VCARD
//
// Unfolding: a physical line that starts with a space or tab continues the
// one before it (the one blank is dropped). A QUOTED-PRINTABLE value whose
// line ends in "=" continues on the next line (the soft break is joined, so
// the value stays valid quoted-printable). A 2.1 BASE64 value continues on
// the following lines that hold no ":" up to a blank line.
//
// Parameters: "TYPE=WORK,PREF" and 2.1's bare "WORK" both become TYPE
// values; bare QUOTED-PRINTABLE / BASE64 / 8BIT / 7BIT become ENCODING.
// Values are decoded from quoted-printable and from their CHARSET (or, when
// they are not UTF-8, from Windows-1252) into UTF-8; escapes stay in the
// value (see SplitComponents and UnescapeValue).
//
// Bad input: lines outside a card, lines that are not properties (binary
// junk), logical lines longer than kMaxLineBytes and a card that the file
// ends inside are reported in `problems`; everything sound around them is
// read. A card cut short by the end of the file or by the next BEGIN keeps
// the properties read so far.
//
// Thread safety: stateless.

#ifndef QV_CORE_ADDRESSBOOK_VCARD_READER_H_
#define QV_CORE_ADDRESSBOOK_VCARD_READER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace core::addressbook {

// Longer logical lines are left out (and reported).
inline constexpr size_t kMaxLineBytes = 1 << 20;

struct VCardParam {
  std::string name;   // upper case
  std::string value;  // as written, quotes removed
};

struct VCardProperty {
  std::string group;  // "item1" of "item1.EMAIL"; usually empty
  std::string name;   // upper case: "TEL", "X-AIM NUMBER"
  std::vector<VCardParam> params;
  std::string value;  // UTF-8, still escaped
  std::string line;   // the logical line as read (unfolded)

  // True when a TYPE value (comma lists split) equals type, ignoring case.
  bool HasType(std::string_view type) const;
  // The first value of the named parameter ("" when absent).
  std::string Param(std::string_view name) const;
};

struct VCard {
  std::string version;  // "2.1", "3.0", "4.0"; empty when the card has none
  std::vector<VCardProperty> properties;
  bool Escapes() const { return version != "2.1" && !version.empty(); }
};

struct VCardReadResult {
  std::vector<VCard> cards;
  std::vector<std::string> problems;  // one line each, for the user
};

VCardReadResult ReadVCards(std::string_view text);

// Splits a structured value on unescaped separators ("Doe;John;;;" gives
// five components) and unescapes each: "\;" "\," "\\" always, "\n" only
// when escapes is set (3.0 and later).
std::vector<std::string> SplitComponents(std::string_view value, char separator, bool escapes);
// Unescapes a text value (3.0 and later); with escapes unset (2.1, where a
// backslash in a plain value is text) the value is returned as it is.
std::string UnescapeValue(std::string_view value, bool escapes);
// Escapes a component for writing: "\" and ";" (and "," when comma is set).
std::string EscapeComponent(std::string_view text, bool comma = false);

}  // namespace core::addressbook

#endif  // QV_CORE_ADDRESSBOOK_VCARD_READER_H_
