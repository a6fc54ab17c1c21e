// contact_search.cc
//
// The quick filter and the find box over the address book's contacts.

#include "core/addressbook/contact_search.h"

#include "core/formats/rtf_plain_text.h"
#include "core/util/text_utils.h"
#include "core/util/utf8.h"

namespace core::addressbook {
namespace {

using core::util::ToLowerAscii;

// Lower case for ASCII and for the Latin letters of UTF-8 text in the
// Latin-1 Supplement, so "Ö" finds "ö".
std::string Folded(std::string_view text) {
  // Each code point is decoded, lowered when it is A to Z or in 0xC0 to 0xDE other than 0xD7, then
  // encoded again. For example U+00D6 "Ö" becomes U+00F6 "ö"; every other character is copied
  // unchanged.
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t c = core::util::NextUtf8(text, &pos);
    if (c >= U'A' && c <= U'Z') c += 32;
    else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) c += 32;
    core::util::AppendUtf8(c, &out);
  }
  return out;
}

// The caller folds the needle once; the haystack is folded again on each call.
bool Holds(std::string_view haystack, const std::string& folded_needle) {
  return Folded(haystack).find(folded_needle) != std::string::npos;
}

// Every value of the card but its frame, one per line: the "All Fields"
// text. Pictures and other binary values are left out.
std::string CardValues(std::string_view vcard) {
  std::string out;
  // Lines without a ':' are skipped, and only the text after the first ':' is kept, so property
  // names and parameters are never searched.
  for (const std::string& line : core::util::SplitLines(vcard)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = ToLowerAscii(line.substr(0, colon));
    // name is the whole head in lower case, parameters included, so the prefix tests also catch
    // heads such as "photo;encoding=b".
    if (name == "begin" || name == "end" || name == "version" || name == "rev" ||
        name.rfind("photo", 0) == 0 || name.rfind("logo", 0) == 0 ||
        name.rfind("sound", 0) == 0 || name.rfind("key", 0) == 0) {
      continue;
    }
    out += line.substr(colon + 1) + "\r\n";
  }
  return out;
}

}  // namespace

std::vector<size_t> FilterContacts(const AddressBook& book, const ContactFilter& filter) {
  std::vector<size_t> out;
  const std::string wanted = Folded(filter.text);
  const auto& contacts = book.contacts();
  for (size_t i = 0; i < contacts.size(); ++i) {
    const ContactSummary& s = contacts[i].summary;
    bool keep = true;
    switch (filter.kind) {
      case ContactFilter::Kind::kAll:
        break;
      case ContactFilter::Kind::kLetter: {
        // Leading blanks are trimmed, so " Smith" is listed under s. An empty letter matches
        // nothing, and the prefix is compared as bytes of the folded text.
        const std::string name = Folded(core::util::TrimBlanks(s.name));
        keep = !wanted.empty() && name.compare(0, wanted.size(), wanted) == 0;
        break;
      }
      case ContactFilter::Kind::kCategory:
        keep = false;
        // The category must equal the text after folding; containing it is not enough.
        for (const std::string& c : s.categories) keep = keep || Folded(c) == wanted;
        break;
    }
    if (keep) out.push_back(i);
  }
  return out;
}

std::vector<size_t> FindContacts(AddressBook& book, std::string_view text, FindField field) {
  std::vector<size_t> out;
  // A blank query returns no contacts, not all of them.
  if (core::util::TrimBlanks(text).empty()) return out;
  const std::string needle = Folded(text);
  for (size_t i = 0; i < book.contacts().size(); ++i) {
    const StoredContact& c = book.contacts()[i];
    const ContactSummary& s = c.summary;
    // The notes are read only when the lambda is called. For kAll they are read only when the card
    // values do not match, because || stops at the first true.
    auto notes = [&] { return core::formats::RtfToPlainText(book.ReadNotes(i)); };
    bool match = false;
    switch (field) {
      case FindField::kAll:
        match = Holds(CardValues(c.vcard), needle) || Holds(notes(), needle);
        break;
      case FindField::kName:
        match = Holds(s.name, needle);
        break;
      case FindField::kAddress:
        match = Holds(s.address, needle);
        break;
      case FindField::kPhone:
        // The numbers are joined with CR LF, so a needle without a line break cannot match across
        // the end of one number and the start of the next.
        match = Holds(s.work_phone + "\r\n" + s.home_phone + "\r\n" + s.mobile, needle);
        break;
      case FindField::kEmail:
        for (const std::string& e : s.emails) match = match || Holds(e, needle);
        break;
      case FindField::kNotes:
        match = Holds(notes(), needle);
        break;
    }
    if (match) out.push_back(i);
  }
  return out;
}

}  // namespace core::addressbook
