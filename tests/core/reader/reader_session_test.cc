// reader_session_test.cc
//
// The reader's session: opening a database or an EXE database's content
// (password checks, the tree from the embedded blocks only), writing edits
// back, and carrying them into the EXE database at close.

#include "core/reader/reader_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/database/tree_index.h"
#include "core/platform/scoped_env.h"
#include "core/reader/exe_database.h"
#include "core/reader/reader_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace core::reader {
namespace {

using reader_test::DatabaseBuilder;
using reader_test::FakeImage;
using reader_test::Outline;
using reader_test::ReadAll;
using reader_test::WriteAll;

class ReaderSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "Current" and other settings stay in a private registry file. temp_ is where EXE content is
    // extracted.
    env_.Set("QV_REGISTRY_FILE", dir_.File("registry"));
    temp_ = dir_.File("temp/");
    ::mkdir(temp_.c_str(), 0700);
  }

  // Top-level "Garden" with "Roses" and "Tulips" below it, then "Notes".
  std::string MakeDatabase(const std::string& name, const std::string& password = "") {
    const std::string path = dir_.File(name);
    DatabaseBuilder b(path);
    auto* garden = b.Add(nullptr, "Garden", "garden text");
    b.Add(garden, "Roses", "{\\rtf1 red}");
    b.Add(garden, "Tulips");
    b.Add(nullptr, "Notes", "plain notes", ".txt");
    // The database password is applied before Finish embeds the tree and closes the file.
    if (!password.empty()) b.SetDatabasePassword(password);
    EXPECT_TRUE(b.Finish());
    return path;
  }

  // A reader image with seed 'r' followed by the database file's bytes. The tests later split it
  // again at kReaderImageSize.
  std::string MakeExe(const std::string& name, const std::string& database) {
    const std::string exe = dir_.File(name);
    EXPECT_TRUE(WriteAll(exe, FakeImage('r') + ReadAll(database)));
    return exe;
  }

  testing_support::TempDir dir_;
  testing_support::ScopedEnv env_;
  testing_support::ScriptedPrompter prompter_;
  std::string temp_;
};

// The fixed top ("Custom Categories" with "Recycle Bin") comes before the added items. So top()[1]
// is Garden and top()[2] is Notes.
const std::vector<std::string> kOutline = {"Custom Categories", "\tRecycle Bin", "Garden",
                                           "\tRoses",           "\tTulips",      "Notes"};

TEST_F(ReaderSessionTest, OpensADatabaseWithItsEmbeddedTree) {
  ReaderSession session;
  ASSERT_EQ(ReaderOpenStatus::kOpened, session.OpenDatabase(MakeDatabase("a.qvnb"), prompter_));
  EXPECT_EQ(kOutline, Outline(session.tree()));
  EXPECT_EQ(0, prompter_.password_prompts);
  EXPECT_TRUE(session.exe_path().empty());
}

// Each case scripts the answers to the password prompt. An empty or wrong answer asks again, for
// at most three prompts. A cancel, given as nullopt, refuses at once without an error. After three
// wrong answers the "incorrect" error is shown, the fourth answer is never asked for, and nothing
// is reported through informed.
TEST_F(ReaderSessionTest, DatabasePasswordPrompts) {
  struct Case {
    std::deque<std::optional<std::string>> answers;
    ReaderOpenStatus status;
    int prompts;
    bool incorrect_shown;
  } cases[] = {
      {{"secret"}, ReaderOpenStatus::kOpened, 1, false},
      {{"x", "", "secret"}, ReaderOpenStatus::kOpened, 3, false},
      {{std::nullopt}, ReaderOpenStatus::kRefused, 1, false},
      {{"x", std::nullopt}, ReaderOpenStatus::kRefused, 2, false},
      {{"x", "y", "z", "secret"}, ReaderOpenStatus::kRefused, 3, true},
  };
  const std::string path = MakeDatabase("locked.qvnb", "secret");
  for (const Case& c : cases) {
    testing_support::ScriptedPrompter prompter;
    prompter.passwords = c.answers;
    ReaderSession session;
    EXPECT_EQ(c.status, session.OpenDatabase(path, prompter));
    EXPECT_EQ(c.prompts, prompter.password_prompts);
    EXPECT_EQ(c.incorrect_shown, !prompter.errors.empty());
    EXPECT_TRUE(prompter.informed.empty());
    // A session counts as open only when the result was kOpened.
    EXPECT_EQ(c.status == ReaderOpenStatus::kOpened, session.is_open());
  }
}

