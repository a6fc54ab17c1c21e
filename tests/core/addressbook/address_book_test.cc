// Tests of the address book file (creation, contacts, categories, damage)
// and of the quick filter and find over it.

#include "core/addressbook/address_book.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/addressbook/contact_search.h"
#include "core/formats/rtf_plain_text.h"
#include "core/formats/rtf_writer.h"
#include "core/platform/atomic_file.h"
#include "core/storage/records.h"
#include "support/temp_dir.h"

namespace core::addressbook {
namespace {

// Builds a contact from the given fields and returns its written card text, with "R" as the
// revision stamp. The display name is first then last, so Card("B", "b") shows up as "b B". City
// and email are set only when given; an empty email leaves the list empty.
std::string Card(const std::string& last, const std::string& first,
                 std::vector<std::string> categories = {}, std::string city = "",
                 std::string email = "") {
  Contact c;
  c.last = last;
  c.first = first;
  c.display = first + " " + last;
  c.categories = std::move(categories);
  c.home.city = std::move(city);
  if (!email.empty()) c.emails = {email};
  return WriteContactCard(c, "R");
}

// Turns plain text into an RTF string. ReadNotes hands back this RTF, which is why the tests
// compare it through RtfToPlainText.
std::string Notes(const std::string& text) {
  return core::formats::WriteRtf(core::formats::DocumentFromPlainText(text));
}

class AddressBookTest : public ::testing::Test {
 protected:
  // Gives the same path on every call, so Reopen and Smash work on the file the book has open.
  std::string Path() const { return dir_.File("addr.addr"); }
  // Closing and opening again makes the assertions read what reached the disk rather than what the
  // object still holds in memory.
  void Reopen() {
    ASSERT_TRUE(book_.Close().ok());
    ASSERT_TRUE(book_.Open(Path()).ok());
  }
  // Overwrites the block the header's 8-byte reference at `at` names.
  void Smash(size_t at) {
    std::string bytes;
    ASSERT_TRUE(core::platform::ReadWholeFile(Path(), &bytes));
    int32_t offset;
    // Only the first 4 of the reference's 8 bytes are read, as a native-endian int32 offset into
    // the file.
    std::memcpy(&offset, bytes.data() + at, 4);
    // A non-positive offset fails here, so the helper never overwrites bytes at the start of the
    // file.
    ASSERT_GT(offset, 0);
    // The twelve bytes at the block's start are set to 0x7F. For example, an offset of 0x200
    // overwrites bytes 0x200 to 0x20B.
    for (int i = 0; i < 12; ++i) bytes[offset + i] = '\x7F';
    ASSERT_TRUE(core::platform::WriteFileSynced(Path(), bytes).ok());
  }
  // Members are destroyed in reverse order, so book_ is closed before the temporary folder holding
  // its file goes away.
  testing_support::TempDir dir_;
  AddressBook book_;
};

// The first Open of a missing path creates the file. Reopen shows that the default categories were
// written, not just kept in memory.
TEST_F(AddressBookTest, FirstOpenCreatesTheDefaultCategories) {
  ASSERT_TRUE(book_.Open(Path()).ok());
  Reopen();
  EXPECT_EQ(book_.categories(), DefaultCategories());
  EXPECT_TRUE(book_.contacts().empty());
  EXPECT_TRUE(book_.losses().empty());
}

TEST_F(AddressBookTest, ContactsAndCategoriesPersist) {
  ASSERT_TRUE(book_.Open(Path()).ok());
  // Each element pairs a card text with its notes. Bo Lee has empty notes, so ReadNotes(1) gives
  // back "".
  ASSERT_TRUE(book_.Add({{Card("Smith", "Anna"), Notes("likes tea")}, {Card("Lee", "Bo"), ""}}).ok());
  ASSERT_TRUE(book_.SetCategories({"Family", "Work"}).ok());
  Reopen();
  ASSERT_EQ(book_.contacts().size(), 2u);
  EXPECT_EQ(book_.contacts()[0].summary.name, "Anna Smith");
  EXPECT_EQ(core::formats::RtfToPlainText(book_.ReadNotes(0)), "likes tea");
  EXPECT_EQ(book_.ReadNotes(1), "");
  EXPECT_EQ(book_.categories(), (std::vector<std::string>{"Family", "Work"}));

  ASSERT_TRUE(book_.Change(1, Card("Lee", "Bob"), Notes("new notes")).ok());
  ASSERT_TRUE(book_.Change(0, Card("Smith", "Ann"), std::string()).ok());
  Reopen();
  EXPECT_EQ(book_.contacts()[1].summary.name, "Bob Lee");
  EXPECT_EQ(core::formats::RtfToPlainText(book_.ReadNotes(1)), "new notes");
  EXPECT_EQ(book_.ReadNotes(0), "");
}

TEST_F(AddressBookTest, DeletingRewritesOnlyTheList) {
  ASSERT_TRUE(book_.Open(Path()).ok());
  ASSERT_TRUE(book_.Add({{Card("A", "a"), ""}, {Card("B", "b"), ""}, {Card("C", "c"), ""}}).ok());
  // The indexes are positions in the list before removal, so the first and third contacts go and
  // only "b B" is left.
  ASSERT_TRUE(book_.Remove({0, 2}).ok());
  Reopen();
  ASSERT_EQ(book_.contacts().size(), 1u);
  EXPECT_EQ(book_.contacts()[0].summary.name, "b B");
}

TEST_F(AddressBookTest, DamagedListOpensWithWhatCanBeReadAndKeepsACopy) {
  ASSERT_TRUE(book_.Open(Path()).ok());
  ASSERT_TRUE(book_.Add({{Card("A", "a"), ""}}).ok());
  ASSERT_TRUE(book_.Close().ok());
  // Damaging the contact list loses contact A. Open still succeeds, with an empty list and one
  // loss recorded.
  Smash(0x000);  // the contact list
  ASSERT_TRUE(book_.Open(Path()).ok());
  EXPECT_TRUE(book_.contacts().empty());
  ASSERT_EQ(book_.losses().size(), 1u);
  // The size is taken before any write, so the damaged copy made by the next Add can be compared
  // with the file as it was damaged.
  const auto damaged_size = std::filesystem::file_size(Path());
  ASSERT_TRUE(book_.Add({{Card("B", "b"), ""}}).ok());
  ASSERT_FALSE(book_.damaged_copy().empty());
  EXPECT_EQ(std::filesystem::file_size(book_.damaged_copy()), damaged_size);
  Reopen();
  // After a write and a reopen, no loss is reported any more, and only the newly added contact B
  // is in the list.
  EXPECT_TRUE(book_.losses().empty());
  ASSERT_EQ(book_.contacts().size(), 1u);
}

TEST_F(AddressBookTest, DamagedContactIsLeftOutAndCounted) {
  ASSERT_TRUE(book_.Open(Path()).ok());
  ASSERT_TRUE(book_.Add({{Card("A", "a"), ""}, {Card("B", "b"), ""}}).ok());
  // The header reference to A's card sits 0x4C bytes into A's record, so the card itself is
  // overwritten and the list is left intact.
  const int32_t record = book_.contacts()[0].offset;
  ASSERT_TRUE(book_.Close().ok());
  Smash(static_cast<size_t>(record) + 0x4C);  // contact A's card
  ASSERT_TRUE(book_.Open(Path()).ok());
  ASSERT_EQ(book_.contacts().size(), 1u);
  EXPECT_EQ(book_.contacts()[0].summary.name, "b B");
  EXPECT_EQ(book_.losses().size(), 1u);
}

TEST_F(AddressBookTest, TruncatedFileIsReplacedOnlyAfterACopy) {
  // Five bytes cannot hold a book. Open still succeeds, reports a loss, and begins as a new book.
  ASSERT_TRUE(core::platform::WriteFileSynced(Path(), "short").ok());
  ASSERT_TRUE(book_.Open(Path()).ok());
  EXPECT_FALSE(book_.losses().empty());
  ASSERT_TRUE(book_.Add({{Card("A", "a"), ""}}).ok());
  std::string copy;
  ASSERT_TRUE(core::platform::ReadWholeFile(book_.damaged_copy(), &copy));
  // The damaged copy holds exactly the old bytes, made before the first save replaced the file.
  EXPECT_EQ(copy, "short");
  Reopen();
  EXPECT_EQ(book_.contacts().size(), 1u);
  EXPECT_EQ(book_.categories(), DefaultCategories());
}

TEST_F(AddressBookTest, FilterByLetterAndCategory) {
  ASSERT_TRUE(book_.Open(Path()).ok());
  ASSERT_TRUE(book_.Add({{Card("Smith", "Anna", {"Personal"}), ""},
                         {Card("Lee", "bo", {"Business", "Personal Extra"}), ""},
                         {Card("Personal", "Ben"), ""}})
                  .ok());
  using K = ContactFilter::Kind;
  // kAll ignores the text and returns every index in list order.
  EXPECT_EQ(FilterContacts(book_, {K::kAll, ""}), (std::vector<size_t>{0, 1, 2}));
  // The letter matches the start of the name regardless of case: "bo Lee" and "Ben Personal" match
  // b, and "Anna Smith" matches a. Bo's categories do not count.
  EXPECT_EQ(FilterContacts(book_, {K::kLetter, "B"}), (std::vector<size_t>{1, 2}));
  EXPECT_EQ(FilterContacts(book_, {K::kLetter, "a"}), (std::vector<size_t>{0}));
  // A category is a contact's category, not any text of the card.
  EXPECT_EQ(FilterContacts(book_, {K::kCategory, "personal"}), (std::vector<size_t>{0}));
}

TEST_F(AddressBookTest, FindSearchesTheChosenField) {
  ASSERT_TRUE(book_.Open(Path()).ok());
  ASSERT_TRUE(book_.Add({{Card("Smith", "Anna", {}, "Leeds", "anna@mail.example"), Notes("met in Paris")},
                         {Card("Leeds", "Bo", {}, "York", "bo@x.example"), ""}})
                  .ok());
  using F = FindField;
  // Anna lives in Leeds and Bo's last name is Leeds, so an upper-case query over all fields finds
  // both. Case is ignored throughout.
  EXPECT_EQ(FindContacts(book_, "LEEDS", F::kAll), (std::vector<size_t>{0, 1}));
  EXPECT_EQ(FindContacts(book_, "leeds", F::kName), (std::vector<size_t>{1}));
  EXPECT_EQ(FindContacts(book_, "leeds", F::kAddress), (std::vector<size_t>{0}));
  EXPECT_EQ(FindContacts(book_, "mail.example", F::kEmail), (std::vector<size_t>{0}));
  // The notes are RTF, yet the plain word "paris" is found in them.
  EXPECT_EQ(FindContacts(book_, "paris", F::kNotes), (std::vector<size_t>{0}));
  EXPECT_EQ(FindContacts(book_, "paris", F::kAll), (std::vector<size_t>{0}));
  // A query of blanks alone finds nothing, even over all fields.
  EXPECT_TRUE(FindContacts(book_, "   ", F::kAll).empty());
}

}  // namespace
}  // namespace core::addressbook
