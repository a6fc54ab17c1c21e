// contact_card.h
//
// A contact as the properties dialog edits it, and its vCard 2.1 text.
// Written cards hold one property per line (CR LF), in this order, a line
// only when its field has a value:
//
//   BEGIN:VCARD            VERSION:2.1
//   N:last;first;middle;title;                FN:display
//   NICKNAME:  X-SPOUSE:  X-GENDER:1|2 (female|male)  BDAY:  X-ANNIVERSARY:
//   X-CATEGORY:one;two;    X-MSN:  X-QQ:  X-DEFAULT:HOME|WORK
//   EMAIL;PREF;INTERNET:default address    EMAIL;INTERNET:each other one
//   ORG:company;department  TITLE:job
//   TEL;HOME;VOICE:  TEL;HOME;FAX:  TEL;CELL;VOICE:  TEL;WORK;VOICE:  TEL;WORK;FAX:
//   X-AIM NUMBER:
//   ADR;HOME:;;street;city;state;zip;country
//   ADR;WORK:;office;street;city;state;zip;country
//   URL;HOME:  URL;WORK:   REV:yyyymmddThhmmssZ (UTC)   END:VCARD
//
// Line breaks of a street become "<br>"; ";" and "\" inside a structured
// value are escaped with "\". Dates are written as yyyy-mm-dd.
//
// Reading (ContactFromCard) takes these lines back and also what other
// programs write (TYPE parameters, CATEGORIES, GENDER, ANNIVERSARY, ...);
// a property it cannot place in a field, or whose field is already taken,
// goes to other_lines so nothing read is dropped.
//
// Thread safety: stateless.

#ifndef QV_CORE_ADDRESSBOOK_CONTACT_CARD_H_
#define QV_CORE_ADDRESSBOOK_CONTACT_CARD_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/addressbook/vcard_reader.h"

namespace core::addressbook {

struct PostalAddress {
  std::string office;  // business addresses only
  std::string street;  // may hold line breaks
  std::string city, state, zip, country;
  bool empty() const {
    return office.empty() && street.empty() && city.empty() && state.empty() && zip.empty() &&
           country.empty();
  }
};

enum class Gender { kNone = 0, kFemale = 1, kMale = 2 };

struct Contact {
  std::string last, first, middle, title;  // N
  std::string display;                     // FN
  std::string nickname, spouse;
  Gender gender = Gender::kNone;
  std::string birthday, anniversary;  // yyyy-mm-dd, or as read; empty when unset
  std::vector<std::string> categories;
  std::string msn, qq, aim;
  bool business_default = false;      // X-DEFAULT:WORK
  std::vector<std::string> emails;    // the first is the default address
  std::string company, department, job;
  std::string home_phone, home_fax, mobile, work_phone, work_fax;
  PostalAddress home, work;
  std::string home_url, work_url;
  // Lines of properties no field holds, as read (unfolded).
  std::vector<std::string> other_lines;
};

// The fields of a card. Unknown properties go to other_lines.
Contact ContactFromCard(const VCard& card);
// The first card of text (a stored contact); an empty contact when none.
Contact ContactFromText(std::string_view text);

// The card of a new contact, CR LF after every line. rev is the REV value.
std::string WriteContactCard(const Contact& contact, std::string_view rev);

// stored with the dialog's fields of contact brought in: a line whose
// property the dialog writes is replaced (e-mail lines by address), removed
// when its field is now empty, or inserted after the nearest line before it
// in the written order (never after END:VCARD); every other line stays
// where it is. contact.other_lines is not used.
std::string UpdateContactCard(std::string_view stored, const Contact& contact,
                              std::string_view rev);

// The REV value for now: UTC, "20240131T154500Z".
std::string RevisionNow();

// The name shown for a contact: FN, else the name parts.
std::string DisplayName(const Contact& contact);
// "street, city, state, zip, country" without the empty parts.
std::string AddressText(const PostalAddress& address);

}  // namespace core::addressbook

#endif  // QV_CORE_ADDRESSBOOK_CONTACT_CARD_H_