TEST_F(ReaderSessionTest, WithoutEmbeddedTreeBlocksOpenFails) {
  // The tree lives only in index files beside the database: the reader
  // never reads those.
  const std::string path = dir_.File("external.qvnb");
  {
    DatabaseBuilder b(path);
    b.Add(nullptr, "Item", "x");
    // The file is closed without Finish, so EmbedTree never runs and the file has no embedded tree
    // blocks.
    EXPECT_TRUE(b.store().CloseFile().ok());
  }
  ReaderSession session;
  // A missing tree is a failed open: the "Open failed" message is shown and the session stays
  // closed with an empty tree.
  EXPECT_EQ(ReaderOpenStatus::kOpenFailed, session.OpenDatabase(path, prompter_));
  EXPECT_EQ(std::vector<std::string>{"Open failed"}, prompter_.informed);
  EXPECT_FALSE(session.is_open());
  EXPECT_TRUE(session.tree().empty());
}

TEST_F(ReaderSessionTest, HeldDatabaseIsNotOpened) {
  const std::string path = MakeDatabase("held.qvnb");
  storage::Store other;
  // While another Store holds the file open, the reader refuses it and says so, and does not open
  // a second handle.
  ASSERT_TRUE(other.OpenFile(path));
  ReaderSession session;
  EXPECT_EQ(ReaderOpenStatus::kHeldElsewhere, session.OpenDatabase(path, prompter_));
  EXPECT_EQ(std::vector<std::string>{"File has been opened."}, prompter_.informed);
}

// The EXE's database part is extracted into temp_ under the EXE's base name with ".qvnb". If
// nothing changed, Close does not rebuild the EXE, so its bytes stay identical. The extracted copy
// is not deleted.
TEST_F(ReaderSessionTest, ExeContentIsExtractedAndUnchangedExeStaysAsItWas) {
  const std::string exe = MakeExe("Garden.exe", MakeDatabase("src.qvnb"));
  const std::string before = ReadAll(exe);
  ReaderSession session;
  ASSERT_EQ(ReaderOpenStatus::kOpened, session.OpenExeDatabase(exe, temp_, prompter_));
  EXPECT_EQ(temp_ + "Garden.qvnb", session.extracted_path());
  EXPECT_EQ(exe, session.exe_path());
  EXPECT_EQ(kOutline, Outline(session.tree()));
  const ReaderCloseResult closed = session.Close();
  EXPECT_FALSE(closed.rebuilt);
  EXPECT_EQ(before, ReadAll(exe));
  EXPECT_TRUE(platform::FileExists(temp_ + "Garden.qvnb"));  // the working copy stays
}

TEST_F(ReaderSessionTest, EditsAreCarriedIntoTheExeAtClose) {
  const std::string exe = MakeExe("Garden.exe", MakeDatabase("src.qvnb"));
  ReaderSession session;
  ASSERT_EQ(ReaderOpenStatus::kOpened, session.OpenExeDatabase(exe, temp_, prompter_));
  // top()[2] is "Notes". ReadCurrent makes it the current item, which CommitText and CommitNote
  // then write to.
  const database::TreeNode* notes = session.tree().top()[2].get();
  ASSERT_TRUE(session.ReadCurrent(*notes));
  EXPECT_EQ(CommitResult::kWritten, session.CommitText("{\\rtf1 edited}"));
  EXPECT_EQ(CommitResult::kWritten, session.CommitNote("a note"));
  EXPECT_TRUE(session.changed());
  const ReaderCloseResult closed = session.Close();
  ASSERT_TRUE(closed.rebuilt) << closed.error;
  // After a rebuild the session no longer points to an EXE.
  EXPECT_TRUE(session.exe_path().empty());

  // The program part is kept; the database part holds the edits.
  const std::string whole = ReadAll(exe);
  // The rebuilt EXE starts with the same image bytes. Everything after kReaderImageSize is written
  // out as a plain database and reopened to check both edits.
  EXPECT_EQ(FakeImage('r'), whole.substr(0, kReaderImageSize));
  EXPECT_TRUE(WriteAll(dir_.File("back.qvnb"), whole.substr(kReaderImageSize)));
  ReaderSession again;
  ASSERT_EQ(ReaderOpenStatus::kOpened, again.OpenDatabase(dir_.File("back.qvnb"), prompter_));
  ASSERT_TRUE(again.ReadCurrent(*again.tree().top()[2]));
  std::string content, note;
  ASSERT_TRUE(again.ReadContent(&content));
  ASSERT_TRUE(again.ReadNote(&note));
  EXPECT_EQ("{\\rtf1 edited}", content);
  EXPECT_EQ("a note", note);
}

