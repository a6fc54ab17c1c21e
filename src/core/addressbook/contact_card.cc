// contact_card.cc
//
// The contact fields to and from vCard lines; see contact_card.h for the
// written form.

#include "core/addressbook/contact_card.h"

#include <algorithm>
#include <ctime>

#include "core/util/text_utils.h"

namespace core::addressbook {
namespace {

using core::util::EqualsNoCase;
using core::util::TrimBlanks;

// The properties the dialog writes, in the written order. Stored on disk in
// this order: inserting a line relies on it.
enum Slot {
  kBegin, kVersion, kN, kFn, kNickname, kSpouse, kGender, kBirthday, kAnniversary, kCategory,
  kMsn, kQq, kDefault, kEmail, kOrg, kTitle, kHomePhone, kHomeFax, kMobile, kWorkPhone, kWorkFax,
  kAim, kHomeAddress, kWorkAddress, kHomeUrl, kWorkUrl, kRev, kEnd, kSlotCount
};

// Indexed by Slot, so the order must match the enum entry by entry. SlotOf compares the whole name
// before the colon with these, so "TEL;VOICE;HOME" (parameters in a different order) matches no
// slot.
constexpr const char* kSlotNames[kSlotCount] = {
    "BEGIN", "VERSION", "N", "FN", "NICKNAME", "X-SPOUSE", "X-GENDER", "BDAY", "X-ANNIVERSARY",
    "X-CATEGORY", "X-MSN", "X-QQ", "X-DEFAULT", "EMAIL", "ORG", "TITLE", "TEL;HOME;VOICE",
    "TEL;HOME;FAX", "TEL;CELL;VOICE", "TEL;WORK;VOICE", "TEL;WORK;FAX", "X-AIM NUMBER",
    "ADR;HOME", "ADR;WORK", "URL;HOME", "URL;WORK", "REV", "END"};

// One line of text: line breaks would end the property.
std::string OneLine(std::string_view text) {
  // Each CR and LF becomes a space, so "a\r\nb" gives "a  b" with two spaces.
  std::string out = TrimBlanks(text);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

std::string StreetText(std::string_view street) {
  // CR LF is replaced before lone LF and CR, so one line break gives a single "<br>". AddressFrom
  // turns "<br>" back into "\n".
  std::string s = core::util::ReplaceAll(TrimBlanks(street), "\r\n", "<br>");
  s = core::util::ReplaceAll(s, "\n", "<br>");
  return EscapeComponent(core::util::ReplaceAll(s, "\r", "<br>"));
}

std::string Component(std::string_view text) { return EscapeComponent(OneLine(text)); }

std::vector<std::string> LinesFor(int slot, const Contact& c, std::string_view rev) {
  // An empty vector means the slot is left out. Only the kEmail slot can give more than one line.
  auto single = [](const char* name, std::string_view value) -> std::vector<std::string> {
    const std::string v = OneLine(value);
    if (v.empty()) return {};
    return {std::string(name) + ":" + v};
  };
  switch (slot) {
    case kBegin: return {"BEGIN:VCARD"};
    case kVersion: return {"VERSION:2.1"};
    case kN:
      // N is written when any of its four parts is set. The order is last;first;middle;title with
      // an empty trailing part, so "Doe" and "Jane" give "N:Doe;Jane;;;".
      if (OneLine(c.last).empty() && OneLine(c.first).empty() && OneLine(c.middle).empty() &&
          OneLine(c.title).empty()) {
        return {};
      }
      return {"N:" + Component(c.last) + ";" + Component(c.first) + ";" + Component(c.middle) +
              ";" + Component(c.title) + ";"};
    case kFn: return single("FN", c.display);
    case kNickname: return single("NICKNAME", c.nickname);
    case kSpouse: return single("X-SPOUSE", c.spouse);
    case kGender:
      if (c.gender == Gender::kNone) return {};
      // ContactFromCard reads this back through the digits 1 and 2, or through text starting with
      // f or m.
      return {"X-GENDER:" + std::to_string(static_cast<int>(c.gender))};
    case kBirthday: return single("BDAY", c.birthday);
    case kAnniversary: return single("X-ANNIVERSARY", c.anniversary);
    case kCategory: {
      std::string v;
      for (const std::string& name : c.categories) {
        // Every name, the last included, is followed by ";", as in
        // "X-CATEGORY:Personal;Suppliers;". Blank names are dropped.
        if (!OneLine(name).empty()) v += Component(name) + ";";
      }
      if (v.empty()) return {};
      return {"X-CATEGORY:" + v};
    }
    case kMsn: return single("X-MSN", c.msn);
    case kQq: return single("X-QQ", c.qq);
    // Always written, so UpdateContactCard always has a line for this slot.
    case kDefault: return {std::string("X-DEFAULT:") + (c.business_default ? "WORK" : "HOME")};
    case kEmail: {
      std::vector<std::string> lines;
      for (const std::string& e : c.emails) {
        const std::string v = OneLine(e);
        if (v.empty()) continue;
        // The first non-empty address gets PREF, and ContactFromCard puts the first PREF address
        // in front, so the order of addresses survives a round trip.
        lines.push_back((lines.empty() ? "EMAIL;PREF;INTERNET:" : "EMAIL;INTERNET:") + v);
      }
      return lines;
    }
    case kOrg:
      if (OneLine(c.company).empty() && OneLine(c.department).empty()) return {};
      return {"ORG:" + Component(c.company) + ";" + Component(c.department)};
    case kTitle: return single("TITLE", c.job);
    case kHomePhone: return single("TEL;HOME;VOICE", c.home_phone);
    case kHomeFax: return single("TEL;HOME;FAX", c.home_fax);
    case kMobile: return single("TEL;CELL;VOICE", c.mobile);
    case kWorkPhone: return single("TEL;WORK;VOICE", c.work_phone);
    case kWorkFax: return single("TEL;WORK;FAX", c.work_fax);
    case kAim: return single("X-AIM NUMBER", c.aim);
    case kHomeAddress: {
      const PostalAddress& a = c.home;
      if (TrimBlanks(a.street).empty() && OneLine(a.city).empty() && OneLine(a.state).empty() &&
          OneLine(a.zip).empty() && OneLine(a.country).empty()) {
        return {};
      }
      // The first two ADR parts are empty for home. The work address below puts office in the
      // second part, which AddressFrom reads back as office only for WORK.
      return {"ADR;HOME:;;" + StreetText(a.street) + ";" + Component(a.city) + ";" +
              Component(a.state) + ";" + Component(a.zip) + ";" + Component(a.country)};
    }
    case kWorkAddress: {
      const PostalAddress& a = c.work;
      if (OneLine(a.office).empty() && TrimBlanks(a.street).empty() && OneLine(a.city).empty() &&
          OneLine(a.state).empty() && OneLine(a.zip).empty() && OneLine(a.country).empty()) {
        return {};
      }
      return {"ADR;WORK:;" + Component(a.office) + ";" + StreetText(a.street) + ";" +
              Component(a.city) + ";" + Component(a.state) + ";" + Component(a.zip) + ";" +
              Component(a.country)};
    }
    case kHomeUrl: return single("URL;HOME", c.home_url);
    case kWorkUrl: return single("URL;WORK", c.work_url);
    // Written on every write, so each change carries a new REV.
    case kRev: return {"REV:" + std::string(rev)};
    case kEnd: return {"END:VCARD"};
  }
  return {};
}

// The slot of a stored line, or -1 for a property the dialog does not write.
int SlotOf(std::string_view line) {
  // Lines without a colon, or whose name matches no slot, give -1, and UpdateContactCard leaves
  // such lines where they are. EMAIL is matched on its first part only, so "email;internet:x" is
  // kEmail whatever its parameters are.
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return -1;
  const std::string name = TrimBlanks(line.substr(0, colon));
  const std::string first = name.substr(0, name.find(';'));
  if (EqualsNoCase(first, "EMAIL")) return kEmail;
  for (int s = 0; s < kSlotCount; ++s) {
    if (s != kEmail && EqualsNoCase(name, kSlotNames[s])) return s;
  }
  return -1;
}

// Email lines are matched by this text, compared without case, so "EMAIL;PREF;INTERNET:A@x" and
// "EMAIL;INTERNET:a@x" are the same address.
std::string AddressOf(std::string_view line) {
  const size_t colon = line.find(':');
  return colon == std::string_view::npos ? std::string() : TrimBlanks(line.substr(colon + 1));
}

// "19800512" and "1980-05-12T00:00:00Z" give "1980-05-12"; others as read.
std::string NormalizeDate(std::string_view text) {
  std::string t = TrimBlanks(text);
  auto digits = [&](size_t from, size_t n) {
    // The length is checked before indexing, so short text never reads past its end.
    if (t.size() < from + n) return false;
    for (size_t i = from; i < from + n; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
    }
    return true;
  };
  // "19800512T000000Z" gives "1980-05-12". "19800512x" fails the t[8] check and comes back trimmed
  // but otherwise as read.
  if (digits(0, 8) && (t.size() == 8 || t[8] == 'T')) {
    return t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2);
  }
  // The dashed form keeps its first ten characters, dropping any time part.
  if (digits(0, 4) && t.size() >= 10 && t[4] == '-' && digits(5, 2) && t[7] == '-' && digits(8, 2)) {
    return t.substr(0, 10);
  }
  return t;
}

// Empty parts are skipped, so no separators are doubled: {"", "Dr", "Ann"} with " " gives "Dr
// Ann".
std::string JoinNonEmpty(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

PostalAddress AddressFrom(const std::vector<std::string>& parts, bool business) {
  // at() yields empty text for parts past the end, so a short ADR value still fills every field.
  auto at = [&](size_t i) { return i < parts.size() ? TrimBlanks(parts[i]) : std::string(); };
  std::string street = core::util::ReplaceAll(at(2), "<br>", "\n");
  PostalAddress a;
  // Parts 0 and 1 come before the street. For a home address both are folded into the street as
  // extra lines; for a work address part 1 is the office.
  if (business) {
    a.office = at(1);
    a.street = JoinNonEmpty({at(0), street}, "\n");
  } else {
    a.street = JoinNonEmpty({at(0), at(1), street}, "\n");
  }
  a.city = at(3);
  a.state = at(4);
  a.zip = at(5);
  a.country = at(6);
  return a;
}

}  // namespace

Contact ContactFromCard(const VCard& card) {
  Contact c;
  const bool esc = card.Escapes();
  bool have_pref_email = false;
  // Each property fills at most one field. Anything not placed (a second value for a filled field,
  // a binary encoding, an unknown property, an unsupported phone kind) is kept as its raw line in
  // other_lines. WriteContactCard writes these back before REV.
  for (const VCardProperty& p : card.properties) {
    const std::string& n = p.name;
    const std::string text = TrimBlanks(UnescapeValue(p.value, esc));
    bool placed = true;
    // Fills an empty field; a second value of the same field stays a line.
    auto fill = [&](std::string* field, const std::string& value) {
      if (!field->empty()) {
        placed = false;
        return;
      }
      *field = value;
    };
    // Any ENCODING other than quoted-printable, 8bit or 7bit (for example BASE64) keeps the
    // property as a raw line.
    const bool binary = !p.Param("ENCODING").empty() &&
                        !EqualsNoCase(p.Param("ENCODING"), "QUOTED-PRINTABLE") &&
                        !EqualsNoCase(p.Param("ENCODING"), "8BIT") &&
                        !EqualsNoCase(p.Param("ENCODING"), "7BIT");
    if (binary) {
      placed = false;
    } else if (n == "N") {
      if (!c.last.empty() || !c.first.empty()) {
        placed = false;
      } else {
        std::vector<std::string> parts = SplitComponents(p.value, ';', esc);
        // Padded to four parts, so "N:Doe" reads the missing parts as empty.
        parts.resize(std::max<size_t>(parts.size(), 4));
        c.last = TrimBlanks(parts[0]);
        c.first = TrimBlanks(parts[1]);
        c.middle = TrimBlanks(parts[2]);
        c.title = TrimBlanks(parts[3]);
      }
    } else if (n == "FN") {
      fill(&c.display, text);
    } else if (n == "NICKNAME") {
      fill(&c.nickname, text);
    } else if (n == "X-SPOUSE") {
      fill(&c.spouse, text);
    } else if (n == "X-GENDER" || n == "GENDER") {
      // Lowercased first, so "F", "female" and "1" all give female. Unrecognized values stay as
      // raw lines.
      const std::string g = core::util::ToLowerAscii(text);
      if (c.gender != Gender::kNone) placed = false;
      else if (g == "1" || g.rfind("f", 0) == 0) c.gender = Gender::kFemale;
      else if (g == "2" || g.rfind("m", 0) == 0) c.gender = Gender::kMale;
      else placed = false;
    } else if (n == "BDAY") {
      fill(&c.birthday, NormalizeDate(text));
    } else if (n == "X-ANNIVERSARY" || n == "ANNIVERSARY") {
      fill(&c.anniversary, NormalizeDate(text));
    } else if (n == "X-CATEGORY" || n == "CATEGORIES") {
      // X-CATEGORY is split on ';' as LinesFor writes it, and CATEGORIES on ','. Several category
      // lines merge into one list, with blanks and duplicates dropped.
      for (const std::string& name : SplitComponents(p.value, n == "X-CATEGORY" ? ';' : ',', esc)) {
        const std::string t = TrimBlanks(name);
        if (!t.empty() && std::find(c.categories.begin(), c.categories.end(), t) == c.categories.end()) {
          c.categories.push_back(t);
        }
      }
    } else if (n == "X-MSN") {
      fill(&c.msn, text);
    } else if (n == "X-QQ") {
      fill(&c.qq, text);
    } else if (n == "X-AIM NUMBER" || n == "X-AIM") {
      fill(&c.aim, text);
    } else if (n == "X-DEFAULT") {
      // Every X-DEFAULT line overrides the one before; any value but WORK means home.
      c.business_default = EqualsNoCase(text, "WORK");
    } else if (n == "EMAIL") {
      // An empty EMAIL is dropped entirely: the continue also skips other_lines.
      if (text.empty()) continue;
      // Only the first PREF address moves to the front. For example, EMAIL:a followed by
      // EMAIL;PREF:b gives [b, a].
      const bool pref = p.HasType("PREF") || !p.Param("PREF").empty();
      if (pref && !have_pref_email) {
        c.emails.insert(c.emails.begin(), text);
        have_pref_email = true;
      } else {
        c.emails.push_back(text);
      }
    } else if (n == "ORG") {
      std::vector<std::string> parts = SplitComponents(p.value, ';', esc);
      if (!c.company.empty() || !c.department.empty()) {
        placed = false;
      } else {
        c.company = TrimBlanks(parts[0]);
        std::vector<std::string> units;
        for (size_t i = 1; i < parts.size(); ++i) units.push_back(TrimBlanks(parts[i]));
        // Every part after the company is joined with ", " into the department.
        c.department = JoinNonEmpty(units, ", ");
      }
    } else if (n == "TITLE") {
      fill(&c.job, text);
    } else if (n == "TEL") {
      std::string number = text;
      // The "tel:" form loses its prefix.
      if (number.rfind("tel:", 0) == 0) number = number.substr(4);
      const bool other_kind = p.HasType("PAGER") || p.HasType("MODEM") || p.HasType("ISDN") ||
                              p.HasType("CAR") || p.HasType("BBS") || p.HasType("VIDEO") ||
                              p.HasType("TEXTPHONE");
      // CELL is checked before FAX. A fax without WORK, and a plain TEL with no HOME or WORK, both
      // go to home fields.
      if (other_kind) placed = false;
      else if (p.HasType("CELL")) fill(&c.mobile, number);
      else if (p.HasType("FAX")) fill(p.HasType("WORK") ? &c.work_fax : &c.home_fax, number);
      else if (p.HasType("WORK")) fill(&c.work_phone, number);
      else fill(&c.home_phone, number);
    } else if (n == "ADR") {
      const bool business = p.HasType("WORK");
      // Only ADR;WORK fills the work address; every other ADR fills home. A second one of the same
      // kind stays raw.
      PostalAddress& target = business ? c.work : c.home;
      if (!target.empty()) {
        placed = false;
      } else {
        target = AddressFrom(SplitComponents(p.value, ';', esc), business);
      }
    } else if (n == "URL") {
      // A URL without WORK goes to home first, then to work if that is still empty; a third stays
      // raw.
      if (p.HasType("WORK")) fill(&c.work_url, text);
      else if (c.home_url.empty()) c.home_url = text;
      else fill(&c.work_url, text);
    } else if (n == "REV") {
      // Written anew with every change.
    } else {
      placed = false;
    }
    if (!placed) c.other_lines.push_back(p.line);
  }
  return c;
}

Contact ContactFromText(std::string_view text) {
  VCardReadResult read = ReadVCards(text);
  // Only the first card in the text is used; text without a card gives an empty Contact.
  if (read.cards.empty()) return Contact();
  return ContactFromCard(read.cards.front());
}

std::string WriteContactCard(const Contact& contact, std::string_view rev) {
  std::string out;
  for (int s = 0; s < kSlotCount; ++s) {
    if (s == kRev) {
      // Raw lines go just before REV, so they stay inside BEGIN and END.
      for (const std::string& line : contact.other_lines) out += line + "\r\n";
    }
    for (const std::string& line : LinesFor(s, contact, rev)) out += line + "\r\n";
  }
  return out;
}

std::string UpdateContactCard(std::string_view stored, const Contact& contact,
                              std::string_view rev) {
  // Trailing empty lines are dropped, so rewriting a card does not add blank lines.
  std::vector<std::string> lines = core::util::SplitLines(stored);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) return WriteContactCard(contact, rev);

