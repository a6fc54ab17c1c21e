// The selection protocol's state over a real store: outside files and their
// MD5 check, item passwords, notes, damaged records, temporary files, the
// recently visited list and the programs file.

#include "core/window/viewing_protocol.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/platform/scoped_env.h"
#include "core/storage/password.h"
#include "core/util/files.h"
#include "core/util/settings.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace core::window {
namespace {

using storage::Store;

// Every test gets a fresh folder holding a private tmp folder, a registry file path and a newly
// created store a.qvnb. viewing_ is declared after store_ and prompter_, so it is built after them
// and destroyed before them.
class ViewingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(dir_.File("tmp").c_str(), 0700);
    env_.Set("QV_TEMP_DIR", dir_.File("tmp"));
    env_.Set("QV_REGISTRY_FILE", dir_.File("registry"));
    ASSERT_TRUE(store_.Create(dir_.File("a.qvnb"), Store::Mode::kCreate).ok());
  }

  // A new item with content, made the item shown.
  int32_t AddItem(std::string_view content, std::string_view extension = ".txt") {
    // Appending makes a new record whose own offset serves as its id; ShowRecord then makes it the
    // selection later calls act on.
    storage::ItemRecord r;
    EXPECT_TRUE(store_.AppendItemWithContent(content, extension, &r).ok());
    EXPECT_TRUE(viewing_.ShowRecord(r.own_offset()));
    return r.own_offset();
  }
  storage::ItemRecord Record(int32_t rec) {
    // Returns a default record when the read fails, so a test can keep going and fail on its own
    // checks.
    return store_.ReadItemRecord(rec).value_or(storage::ItemRecord());
  }

  std::string ContentOf(int32_t rec) {
    storage::ItemRecord r;
    std::string bytes;
    EXPECT_TRUE(store_.ReadItemRecord(rec).has_value());
    r = store_.ReadItemRecord(rec).value_or(storage::ItemRecord());
    EXPECT_TRUE(store_.ReadContent(r, &bytes, true));
    return bytes;
  }

  testing_support::TempDir dir_;
  testing_support::ScopedEnv env_;
  Store store_;
  testing_support::ScriptedPrompter prompter_;
  ViewingProtocol viewing_{store_, prompter_};
};

// The database name and item title are joined with "_", spaces become "_", the "?" is dropped and
// the extension is appended.
TEST_F(ViewingTest, TempFileNameIsOneSafeNameInThePrivateFolder) {
  EXPECT_EQ(dir_.File("tmp/") + "My_Notes_Plan_for_May.txt",
            TempFileNameFor("My Notes", "Plan for May?", ".txt"));
  // Nothing a database holds can name another folder.
  const std::string name = TempFileNameFor("..", "../../etc/x", "/../y");
  // The name must start with the tmp folder and contain no further "/", so dots and slashes in any
  // part cannot lead elsewhere.
  EXPECT_EQ(dir_.File("tmp/"), name.substr(0, dir_.File("tmp/").size()));
  EXPECT_EQ(std::string::npos, name.find('/', dir_.File("tmp/").size()));
}

TEST_F(ViewingTest, ChangedOutsideFileBecomesTheItemsContent) {
  const int32_t rec = AddItem("first");
  auto file = viewing_.PrepareOutsideFile("db", "Item");
  ASSERT_TRUE(file);
  EXPECT_EQ("first", util::FileToString(*file));

  // Unchanged: passes and forgets the file, content untouched.
  EXPECT_TRUE(viewing_.CheckExternalFile());
  EXPECT_FALSE(viewing_.has_tracked_file());

  ::unlink(file->c_str());
  file = viewing_.PrepareOutsideFile("db", "Item");
  ASSERT_TRUE(util::StringToFile("edited outside", *file));
  // The selection has already moved on to another record in the current slot.
  const int32_t other = AddItem("other");
  // Leaving for the new record brings the edit back into rec, the record the file was made for,
  // not into the record now shown.
  EXPECT_TRUE(viewing_.CanLeaveFor(other));
  EXPECT_EQ("edited outside", ContentOf(rec));
  EXPECT_EQ("other", ContentOf(other));
  EXPECT_EQ(-1, ::access(file->c_str(), F_OK)) << "the brought-back file is deleted";
  EXPECT_TRUE(prompter_.errors.empty());
}

TEST_F(ViewingTest, ExistingWorkingFileIsNotOverwritten) {
  AddItem("stored");
  auto file = viewing_.PrepareOutsideFile("db", "Item");
  ASSERT_TRUE(util::StringToFile("typed in the editor", *file));
  // Preparing the same item again returns the existing path without rewriting it, and the path is
  // listed once among the temp files.
  auto again = viewing_.PrepareOutsideFile("db", "Item");
  ASSERT_TRUE(again);
  EXPECT_EQ("typed in the editor", util::FileToString(*again));
  EXPECT_EQ(1u, viewing_.temp_files().size());
}

