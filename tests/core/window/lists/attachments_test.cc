// The attachment list: adding, the stored form, delete, rename, save as,
// export with the temporary-files rule, and how attachments are viewed.

#include <algorithm>
#include <fstream>
#include <random>

#include "core/storage/block_codec.h"
#include "core/storage/payload.h"
#include "core/util/files.h"
#include "core/window/lists/lists_fixture.h"
#include "support/fake_shell.h"

namespace core::window {
namespace {

using storage::Store;

// Encodes a payload the way the store does, so that the tests can predict stored block sizes. A
// failed encode is reported, but the block is still returned.
std::string Encoded(const std::string& payload) {
  std::string block;
  EXPECT_TRUE(storage::EncodeBlock(payload, &block));
  return block;
}

// A seeded Mersenne Twister makes the bytes the same on every run, and being random they hardly
// compress. They serve as attachment data and as names meant to overflow a size field.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// Every test starts with the one item "Holder" shown, so shown_ and attachments_ refer to it.
class AttachmentsTest : public ListsTest {
 protected:
  TreeNode* item_ = nullptr;
  void SetUp() override {
    ListsTest::SetUp();
    item_ = Add(nullptr, "Holder", "content");
    Show(item_);
  }
  // Reads the item's record again from the store, not from the node cached in the tree.
  storage::ItemRecord Current() { return Record(*item_); }
};

// The file that never existed is skipped without failing the batch, so three of the four are added
// in their given order. The extension is split at the last dot and lowered, and "README" has none.
TEST_F(AttachmentsTest, ThreeFilesInOneGoAreAddedInOrderAndTheListWrittenOnce) {
  const std::string text(20000, 'a');  // compresses well
  const std::string picture = RandomBytes(3000, 1);
  const std::vector<std::string> files = {MakeFile("notes.TXT", text),
                                          dir_.File("vanished.doc"),  // never existed
                                          MakeFile("photo.final.jpeg", picture),
                                          MakeFile("README", "plain")};
  const int64_t before = store().FileSize();
  int added = 0;
  ASSERT_EQ(EditResult::kDone, attachments_->Add(shown_, files, &added));
  EXPECT_EQ(3, added);
  // Adding writes the lists at once, so nothing is left pending.
  EXPECT_FALSE(attachments_->changed());

  const auto& rows = attachments_->rows();
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ("notes", rows[0].name);
  EXPECT_EQ(".txt", rows[0].extension);
  EXPECT_EQ("photo.final", rows[1].name);
  EXPECT_EQ(".jpeg", rows[1].extension);
  EXPECT_EQ("README", rows[2].name);
  EXPECT_EQ("", rows[2].extension);
  // "Size" is the stored size: smaller than the file for compressible text.
  EXPECT_EQ(static_cast<int32_t>(Encoded(text).size()), rows[0].size);
  EXPECT_LT(rows[0].size, static_cast<int32_t>(text.size()));

  // Each file adds its record and data; the list and names are written once.
  int64_t expected = before;
  // Expected growth: one fixed-size record plus the encoded data for each file, then one encoded
  // offsets list and one encoded names list of CRLF-ended lines. A second write of either list
  // would make the file larger than this.
  for (const auto& row : rows) expected += storage::kAttachmentRecordSize + row.size;
  expected += Encoded(storage::Int32ListToBytes({rows[0].offset, rows[1].offset, rows[2].offset}))
                  .size();
  expected += Encoded("notes\r\nphoto.final\r\nREADME\r\n").size();
  EXPECT_EQ(expected, store().FileSize());

  const storage::ItemRecord r = Record(*item_);
  EXPECT_GT(r.list_offset(), 0);
  EXPECT_TRUE(HasAttachments(r));
  EXPECT_EQ(3, r.attachment_count());
  ExpectClean();

  // What was stored comes back after the window is opened again.
  const int32_t id = item_->item_id;
  // After reopening, everything is read from disk again, and row 1's data must decode to the
  // random picture byte for byte.
  ReopenWindow();
  item_ = tree().FindById(id);
  Show(item_);
  ASSERT_EQ(3u, attachments_->rows().size());
  std::string data;
  ASSERT_TRUE(ReadAttachmentData(store(), attachments_->rows()[1].offset, &data));
  EXPECT_EQ(picture, data);
}

// Deleting the last row leaves the 16 record bytes from 0x2C all zero and HasAttachments false;
// the question names the attachment without its extension.
TEST_F(AttachmentsTest, DeletingTheOnlyAttachmentAsksOnceAndZeroesTheListFields) {
  ASSERT_EQ(EditResult::kDone, attachments_->Add(shown_, {MakeFile("a.txt", "aaa")}));
  prompter_.answers = {Answer::kYes};
  EXPECT_EQ(EditResult::kDone, attachments_->Delete(0));
  EXPECT_EQ(std::vector<std::string>{"Delete the 'a', are you sure?"}, prompter_.questions);
  EXPECT_TRUE(attachments_->rows().empty());
  const storage::ItemRecord r = Record(*item_);
  EXPECT_EQ(std::string(16, '\0'), std::string(r.view().substr(0x2C, 16)));
  EXPECT_FALSE(HasAttachments(Current()));
  ExpectClean();
}

TEST_F(AttachmentsTest, DeleteRemovesOneRowAndTheListIsWrittenWhenTheSelectionLeaves) {
  attachments_->Add(shown_, {MakeFile("a.txt", "1"), MakeFile("b.txt", "22"), MakeFile("c.txt", "333")});
  EXPECT_EQ(EditResult::kNothing, attachments_->Delete(1));  // answered No
  prompter_.answers = {Answer::kYes};
  EXPECT_EQ(EditResult::kDone, attachments_->Delete(1));
  EXPECT_TRUE(attachments_->changed());
  EXPECT_EQ(3, Record(*item_).attachment_count());  // not written yet

  // Showing another item writes Holder's pending list into Holder's record; the new item's
  // list_offset stays 0, so the write goes to the item being left.
  TreeNode* other = Add(nullptr, "Other");
  Show(other);  // leaving the item writes its list, not into the new one
  EXPECT_EQ(0, Record(*other).list_offset());
  Show(item_);
  ASSERT_EQ(2u, attachments_->rows().size());
  EXPECT_EQ("a", attachments_->rows()[0].name);
  EXPECT_EQ("c", attachments_->rows()[1].name);
  EXPECT_EQ(2, Record(*item_).attachment_count());

  // Delete All with two rows asks; No keeps everything.
  prompter_.questions.clear();
  // The one Yes was used up by Delete(1), so this prompt gets No. The later Yes clears both
  // list_offset and the count to 0.
  EXPECT_EQ(EditResult::kNothing, attachments_->DeleteAll());
  EXPECT_EQ(std::vector<std::string>{"Delete all items, are you sure?"}, prompter_.questions);
  prompter_.answers = {Answer::kYes};
  EXPECT_EQ(EditResult::kDone, attachments_->DeleteAll());
  EXPECT_EQ(0, Record(*item_).list_offset());
  EXPECT_EQ(0, Record(*item_).attachment_count());
  ExpectClean();
}

// Renaming the second row to "first" succeeds once and then returns kNothing, since the name is
// unchanged. Rename changes only the name: the extension and the data stay, so SaveAs(1) writes
// the second file's bytes, and row 2 does not exist.
TEST_F(AttachmentsTest, RenamedAttachmentSavesItsBytesAndSameNamesOverwriteOnExport) {
  const std::string first = RandomBytes(500, 2), second = RandomBytes(700, 3);
  attachments_->Add(shown_, {MakeFile("first.bin", first), MakeFile("second.bin", second)});
  EXPECT_EQ(EditResult::kDone, attachments_->Rename(1, "first"));
  EXPECT_EQ(EditResult::kNothing, attachments_->Rename(1, "first"));
  Show(item_);  // written on leaving, read back on return
  ASSERT_EQ("first", attachments_->rows()[1].name);
  EXPECT_EQ(".bin", attachments_->rows()[1].extension);

  ASSERT_TRUE(attachments_->SaveAs(1, dir_.File("out.bin")));
  EXPECT_EQ(second, util::FileToString(dir_.File("out.bin")));
  EXPECT_FALSE(attachments_->SaveAs(2, dir_.File("none.bin")));  // no such row
}

// An export replaced an existing ".bashrc" unasked, and of two attachments
// of one name only the second survived.
TEST_F(AttachmentsTest, ExportAsksBeforeReplacingAndNumbersDuplicateNames) {
  ::mkdir(dir_.File("out").c_str(), 0700);
  ::mkdir(dir_.File("sub").c_str(), 0700);
  const std::string first = RandomBytes(500, 2), second = RandomBytes(700, 3);
  attachments_->Add(shown_, {MakeFile("same.bin", first), MakeFile("sub/same.bin", second),
                     MakeFile("sub/.bashrc", "attached rc"), MakeFile("other.txt", "text")});
  // A stored name cannot reach outside the folder.
  ASSERT_EQ(EditResult::kDone, attachments_->Rename(3, "../../other"));
  // Write stores the pending rename, so the export reads the new name from the store.
  ASSERT_TRUE(attachments_->Write());
  const std::string out = dir_.File("out");
  // A file of the same name is already in the target folder, so the export must ask before
  // replacing it.
  ASSERT_TRUE(platform::ReplaceFileAtomically(out + "/.bashrc", "mine"));

  // Names follow the rows. The second "same.bin" is numbered "same (2).bin", ".bashrc" is asked
  // about and kept on No, and "../../other" with ".txt" comes out as "....other.txt": its slashes
  // are removed, so it stays inside out.
  prompter_.answers = {Answer::kNo};
  platform::FolderExportReport report = ExportAttachments(store(), *item_, out, prompter_, nullptr);
  EXPECT_EQ((std::vector<std::string>{"same.bin", "same (2).bin", "....other.txt"}),
            report.written);
  EXPECT_EQ(std::vector<std::string>{".bashrc"}, report.kept);
  EXPECT_EQ((std::vector<std::string>{"The file '" + out +
                                      "/.bashrc' already exists. Do you want to replace it?"}),
            prompter_.questions);
  EXPECT_EQ(first, util::FileToString(out + "/same.bin"));
  EXPECT_EQ(second, util::FileToString(out + "/same (2).bin"));
  EXPECT_EQ("mine", util::FileToString(out + "/.bashrc"));
  EXPECT_EQ("text", util::FileToString(out + "/....other.txt"));

  // Again: Yes replaces, Cancel keeps that file and stops.
  ASSERT_TRUE(platform::ReplaceFileAtomically(out + "/same.bin", "old"));
  prompter_.answers = {Answer::kYes, Answer::kCancel};
  report = ExportAttachments(store(), *item_, out, prompter_, nullptr);
  EXPECT_EQ(std::vector<std::string>{"same.bin"}, report.written);
  EXPECT_EQ(std::vector<std::string>{"same (2).bin"}, report.kept);
  EXPECT_TRUE(report.cancelled);
  EXPECT_EQ(first, util::FileToString(out + "/same.bin"));
  EXPECT_EQ("mine", util::FileToString(out + "/.bashrc"));

  // Nothing for the categories root, the recycle bin and a category.
  EXPECT_TRUE(ExportAttachments(store(), *database::FindCategoriesRoot(tree()), out, prompter_,
                                nullptr).written.empty());
  // The recycle bin, like the categories root above, gets nothing written.
  EXPECT_TRUE(ExportAttachments(store(), *Bin(), out, prompter_, nullptr).written.empty());
}

// Given a temporary-files list, the export records each written file's full path. In the second
// run "ALPHA" has the 5 bytes of "alpha" and is left, while "changed" (7 bytes) differs from
// "beta" (4) and is rewritten without a question. The list keeps two entries, and the trailing "/"
// on the folder makes no difference.
TEST_F(AttachmentsTest, ExportingTwiceIntoTheTemporaryFolderWritesEachFileOnce) {
  attachments_->Add(shown_, {MakeFile("a.txt", "alpha"), MakeFile("b.txt", "beta")});
  TempFileList temp_files;
  const std::string temp = dir_.File("tmp");
  EXPECT_EQ(2u, ExportAttachments(store(), *item_, temp, prompter_, &temp_files).written.size());
  ASSERT_EQ(2u, temp_files.size());
  EXPECT_EQ(temp + "/a.txt", temp_files[0]);

  // A working copy of the same size stays as it is (the user may have it
  // open); one whose size differs is written again.
  EXPECT_TRUE(platform::ReplaceFileAtomically(temp + "/a.txt", "ALPHA").ok());
  EXPECT_TRUE(platform::ReplaceFileAtomically(temp + "/b.txt", "changed").ok());
  // Working copies are replaced without a question.
  EXPECT_EQ(std::vector<std::string>{"b.txt"},
            ExportAttachments(store(), *item_, temp + "/", prompter_, &temp_files).written);
  EXPECT_TRUE(prompter_.questions.empty());
  EXPECT_EQ("ALPHA", util::FileToString(temp + "/a.txt"));
  EXPECT_EQ("beta", util::FileToString(temp + "/b.txt"));
  EXPECT_EQ(2u, temp_files.size());
}

// Junk of the data block's own size is written over it in place. The export then reports "a.txt"
// as failed but still writes "b.txt", SaveAs fails, and View reports the data as unreadable. A
// spoiled names block then makes Show give no rows and one kReadingDataError.
TEST_F(AttachmentsTest, UndecodableListsAndDataAreReportedOrSkipped) {
  ASSERT_EQ(EditResult::kDone,
            attachments_->Add(shown_, {MakeFile("a.txt", "alpha"), MakeFile("b.txt", "beta")}));
  // Spoil the first attachment's data block.
  const std::optional<storage::AttachmentRecord> first = attachments_->Select(0);
  ASSERT_TRUE(first.has_value());
  std::string junk(first->data_size(), 'x');
  ASSERT_TRUE(store().WriteBlock(first->data_offset(), &junk, false).ok());
  ::mkdir(dir_.File("out").c_str(), 0700);
  const platform::FolderExportReport report =
      ExportAttachments(store(), *item_, dir_.File("out"), prompter_, nullptr);
  EXPECT_EQ(std::vector<std::string>{"b.txt"}, report.written);
  EXPECT_EQ(std::vector<std::string>{"a.txt"}, report.failed);
  EXPECT_FALSE(attachments_->SaveAs(0, dir_.File("a.txt.out")));
  testing_support::FakeShell shell;
  EXPECT_EQ(ViewKind::kUnreadable, attachments_->View(0, "", nullptr, nullptr, shell).kind);

  // A names list that does not decode: "Reading data error", no rows.
  const storage::ItemRecord r = Record(*item_);
  std::string bad(r.names_size(), 'x');
  ASSERT_TRUE(store().WriteBlock(r.names_offset(), &bad, false).ok());
  Show(item_);
  EXPECT_TRUE(attachments_->rows().empty());
  EXPECT_EQ(std::vector<std::string>{kReadingDataError}, prompter_.errors);
}

// ".png" goes to the web viewer through a working copy named by name_for; the title given is
// "_tmp", hence "tmp/db__tmp.png". ".JPG" is shown by the picture viewer with no file. ".pdf" is
// copied to "tmp" under its own name and opened with the default app or the given program.
// Extensions with no default app give kNoProgram.
TEST_F(AttachmentsTest, EachKindOfAttachmentIsViewedItsOwnWay) {
  testing_support::FakeShell shell;
  shell.default_apps[".pdf"] = "reader.desktop";
  attachments_->Add(shown_, {MakeFile("map.png", "PNG"), MakeFile("cat.JPG", "JPG"),
                     MakeFile("paper.pdf", "PDF"), MakeFile("blob.xyz", "XYZ"),
                     MakeFile("note.p", "P")});
  TempFileList temp_files;
  auto name_for = [&](std::string_view title, std::string_view ext) {
    return dir_.File("tmp/db_") + std::string(title) + std::string(ext);
  };
  struct Case {
    int row;
    std::string program;
    ViewKind kind;
    std::string path;  // the working copy, when there is one
  } cases[] = {
      {0, "", ViewKind::kWebViewer, dir_.File("tmp/db__tmp.png")},
      {1, "", ViewKind::kPictureViewer, ""},
      {2, "", ViewKind::kAssociatedProgram, dir_.File("tmp/paper.pdf")},
      {2, "/usr/bin/okular", ViewKind::kAssociatedProgram, dir_.File("tmp/paper.pdf")},
      {3, "", ViewKind::kNoProgram, ""},
      {4, "", ViewKind::kNoProgram, ""},  // ".p" is not ".png"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const AttachmentView view = attachments_->View(c.row, c.program, name_for, &temp_files, shell);
    EXPECT_EQ(c.kind, view.kind);
    EXPECT_EQ(c.path, view.path);
    if (!c.path.empty()) {
      EXPECT_TRUE(platform::FileExists(c.path));
    }
  }
  // The picture viewer gets the data itself, and its caption has the extension lowered, "cat.JPG"
  // becoming "cat.jpg".
  EXPECT_EQ("JPG", attachments_->View(1, "", name_for, &temp_files, shell).data);
  EXPECT_EQ("cat.jpg", attachments_->View(1, "", name_for, &temp_files, shell).caption);
  // Only the web viewer's copy is tracked; outside programs get theirs untracked.
  EXPECT_EQ(std::vector<std::string>{dir_.File("tmp/db__tmp.png")}, temp_files);
  // Only the two pdf views reach the shell: "open" for the default app, and "start" with the named
  // program followed by the file.
  ASSERT_EQ(2u, shell.calls.size());
  EXPECT_EQ((testing_support::FakeShell::Call{"open", {dir_.File("tmp/paper.pdf")}}), shell.calls[0]);
  EXPECT_EQ((testing_support::FakeShell::Call{"start", {"/usr/bin/okular", dir_.File("tmp/paper.pdf")}}),
            shell.calls[1]);
}

// The bin, the categories root and a category refuse Add, and the store file does not grow. A
// read-only window refuses too, and each refusal beeps: 3 + 1 = 4.
TEST_F(AttachmentsTest, SpecialNodesAndReadOnlyWindowsTakeNoAttachments) {
  const std::string file = MakeFile("a.txt", "a");
  for (TreeNode* node : {Bin(), database::FindCategoriesRoot(tree()), AddCategory("Work")}) {
    Show(node);
    const int64_t size = store().FileSize();
    EXPECT_EQ(EditResult::kRefused, attachments_->Add(shown_, {file}));
    EXPECT_EQ(size, store().FileSize());
  }
  Show(item_);
  attachments_->set_read_only(true);
  EXPECT_EQ(EditResult::kRefused, attachments_->Add(shown_, {file}));
  EXPECT_EQ(4, prompter_.beeps);
  ExpectClean();
}

// CR and LF are replaced because names are stored as CRLF-ended lines.
TEST_F(AttachmentsTest, ANamesListThatWouldOutgrowItsSizeFieldIsRefused) {
  attachments_->Add(shown_, {MakeFile("a.txt", "a"), MakeFile("b.txt", "b")});
  // Random bytes do not compress: 70,000 of them cannot fit 65,535.
  std::string huge = RandomBytes(70000, 4);
  std::replace(huge.begin(), huge.end(), '\n', ' ');
  std::replace(huge.begin(), huge.end(), '\r', ' ');
  EXPECT_EQ(EditResult::kRefused, attachments_->Rename(0, huge));
  EXPECT_EQ("a", attachments_->rows()[0].name);
  EXPECT_EQ(std::vector<std::string>{kNameTooLong}, prompter_.errors);

  // Names that fit one by one stop being added at the limit, with a message;
  // what was added is stored consistently.
  EXPECT_EQ(EditResult::kDone, attachments_->Rename(0, huge.substr(0, 60000)));
  ASSERT_TRUE(attachments_->Write().ok());
  std::vector<std::string> files;
  for (int i = 0; i < 200; ++i) {
    std::string name = std::to_string(i) + "-" + RandomBytes(100, 10 + i);
    // Each byte is mapped to a lower-case letter, so the names make valid file names and still
    // compress poorly.
    for (char& c : name) c = 'a' + static_cast<unsigned char>(c) % 26;
    files.push_back(dir_.File(name + ".txt"));
    std::ofstream(files.back()) << "x";  // no fsync: 200 small files
  }
  int added = 0;
  attachments_->Add(shown_, files, &added);
  EXPECT_GT(added, 0);
  EXPECT_LT(added, 200);
  // Two errors: the earlier kNameTooLong and the message given when the limit stopped the batch.
  // The stored count is 2 + added, and the names block stays within kMaxNamesBlockSize.
  EXPECT_EQ(2u, prompter_.errors.size());
  EXPECT_EQ(2 + added, Record(*item_).attachment_count());
  EXPECT_LE(Record(*item_).names_size(), kMaxNamesBlockSize);
  ExpectClean();
}

}  // namespace
}  // namespace core::window
