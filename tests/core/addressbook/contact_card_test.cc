// Tests of the written contact card, its reading back and the update that
// keeps lines the fields do not hold.

#include "core/addressbook/contact_card.h"

#include <gtest/gtest.h>

namespace core::addressbook {
namespace {

// Every field is filled, so the written card covers each line kind. The company holds a semicolon,
// the home street a line break, and the work region is empty, to exercise escaping and empty
// slots.
Contact FullContact() {
  Contact c;
  c.last = "Smith";
  c.first = "Anna";
  c.middle = "B";
  c.title = "Dr.";
  c.display = "Anna Smith";
  c.nickname = "Annie";
  c.spouse = "Tom";
  c.gender = Gender::kFemale;
  c.birthday = "1980-05-12";
  c.anniversary = "2005-06-01";
  c.categories = {"Business", "Personal"};
  c.msn = "anna@msn";
  c.qq = "12345";
  c.business_default = true;
  c.emails = {"anna@home.example", "anna@work.example"};
  c.company = "Acme; Ltd";
  c.department = "Sales";
  c.job = "Manager";
  c.home_phone = "111";
  c.home_fax = "112";
  c.mobile = "113";
  c.work_phone = "114";
  c.work_fax = "115";
  c.aim = "annaaim";
  c.home = {"", "1 High St\nFlat 2", "Leeds", "Yorks", "LS1", "UK"};
  c.work = {"Room 5", "9 Low Rd", "York", "", "YO1", "UK"};
  c.home_url = "http://anna.example";
  c.work_url = "http://acme.example";
  return c;
}

TEST(ContactCardTest, WritesEveryLineInOrderWithItsForm) {
  // Lines end in CRLF and REV comes last before END. Female gender is written as 1.
  // business_default gives X-DEFAULT:WORK. Only the first email carries PREF. The company's ";"
  // becomes "\;", and the street's line break becomes "<br>". Each category is followed by ";",
  // and the empty work region leaves an empty slot.
  EXPECT_EQ(WriteContactCard(FullContact(), "20240101T120000Z"),
            "BEGIN:VCARD\r\n"
            "VERSION:2.1\r\n"
            "N:Smith;Anna;B;Dr.;\r\n"
            "FN:Anna Smith\r\n"
            "NICKNAME:Annie\r\n"
            "X-SPOUSE:Tom\r\n"
            "X-GENDER:1\r\n"
            "BDAY:1980-05-12\r\n"
            "X-ANNIVERSARY:2005-06-01\r\n"
            "X-CATEGORY:Business;Personal;\r\n"
            "X-MSN:anna@msn\r\n"
            "X-QQ:12345\r\n"
            "X-DEFAULT:WORK\r\n"
            "EMAIL;PREF;INTERNET:anna@home.example\r\n"
            "EMAIL;INTERNET:anna@work.example\r\n"
            "ORG:Acme\\; Ltd;Sales\r\n"
            "TITLE:Manager\r\n"
            "TEL;HOME;VOICE:111\r\n"
            "TEL;HOME;FAX:112\r\n"
            "TEL;CELL;VOICE:113\r\n"
            "TEL;WORK;VOICE:114\r\n"
            "TEL;WORK;FAX:115\r\n"
            "X-AIM NUMBER:annaaim\r\n"
            "ADR;HOME:;;1 High St<br>Flat 2;Leeds;Yorks;LS1;UK\r\n"
            "ADR;WORK:;Room 5;9 Low Rd;York;;YO1;UK\r\n"
            "URL;HOME:http://anna.example\r\n"
            "URL;WORK:http://acme.example\r\n"
            "REV:20240101T120000Z\r\n"
            "END:VCARD\r\n");
}

TEST(ContactCardTest, EmptyFieldsWriteNoLineAndHomeIsTheDefault) {
  Contact c;
  c.last = "Lee";
  // A phone of blanks alone counts as empty and writes no TEL line. N is always written, with all
  // its slots. X-DEFAULT is HOME when business_default is false.
  c.home_phone = "  ";
  EXPECT_EQ(WriteContactCard(c, "R"),
            "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;;;;\r\nX-DEFAULT:HOME\r\nREV:R\r\nEND:VCARD\r\n");
}

TEST(ContactCardTest, WrittenCardReadsBackToTheSameFields) {
  const Contact written = FullContact();
  // Comparing the rewritten text checks every field at once, without needing equality on Contact.
  const Contact read = ContactFromText(WriteContactCard(written, "R"));
  EXPECT_EQ(WriteContactCard(read, "R"), WriteContactCard(written, "R"));
  // "<br>" turns back into a line break, and the escaped semicolon below turns back into a plain
  // one.
  EXPECT_EQ(read.home.street, "1 High St\nFlat 2");
  EXPECT_EQ(read.company, "Acme; Ltd");
  EXPECT_TRUE(read.other_lines.empty());
}

TEST(ContactCardTest, UpdateKeepsUnknownLinesInPlace) {
  // The stored card holds lines no field models (X-CUSTOM, PHOTO, X-AFTER-REV). The update must
  // keep them where they stand.
  const std::string stored =
      "BEGIN:VCARD\r\n"
      "VERSION:2.1\r\n"
      "N:Smith;Anna;;;\r\n"
      "X-CUSTOM:keep me\r\n"
      "EMAIL;PREF;INTERNET:old@example\r\n"
      "EMAIL;INTERNET:anna@example\r\n"
      "PHOTO;ENCODING=BASE64;TYPE=JPEG:AAAA\r\n"
      "TEL;HOME;VOICE:111\r\n"
      "X-DEFAULT:HOME\r\n"
      "REV:OLD\r\n"
      "X-AFTER-REV:still here\r\n"
      "END:VCARD\r\n";
  Contact c = ContactFromText(stored);
  // Both EMAIL lines are read, in file order, with the PREF one first.
  ASSERT_EQ(c.emails.size(), 2u);
  c.first = "Ann";                        // replaced in place
  c.emails = {"anna@example", "new@example"};  // one kept (now default), one gone, one new
  c.home_phone.clear();                   // removed
  c.mobile = "999";                       // inserted at its place
  c.nickname = "Annie";                   // inserted after N
  // The kept address moves into the PREF line and old@example disappears. NICKNAME goes right
  // after N. The removed home phone leaves no line, and the mobile lands after X-DEFAULT, just
  // before REV. Only REV's value changes, and the line after it stays.
  EXPECT_EQ(UpdateContactCard(stored, c, "NEW"),
            "BEGIN:VCARD\r\n"
            "VERSION:2.1\r\n"
            "N:Smith;Ann;;;\r\n"
            "NICKNAME:Annie\r\n"
            "X-CUSTOM:keep me\r\n"
            "EMAIL;PREF;INTERNET:anna@example\r\n"
            "EMAIL;INTERNET:new@example\r\n"
            "PHOTO;ENCODING=BASE64;TYPE=JPEG:AAAA\r\n"
            "X-DEFAULT:HOME\r\n"
            "TEL;CELL;VOICE:999\r\n"
            "REV:NEW\r\n"
            "X-AFTER-REV:still here\r\n"
            "END:VCARD\r\n");
}

TEST(ContactCardTest, UpdateNeverInsertsAfterEnd) {
  // A line follows END, so fields missing from the card must still be written before END.
  const std::string stored = "BEGIN:VCARD\r\nVERSION:2.1\r\nEND:VCARD\r\nX-TRAILER:x\r\n";
  Contact c;
  c.last = "Lee";
  const std::string updated = UpdateContactCard(stored, c, "R");
  // VERSION stays where it was. The new N, X-DEFAULT and REV lines go between it and END, and the
  // trailer keeps its place after END.
  EXPECT_EQ(updated,
            "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;;;;\r\nX-DEFAULT:HOME\r\nREV:R\r\nEND:VCARD\r\n"
            "X-TRAILER:x\r\n");
}

// Found by the vCard fuzzer: a backslash in a plain field was halved on
// every save.
TEST(ContactCardTest, BackslashesSurviveEveryRoundTrip) {
  Contact c;
  // The C++ text is a\;b: a backslash before a semicolon, which is also the escape form, so
  // reading must not take it as an escape.
  c.last = "a\\;b";
  c.display = "x\\N\\y";
  c.nickname = "C:\\new";
  const std::string once = WriteContactCard(c, "R");
  const Contact read = ContactFromText(once);
  EXPECT_EQ(read.last, c.last);
  EXPECT_EQ(read.display, c.display);
  EXPECT_EQ(read.nickname, c.nickname);
  // Writing the read-back contact gives the identical text. So a second save changes nothing,
  // however many backslashes there are.
  EXPECT_EQ(WriteContactCard(read, "R"), once);
}

TEST(ContactCardTest, LineBreaksInSingleFieldsCannotStartAProperty) {
  Contact c;
  c.last = "Lee";
  // A CR LF inside the nickname could start a new EMAIL line if written as is.
  c.nickname = "a\r\nEMAIL:evil@example";
  const Contact read = ContactFromText(WriteContactCard(c, "R"));
  EXPECT_TRUE(read.emails.empty());
  // Each of the two line-break characters became a space, so the text stayed in the nickname and
  // no email was read.
  EXPECT_EQ(read.nickname, "a  EMAIL:evil@example");
}

}  // namespace
}  // namespace core::addressbook