TEST_F(ViewingTest, LockedOutsideFileKeepsTheSelectionAndStaysTracked) {
  const int32_t rec = AddItem("first");
  auto file = viewing_.PrepareOutsideFile("db", "Item");
  ASSERT_TRUE(util::StringToFile("half saved", *file));
  const int fd = ::open(file->c_str(), O_RDONLY);
  // An exclusive lock stands for an outside program still holding the file.
  ASSERT_EQ(0, ::flock(fd, LOCK_EX));

  // The locked file fails the check and reports kCantSaveEditedItem, while the content stays
  // "first" and the file stays tracked. Once the lock is gone, the next check brings the edit in.
  EXPECT_FALSE(viewing_.CheckExternalFile());
  ASSERT_EQ(1u, prompter_.errors.size());
  EXPECT_EQ(kCantSaveEditedItem, prompter_.errors[0]);
  EXPECT_EQ("first", ContentOf(rec));
  EXPECT_TRUE(viewing_.has_tracked_file());

  ::close(fd);
  EXPECT_TRUE(viewing_.CheckExternalFile());
  EXPECT_EQ("half saved", ContentOf(rec));
}

// Closing while the outside program still holds the file: the user is told
// where the edit is, and the file survives the temporary-file clean-up even
// when the program lets go of it in the meantime.
TEST_F(ViewingTest, EditThatCannotComeBackAtCloseIsKeptOnDisk) {
  const int32_t rec = AddItem("first");
  auto file = viewing_.PrepareOutsideFile("db", "Item");
  ASSERT_TRUE(util::StringToFile("edited, still open", *file));
  const int fd = ::open(file->c_str(), O_RDONLY);
  ASSERT_EQ(0, ::flock(fd, LOCK_EX));

  // At close, a held file gets an informing message that names its path instead of an error, and
  // the edit is not stored.
  EXPECT_FALSE(viewing_.CheckExternalFileAtClose());
  ASSERT_EQ(1u, prompter_.informed.size());
  EXPECT_NE(std::string::npos, prompter_.informed[0].find(*file));
  ::close(fd);
  // The file must survive clean-up even though its lock is now released.
  viewing_.DeleteTempFiles();
  EXPECT_EQ("edited, still open", util::FileToString(*file));
  EXPECT_EQ("first", ContentOf(rec));
}

TEST_F(ViewingTest, UnreadableContentShowsReadingDataError) {
  storage::ItemRecord r = Record(AddItem("x"));
  // Pointing the content at the record's own offset with a size of 50 makes it unreadable, so
  // preparing the outside file fails with kReadingDataError.
  r.set_content(r.own_offset(), 50);
  ASSERT_TRUE(store_.WriteItem(&r).ok());
  EXPECT_FALSE(viewing_.PrepareOutsideFile("db", "Item"));
  ASSERT_EQ(1u, prompter_.errors.size());
  EXPECT_EQ(kReadingDataError, prompter_.errors[0]);
}

TEST_F(ViewingTest, ItemPasswordGuardsTheNewItem) {
  const int32_t locked = AddItem("secret");
  storage::ItemRecord r = Record(locked);
  ASSERT_TRUE(storage::ApplyItemPassword(store_, &r, "pw", util::PasswordKey()).ok());
  // A wrong password, a Cancel and another wrong answer must all end in refusal, and the correct
  // password lets the selection move.
  prompter_.passwords = {"wrong", std::nullopt, "nope"};
  EXPECT_FALSE(viewing_.CanLeaveFor(locked));
  prompter_.passwords = {"pw"};
  EXPECT_TRUE(viewing_.CanLeaveFor(locked));
}

TEST_F(ViewingTest, BriefIsStoredOrCleared) {
  const int32_t rec = AddItem("x");
  // A stored brief gets a non-zero size, and the shown record's copy gets the same brief offset as
  // the stored record. Saving an empty brief sets both offset and size back to 0.
  ASSERT_TRUE(viewing_.SaveBrief("{\\rtf1 note}").ok());
  EXPECT_GT(Record(rec).brief_size(), 0);
  EXPECT_EQ(Record(rec).brief_offset(), viewing_.shown().brief_offset());
  ASSERT_TRUE(viewing_.SaveBrief("").ok());
  EXPECT_EQ(0, Record(rec).brief_offset());
  EXPECT_EQ(0, Record(rec).brief_size());
}