// Toggling a bookmark counts as a change, so the EXE is rebuilt. Once a plain database is opened
// the session has no EXE, and a later change no longer leads to a rebuild.
TEST_F(ReaderSessionTest, OpeningAPlainFileLeavesExeModeAfterWritingTheExeBack) {
  const std::string exe = MakeExe("Garden.exe", MakeDatabase("src.qvnb"));
  const std::string plain = MakeDatabase("plain.qvnb");
  ReaderSession session;
  ASSERT_EQ(ReaderOpenStatus::kOpened, session.OpenExeDatabase(exe, temp_, prompter_));
  ASSERT_TRUE(session.ToggleBookmark(*session.tree().top()[1]));
  EXPECT_TRUE(session.Close().rebuilt);
  ASSERT_EQ(ReaderOpenStatus::kOpened, session.OpenDatabase(plain, prompter_));
  EXPECT_TRUE(session.exe_path().empty());
  ASSERT_TRUE(session.ToggleBookmark(*session.tree().top()[1]));
  EXPECT_FALSE(session.Close().rebuilt);
}

// Both EXEs are named Garden.exe, yet their extracted copies must get different paths. Otherwise
// the second open would overwrite the first one's working copy.
TEST_F(ReaderSessionTest, SameNamedExesFromTwoFoldersKeepApartWorkingCopies) {
  ::mkdir(dir_.File("one").c_str(), 0700);
  ::mkdir(dir_.File("two").c_str(), 0700);
  const std::string a = MakeExe("one/Garden.exe", MakeDatabase("a.qvnb"));
  const std::string b = MakeExe("two/Garden.exe", MakeDatabase("b.qvnb"));
  ReaderSession first, second;
  ASSERT_EQ(ReaderOpenStatus::kOpened, first.OpenExeDatabase(a, temp_, prompter_));
  ASSERT_EQ(ReaderOpenStatus::kOpened, second.OpenExeDatabase(b, temp_, prompter_));
  EXPECT_NE(first.extracted_path(), second.extracted_path());

  ASSERT_TRUE(first.ReadCurrent(*first.tree().top()[2]));
  first.CommitText("first's edit");
  ASSERT_TRUE(second.ReadCurrent(*second.tree().top()[2]));
  second.CommitText("second's edit");
  // The sessions are closed in the opposite order to opening. Each EXE must still get back only
  // its own edit.
  ASSERT_TRUE(second.Close().rebuilt);
  ASSERT_TRUE(first.Close().rebuilt);

  for (const auto& [exe, expected] : {std::pair{a, "first's edit"}, std::pair{b, "second's edit"}}) {
    EXPECT_TRUE(WriteAll(dir_.File("back.qvnb"), ReadAll(exe).substr(kReaderImageSize)));
    ReaderSession check;
    ASSERT_EQ(ReaderOpenStatus::kOpened, check.OpenDatabase(dir_.File("back.qvnb"), prompter_));
    ASSERT_TRUE(check.ReadCurrent(*check.tree().top()[2]));
    std::string content;
    check.ReadContent(&content);
    EXPECT_EQ(expected, content) << exe;
  }
}

TEST_F(ReaderSessionTest, ExeWithATruncatedDatabaseFailsToOpen) {
  const std::string exe = dir_.File("Short.exe");
  EXPECT_TRUE(WriteAll(exe, FakeImage('r') + "tiny"));
  ReaderSession session;
  // The bytes after the image part are written to the working copy before opening is attempted.
  // The four-byte "database" then fails to open and "Open failed" is shown.
  EXPECT_EQ(ReaderOpenStatus::kOpenFailed, session.OpenExeDatabase(exe, temp_, prompter_));
  EXPECT_EQ("tiny", ReadAll(temp_ + "Short.qvnb"));
  EXPECT_EQ(std::vector<std::string>{"Open failed"}, prompter_.informed);
}

TEST_F(ReaderSessionTest, MissingHandOverOpensNothing) {
  ReaderSession session;
  // An empty path and a file that does not exist both give kNothing without any message.
  EXPECT_EQ(ReaderOpenStatus::kNothing, session.OpenExeDatabase("", temp_, prompter_));
  EXPECT_EQ(ReaderOpenStatus::kNothing,
            session.OpenExeDatabase(dir_.File("gone.exe"), temp_, prompter_));
  EXPECT_TRUE(prompter_.informed.empty());
}