  // Recomputed at each use because inserts and erases shift positions. Without an END line, every
  // line is searched.
  auto end_index = [&]() -> size_t {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (SlotOf(lines[i]) == kEnd) return i;
    }
    return lines.size();
  };
  // Where a missing line of slot goes: after the last line of an earlier
  // slot, never past END:VCARD.
  auto insert_position = [&](int slot) -> size_t {
    const size_t end = end_index();
    size_t pos = 0;
    for (size_t i = 0; i < end; ++i) {
      const int s = SlotOf(lines[i]);
      // For example, with N at index 2 and FN at 3, a missing NICKNAME goes to index 4. A BEGIN
      // line keeps every insert below it.
      if (s >= 0 && s < slot) pos = i + 1;
    }
    return std::min(pos, end);
  };

  // BEGIN, VERSION and END are never rewritten, and lines with no slot (including raw lines kept
  // by ContactFromCard) stay as stored.
  for (int slot = kN; slot <= kRev; ++slot) {
    const std::vector<std::string> wanted = LinesFor(slot, contact, rev);
    const size_t end = end_index();
    if (slot == kEmail) {
      // Addresses no longer there go; the others are rewritten in place.
      for (size_t i = end; i-- > 0;) {
        if (SlotOf(lines[i]) != kEmail) continue;
        const std::string address = AddressOf(lines[i]);
        auto same = [&](const std::string& w) { return EqualsNoCase(AddressOf(w), address); };
        auto it = std::find_if(wanted.begin(), wanted.end(), same);
        if (it == wanted.end()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        else lines[i] = *it;
      }
      // A new address goes after the last email line, or at the slot's position when none is left.
      // end_index is recomputed on each pass because each insert moves END.
      for (const std::string& w : wanted) {
        bool present = false;
        size_t last_email = 0;
        for (size_t i = 0; i < end_index(); ++i) {
          if (SlotOf(lines[i]) != kEmail) continue;
          last_email = i + 1;
          present = present || EqualsNoCase(AddressOf(lines[i]), AddressOf(w));
        }
        if (present) continue;
        const size_t at = last_email > 0 ? last_email : insert_position(kEmail);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), w);
      }
      continue;
    }
    std::vector<size_t> existing;
    for (size_t i = 0; i < end; ++i) {
      if (SlotOf(lines[i]) == slot) existing.push_back(i);
    }
    if (!existing.empty()) {
      // The loop stops above index 0 when a line is wanted, so the first occurrence survives and
      // takes the new text. For example, two FN lines and display "Ann" leave one "FN:Ann" where
      // the first one was. With nothing wanted, every occurrence is erased.
      for (size_t k = existing.size(); k-- > (wanted.empty() ? 0 : 1);) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(existing[k]));
      }
      if (!wanted.empty()) lines[existing[0]] = wanted[0];
    } else if (!wanted.empty()) {
      // Slots other than kEmail give at most one line, so only wanted[0] is needed.
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_position(slot)), wanted[0]);
    }
  }
  std::string out;
  // Every line ends with CR LF, the last included.
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::string RevisionNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  // The UTC form is YYYYMMDDTHHMMSSZ, 16 characters, which fits in the 32-byte buffer.
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

std::string DisplayName(const Contact& contact) {
  // Without FN the name is built in the order title, first, middle, last: "Dr", "Ann", "Lee" gives
  // "Dr Ann Lee".
  if (!contact.display.empty()) return contact.display;
  return JoinNonEmpty({contact.title, contact.first, contact.middle, contact.last}, " ");
}

std::string AddressText(const PostalAddress& address) {
  // Street lines are joined with ", ", and the office (empty for home addresses) comes first, so
  // {office "Suite 4", street "1 Main St\nBlock B", city "Leeds"} gives "Suite 4, 1 Main St, Block
  // B, Leeds".
  std::string street = core::util::ReplaceAll(address.street, "\n", ", ");
  return JoinNonEmpty({address.office, street, address.city, address.state, address.zip,
                       address.country},
                      ", ");
}

}  // namespace core::addressbook