TEST_F(ViewingTest, DamagedRecordIsReplacedOnArrival) {
  const int32_t good = AddItem("x");
  int32_t replaced = -1;
  EXPECT_TRUE(viewing_.Arrive(good, &replaced).ok());
  // Arriving at a sound record reports 0 as the replacement.
  EXPECT_EQ(0, replaced);

  const int32_t bad = AddItem("y");
  // Damage the created date in the file.
  const int fd = ::open(dir_.File("a.qvnb").c_str(), O_WRONLY);
  const double huge = 1e300;
  ASSERT_EQ(8, ::pwrite(fd, &huge, 8, bad + 0x68));
  ::close(fd);

  // The damaged record is replaced by a new record at a higher offset, which becomes the shown
  // one. Arriving at offset 0 reports not found and leaves offset 0 shown.
  EXPECT_TRUE(viewing_.Arrive(bad, &replaced).ok());
  EXPECT_GT(replaced, bad);
  EXPECT_EQ(replaced, viewing_.shown().own_offset());
  EXPECT_TRUE(viewing_.Arrive(0, &replaced).IsNotFound());
  EXPECT_EQ(0, viewing_.shown().own_offset());
}

TEST_F(ViewingTest, TempFilesAreDeletedUnlessHeld) {
  const std::string a = dir_.File("tmp/a.txt"), b = dir_.File("tmp/b.txt");
  ASSERT_TRUE(util::StringToFile("a", a));
  ASSERT_TRUE(util::StringToFile("b", b));
  viewing_.AddTempFile(a);
  viewing_.AddTempFile(b);
  // Adding a path already listed does not list it twice.
  viewing_.AddTempFile(a);
  EXPECT_EQ(2u, viewing_.temp_files().size());
  const int fd = ::open(b.c_str(), O_RDONLY);
  ASSERT_EQ(0, ::flock(fd, LOCK_EX));
  // The locked b is left on disk but still dropped from the list, so a later clean-up will not try
  // it again.
  viewing_.DeleteTempFiles();
  ::close(fd);
  EXPECT_EQ(-1, ::access(a.c_str(), F_OK));
  EXPECT_EQ(0, ::access(b.c_str(), F_OK));
  EXPECT_TRUE(viewing_.temp_files().empty());
}

TEST(RecentlyVisitedTest, NewestFirstTenAtMostNoRepeatsGapsClose) {
  RecentlyVisited recent;
  // Twelve visits leave the ten newest, indexes 11 down to 2. Visiting index 5 again changes
  // nothing, so entries[0] stays 11.
  for (int i = 0; i < 12; ++i) recent.Visit("item " + std::to_string(i), i);
  recent.Visit("again", 5);
  ASSERT_EQ(10u, recent.entries().size());
  EXPECT_EQ(11, recent.entries()[0].index);
  EXPECT_EQ(2, recent.entries()[9].index);
  // Removing 7 from 11,10,9,8,7,6,5,4,3,2 shifts the later entries up, so entries[4] becomes 6 and
  // the freed last slot holds -1. Clear keeps the slots and sets each to -1.
  recent.Remove(7);
  EXPECT_EQ(6, recent.entries()[4].index);
  EXPECT_EQ(-1, recent.entries()[9].index);
  recent.Clear();
  EXPECT_EQ(-1, recent.entries()[0].index);
}

TEST_F(ViewingTest, ProgramsFileIsCreatedAndExtended) {
  const std::string path = dir_.File(kProgramsFileName);
  // Loading a missing programs file creates it with six default captions. AddToProgramsFile
  // appends a line at the end.
  const std::vector<std::string> defaults = LoadProgramsFile(path);
  ASSERT_EQ(6u, defaults.size());
  EXPECT_EQ("Open With Specified Program", defaults[0]);
  EXPECT_EQ("Open With MSPaint", defaults[4]);
  ASSERT_TRUE(AddToProgramsFile(path, "/usr/bin/my editor"));
  const std::vector<std::string> lines = LoadProgramsFile(path);
  ASSERT_EQ(7u, lines.size());
  EXPECT_EQ("/usr/bin/my editor", lines[6]);

  using Kind = ProgramChoice::Kind;
  EXPECT_EQ(Kind::kSeparator, ProgramForCaption("-").kind);
  // Captions are matched with "&" removed: "-" is a separator, the default captions map to their
  // kinds, and any other caption is a program whose path is that caption without "&".
  EXPECT_EQ(Kind::kAskForProgram, ProgramForCaption("Open With &Specified Program").kind);
  EXPECT_EQ(Kind::kTextEditor, ProgramForCaption("Open With Notepad").kind);
  EXPECT_EQ(Kind::kWordProcessor, ProgramForCaption("Open With Write").kind);
  EXPECT_EQ(Kind::kImageEditor, ProgramForCaption("Open With MSPaint").kind);
  const ProgramChoice own = ProgramForCaption("/usr/bin/my &editor");
  EXPECT_EQ(Kind::kProgram, own.kind);
  EXPECT_EQ("/usr/bin/my editor", ResolveProgram(own));
}

}  // namespace
}  // namespace core::window