TEST_F(ReaderSessionTest, FailedWriteBackKeepsTheChangesAndSaysWhere) {
  const std::string exe = MakeExe("Garden.exe", MakeDatabase("src.qvnb"));
  ReaderSession session;
  ASSERT_EQ(ReaderOpenStatus::kOpened, session.OpenExeDatabase(exe, temp_, prompter_));
  ASSERT_TRUE(session.ReadCurrent(*session.tree().top()[2]));
  session.CommitText("kept edit");
  // The EXE database became a folder meanwhile: it cannot be replaced.
  ASSERT_EQ(0, ::unlink(exe.c_str()));
  ASSERT_EQ(0, ::mkdir(exe.c_str(), 0700));
  const ReaderCloseResult closed = session.Close();
  EXPECT_TRUE(closed.failed);
  // The error names the working copy, and the working copy still opens with the edit in it. So
  // nothing is lost when the write-back fails.
  EXPECT_NE(std::string::npos, closed.error.find(temp_ + "Garden.qvnb"));
  ReaderSession check;
  ASSERT_EQ(ReaderOpenStatus::kOpened, check.OpenDatabase(temp_ + "Garden.qvnb", prompter_));
  ASSERT_TRUE(check.ReadCurrent(*check.tree().top()[2]));
  std::string content;
  check.ReadContent(&content);
  EXPECT_EQ("kept edit", content);
}

TEST_F(ReaderSessionTest, NoteCommits) {
  const std::string path = MakeDatabase("n.qvnb");
  ReaderSession session;
  ASSERT_EQ(ReaderOpenStatus::kOpened, session.OpenDatabase(path, prompter_));
  const database::TreeNode* garden = session.tree().top()[1].get();
  // ReadCurrent picks Garden. It is called again after each commit so that the record is read
  // fresh from the store.
  ASSERT_TRUE(session.ReadCurrent(*garden));
  ASSERT_EQ(CommitResult::kWritten, session.CommitNote("first note"));
  std::string note;
  ASSERT_TRUE(session.ReadNote(&note));
  EXPECT_EQ("first note", note);

  // A note whose block would not fit the record's 16-bit size is refused
  // and the stored note stays.
  std::string noise(200000, '\0');
  // A repeatable pseudo-random fill of 200000 bytes, which is well past 65535, the largest value a
  // 16-bit size can hold.
  uint32_t x = 1;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
  // The refused note leaves the earlier note in place.
  EXPECT_EQ(CommitResult::kTooLarge, session.CommitNote(noise));
  ASSERT_TRUE(session.ReadCurrent(*garden));
  ASSERT_TRUE(session.ReadNote(&note));
  EXPECT_EQ("first note", note);

  // An empty note is written as no note at all: both the brief offset and the brief size become 0.
  EXPECT_EQ(CommitResult::kWritten, session.CommitNote(""));
  ASSERT_TRUE(session.ReadCurrent(*garden));
  EXPECT_EQ(0, session.current().brief_size());
  EXPECT_EQ(0, session.current().brief_offset());
}

TEST_F(ReaderSessionTest, ItemPasswordCheck) {
  const std::string path = dir_.File("items.qvnb");
  {
    DatabaseBuilder b(path);
    b.SetItemPassword(b.Add(nullptr, "Locked", "x"), "pw");
    b.Add(nullptr, "Open", "y");
    EXPECT_TRUE(b.Finish());
  }
  ReaderSession session;
  ASSERT_EQ(ReaderOpenStatus::kOpened, session.OpenDatabase(path, prompter_));
  const database::TreeNode* locked = session.tree().top()[1].get();
  const database::TreeNode* open = session.tree().top()[2].get();
  // Checking with no item fails.
  EXPECT_FALSE(session.CheckItemPassword(nullptr, prompter_));
  EXPECT_TRUE(session.HasItemPassword(*locked));
  EXPECT_FALSE(session.HasItemPassword(*open));
  // An item without a password passes.
  EXPECT_TRUE(session.CheckItemPassword(open, prompter_));

  struct Case {
    std::deque<std::optional<std::string>> answers;
    bool passes;
    int prompts;
    bool incorrect_shown;
  } cases[] = {
      {{"no", "pw"}, true, 2, false},
      {{std::nullopt}, false, 1, false},
      {{"a", "b", "c"}, false, 3, true},
  };
  for (const Case& c : cases) {
    testing_support::ScriptedPrompter prompter;
    prompter.passwords = c.answers;
    EXPECT_EQ(c.passes, session.CheckItemPassword(locked, prompter));
    EXPECT_EQ(c.prompts, prompter.password_prompts);
    EXPECT_EQ(c.incorrect_shown, !prompter.errors.empty());
  }
}

}  // namespace
}  // namespace core::reader
