// Tests of .vcf import: what other programs write, several cards per file,
// and damaged input.

#include "core/addressbook/vcard_import.h"

#include <gtest/gtest.h>

#include "core/addressbook/contact_card.h"

namespace core::addressbook {
namespace {

// Holds one input file with what the import should give. Every expectation except cards and
// problems concerns the first card only.
struct ImportCase {
  const char* label;
  std::string vcf;
  size_t cards;
  std::string name;    // of the first card
  std::string emails;  // of the first card, "|" between
  std::string mobile, home_city, work_phone;
  std::string kept;    // a line the first card keeps ("" none)
  size_t problems;
};

// Joins with "|" between items, so an empty list gives "" and one item gives the item itself.
std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : "|") + s;
  return out;
}

TEST(VCardImportTest, ReadsWhatOtherProgramsWrite) {
  // Case one mixes a charset on N with a quoted-printable FN whose value goes on past a soft line
  // break ("=" at the line end). The expected name comes from FN, in UTF-8.
  const ImportCase cases[] = {
      {"2.1 quoted-printable with a charset",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1:M\xFCller;J\xF6rg\r\n"
       "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=B6rg M=C3=BC=\r\nller\r\n"
       "TEL;CELL:0170\r\nADR;HOME;ENCODING=QUOTED-PRINTABLE:;;Hauptstr. 1=0D=0AHof;Berlin;;10115;DE\r\n"
       "END:VCARD\r\n",
       1, "J\xC3\xB6rg M\xC3\xBCller", "", "0170", "Berlin", "", "", 0},
      {"3.0 with TYPE parameters",
       "BEGIN:VCARD\nVERSION:3.0\nN:Doe;John;;;\nFN:John Doe\n"
       "EMAIL;TYPE=INTERNET:john@work.example\nEMAIL;TYPE=INTERNET,PREF:john@home.example\n"
       "TEL;TYPE=CELL:555-1\nTEL;TYPE=WORK,VOICE:555-2\nTEL;TYPE=PAGER:555-3\n"
       "ADR;TYPE=HOME:;;1 Main St;Springfield;IL;62701;USA\nNOTE:a\\, b\\nc\nEND:VCARD\n",
       1, "John Doe", "john@home.example|john@work.example", "555-1", "Springfield", "555-2",
       "TEL;TYPE=PAGER:555-3", 0},
      {"4.0 UTF-8 with a photo",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E\r\n"
       "N:\xE7\x8E\x8B;\xE5\xB0\x8F\xE6\x98\x8E;;;\r\nTEL;VALUE=uri;TYPE=cell:tel:+86-10-1\r\n"
       "PHOTO:data:image/png;base64,iVBORw0KGgo=\r\nGENDER:M\r\nEND:VCARD\r\n",
       1, "\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E", "", "+86-10-1", "", "",
       "PHOTO:data:image/png;base64,iVBORw0KGgo=", 0},
      {"folded lines",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Folded\r\n  Name\r\nEMAIL:a@exa\r\n mple.com\r\n"
       "X-LONG:one\r\n\ttwo\r\nEND:VCARD\r\n",
       1, "Folded Name", "a@example.com", "", "", "", "X-LONG:onetwo", 0},
      {"several cards in one file",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN:One;A\r\nEND:VCARD\r\n"
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Two;B\r\nEND:VCARD\r\n"
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Three\r\nEND:VCARD\r\n",
       3, "A One", "", "", "", "", "", 0},
      {"a broken card between sound ones",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Good\r\n\x01\x02junk\xFF\r\nEND:VCARD\r\n"
       "stray line\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:Cut short\r\n",
       2, "Good", "", "", "", "", "", 3},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.label);
    const VCardImport result = ImportVCardText(c.vcf, "R");
    // On a mismatch, the first problem text is printed to show what the import complained of.
    EXPECT_EQ(result.problems.size(), c.problems) << (result.problems.empty() ? "" : result.problems[0]);
    // An ASSERT leaves the whole test, so a wrong card count stops the remaining cases as well.
    ASSERT_EQ(result.cards.size(), c.cards);
    const Contact first = ContactFromText(result.cards[0].vcard);
    EXPECT_EQ(result.cards[0].name, c.name);
    EXPECT_EQ(Join(first.emails), c.emails);
    EXPECT_EQ(first.mobile, c.mobile);
    EXPECT_EQ(first.home.city, c.home_city);
    EXPECT_EQ(first.work_phone, c.work_phone);
    if (!c.kept.empty()) {
      // CRLF is appended to the kept line, so the whole line must appear and end in CRLF, even
      // where the input used bare LF.
      EXPECT_NE(result.cards[0].vcard.find(c.kept + "\r\n"), std::string::npos);
    }
  }
}

TEST(VCardImportTest, QuotedPrintableStreetKeepsItsLineBreak) {
  const VCardImport result = ImportVCardText(
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:X\r\n"
      "ADR;HOME;ENCODING=QUOTED-PRINTABLE:;;Hauptstr. 1=0D=0AHof;Berlin;;10115;DE\r\nEND:VCARD\r\n",
      "R");
  ASSERT_EQ(result.cards.size(), 1u);
  // The encoded CR LF in the street becomes a single line break, the same form the written card
  // keeps as "<br>".
  EXPECT_EQ(ContactFromText(result.cards[0].vcard).home.street, "Hauptstr. 1\nHof");
}

TEST(VCardImportTest, OverlongLinesAndBinaryJunkAreReportedNotFatal) {
  // The NOTE line is ten bytes over kMaxLineBytes. The email that follows must still be read.
  std::string vcf = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Big\r\nNOTE:" +
                    std::string(kMaxLineBytes + 10, 'x') + "\r\nEMAIL:big@example\r\nEND:VCARD\r\n";
  std::string junk(4096, '\0');
  // The index times 37 wraps through the byte values, giving binary junk after the card.
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 37);
  vcf += junk;
  const VCardImport result = ImportVCardText(vcf, "R");
  ASSERT_EQ(result.cards.size(), 1u);
  EXPECT_EQ(ContactFromText(result.cards[0].vcard).emails.at(0), "big@example");
  // At least the overlong line and the junk are reported, yet neither stops the import.
  EXPECT_GE(result.problems.size(), 2u);
}

TEST(VCardImportTest, RdfFileIsRecognisedAndNothingImported) {
  const VCardImport result = ImportVCardText(
      "<rdf:RDF xmlns:vCard=\"http://www.w3.org/2001/vcard-rdf/3.0#\"><vCard:FN>X</vCard:FN>"
      "</rdf:RDF>",
      "R");
  // XML in RDF form is flagged in result.rdf rather than read as cards.
  EXPECT_TRUE(result.rdf);
  EXPECT_TRUE(result.cards.empty());
}

TEST(VCardImportTest, ExportedCardImportsToTheSameText) {
  Contact c;
  c.last = "Round";
  c.first = "Trip";
  c.display = "Trip Round";
  c.emails = {"a@x", "b@x"};
  c.home = {"", "Street 1", "Town", "", "", ""};
  const std::string card = WriteContactCard(c, "R");
  const VCardImport result = ImportVCardText(card, "R");
  ASSERT_EQ(result.cards.size(), 1u);
  // A card written by this program comes out of import byte for byte the same, revision stamp
  // included.
  EXPECT_EQ(result.cards[0].vcard, card);
}

}  // namespace
}  // namespace core::addressbook
