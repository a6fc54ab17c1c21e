// Tests of the recycle bin: what deleting puts in it, restoring entries with
// their content and attachments, removing entries, and writing the lists
// back when the dialog closes.

#include "core/database/recycle_bin.h"

#include <gtest/gtest.h>

#include "core/database/database_check.h"
#include "core/platform/file_faults.h"
#include "core/storage/payload.h"
#include "editor_fixture.h"

namespace core::database {
namespace {

using storage::ItemRecord;
using storage::Store;

// Fixture over EditorTest's editor, store and scripted prompter: each test deletes items, loads a
// RecycleBin over Bin(), acts on its entries with queued answers, then checks the tree and stored
// records after Close or Reopen.
class RecycleBinTest : public EditorTest {
 protected:
  // Gives item one attachment holding data.
  void AttachTo(const TreeNode& item, const std::string& data) {
    Store& s = store();
    storage::AttachmentRecord a;
    int32_t at = 0;
    // The blank attachment record is appended first only to obtain its index `at`; extension and
    // data are filled in afterwards and written back at that same index.
    ASSERT_TRUE(s.AppendAttachment(&a, &at).ok());
    a.set_extension(".txt");
    int32_t o = 0, n = 0;
    ASSERT_TRUE(s.AppendEncoded(data, &o, &n));
    a.set_data(o, n);
    ASSERT_TRUE(s.WriteAttachment(&a, at));
    ItemRecord r = Record(item);
    // The item's list block holds the attachment indices as an Int32 list, here the single entry
    // `at`, and its names block holds a parallel string list, so both must stay one element long
    // to match the count of 1.
    ASSERT_TRUE(s.AppendEncoded(storage::Int32ListToBytes({at}), &o, &n));
    r.set_list(o, n);
    ASSERT_TRUE(s.AppendEncoded(storage::StringListToBytes({"data.txt"}), &o, &n));
    r.set_names(o, static_cast<uint16_t>(n));
    r.set_attachment_count(1);
    ASSERT_TRUE(s.SaveItem(&r));
  }
  // Follows the item's list block to exactly one attachment index and returns that attachment's
  // bytes; returns "" when the list block can't be read, holds other than one index, or its record
  // is missing.
  std::string AttachmentData(const TreeNode& item) {
    Store& s = store();
    const ItemRecord r = Record(item);
    std::string list, data;
    if (!s.ReadBlock(r.list_offset(), r.list_size(), true, &list)) return "";
    const auto ids = storage::BytesToInt32List(list);
    const auto a = ids.size() == 1 ? s.ReadAttachmentRecord(ids[0]) : std::nullopt;
    if (!a) return "";
    s.ReadBlock(a->data_offset(), a->data_size(), true, &data);
    return data;
  }
  // Queues a kYes so the editor's delete confirmation is answered without a terminal.
  void Delete(TreeNode* node) {
    prompter_.answers.push_back(platform::Answer::kYes);
    ASSERT_EQ(EditResult::kDone, editor_->Delete(node));
  }
  std::string FileBytes() {
    std::string bytes;
    platform::ReadWholeFile(dir_.File("db.qvnb"), &bytes);
    return bytes;
  }
  // Each fault becomes its own non-fatal failure, so one run reports every fault CheckDatabase
  // finds.
  void ExpectClean() {
    for (const CheckFault& f : CheckDatabase(store(), tree())) ADD_FAILURE() << FormatFault(f);
  }
};

TEST_F(RecycleBinTest, RestoredItemKeepsItsIdContentAndAttachments) {
  TreeNode* a = Add(nullptr, "A", "alpha");
  AttachTo(*a, "attached bytes");
  TreeNode* b = Add(a, "B");
  Add(b, "C");
  Add(a, "D");
  // ID and offset are kept from before the delete so the restore can be shown to reuse the same
  // record rather than writing a new one.
  const int32_t a_id = a->item_id;
  const int32_t a_offset = a->offset;
  Add(nullptr, "E");
  Delete(a);

  RecycleBin bin(*editor_, Bin());
  ASSERT_TRUE(bin.Load());
  // Deleting A lists every item of its branch, one entry each, in the order A, B, C, D.
  ASSERT_EQ(4u, bin.entries().size());
  std::string titles;
  for (const BinEntry& e : bin.entries()) titles += e.title;
  EXPECT_EQ("ABCD", titles);
  const BinEntry& first = bin.entries()[0];
  EXPECT_TRUE(first.readable);
  EXPECT_EQ(a_id, first.item_id);
  EXPECT_EQ(".txt", first.extension);
  EXPECT_GT(first.content_size, 0);

  prompter_.answers = {platform::Answer::kYes};
  // Restores only entry 0, A, which comes back at the top level after E with no children, since B,
  // C and D stay in the bin (3 entries).
  ASSERT_EQ(EditResult::kDone, bin.RestoreSelected(0));
  EXPECT_EQ(kRestoreQuestion, prompter_.questions.back());
  EXPECT_EQ(3u, bin.entries().size());
  EXPECT_TRUE(bin.changed());
  ASSERT_TRUE(bin.Close());

  // Reopen reads back from disk, so everything below checks what Close wrote rather than in-memory
  // state.
  Reopen();
  EXPECT_EQ("E(0)A(0)", Shape());
  TreeNode* restored = tree().top().back().get();
  EXPECT_EQ(a_id, restored->item_id);
  EXPECT_EQ(a_offset, restored->offset);
  EXPECT_EQ("alpha", Content(*restored));
  EXPECT_EQ("attached bytes", AttachmentData(*restored));
  RecycleBin again(*editor_, Bin());
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(3u, again.entries().size());
  // Three entries remain, so the bin's stored icon stays the full one.
  EXPECT_EQ(kImageFullBin, Record(*Bin()).icon_index());
  ExpectClean();
}

TEST_F(RecycleBinTest, RestoringTheLastEntryEmptiesTheBin) {
  TreeNode* x = Add(nullptr, "X");
  Delete(x);
  RecycleBin bin(*editor_, Bin());
  ASSERT_TRUE(bin.Load());
  prompter_.answers = {platform::Answer::kYes};
  ASSERT_EQ(EditResult::kDone, bin.RestoreAll());
  EXPECT_TRUE(bin.entries().empty());
  // The icon turns empty in memory as soon as the last entry goes, before Close writes it.
  EXPECT_EQ(kImageEmptyBin, Bin()->icon_index);
  ASSERT_TRUE(bin.Close());
  // After Close the bin record has both blocks cleared: offsets and sizes of 0.
  const ItemRecord r = Record(*Bin());
  EXPECT_EQ(0, r.content_offset());
  EXPECT_EQ(0, r.content_size());
  EXPECT_EQ(0, r.list_offset());
  EXPECT_EQ(0, r.list_size());
  EXPECT_EQ(kImageEmptyBin, r.icon_index());
  EXPECT_EQ("X(0)", Shape());
  ExpectClean();
}

TEST_F(RecycleBinTest, ClosingWithoutChangesWritesNothing) {
  Delete(Add(nullptr, "X"));
  const std::string before = FileBytes();
  RecycleBin bin(*editor_, Bin());
  ASSERT_TRUE(bin.Load());
  // All checked then entry 0 unchecked leaves no entry checked, so RestoreChecked has nothing to
  // do and changed() stays false.
  bin.CheckAll(true);
  bin.ToggleCheck(0);
  EXPECT_EQ(EditResult::kNothing, bin.RestoreChecked());  // nothing checked
  EXPECT_FALSE(bin.changed());
  ASSERT_TRUE(bin.Close());
  // A Close with no change must leave the file byte-for-byte as it was.
  EXPECT_EQ(before, FileBytes());
}

TEST_F(RecycleBinTest, RemovingEntriesAsksAndNeverShrinksTheFile) {
  for (const char* title : {"X", "Y", "Z"}) Delete(Add(nullptr, title));
  RecycleBin bin(*editor_, Bin());
  ASSERT_TRUE(bin.Load());
  const int64_t size = store().FileSize();

  // Indices -1 and 3 lie outside the three entries 0..2; each is refused with a beep and no
  // question, giving 2 beeps.
  EXPECT_EQ(EditResult::kRefused, bin.DeleteSelected(-1));
  EXPECT_EQ(EditResult::kRefused, bin.RestoreSelected(3));
  EXPECT_EQ(2, prompter_.beeps);
  bin.ToggleCheck(1);
  prompter_.answers = {platform::Answer::kNo};
  // Entry 1 (Y) is checked, but the kNo answer leaves all three entries.
  EXPECT_EQ(EditResult::kNothing, bin.DeleteChecked());
  EXPECT_EQ(kDeleteCheckedQuestion, prompter_.questions.back());
  EXPECT_EQ(3u, bin.entries().size());
  prompter_.answers = {platform::Answer::kYes};
  EXPECT_EQ(EditResult::kDone, bin.DeleteChecked());
  ASSERT_EQ(2u, bin.entries().size());
  // With Y gone, X and Z remain, so Z is now at index 1.
  EXPECT_EQ("Z", bin.entries()[1].title);
  EXPECT_EQ(EditResult::kDone, bin.DeleteSelected(0));
  prompter_.answers = {platform::Answer::kYes};
  EXPECT_EQ(EditResult::kDone, bin.Clear());
  EXPECT_EQ(kDeleteAllQuestion, prompter_.questions.back());
  EXPECT_EQ(EditResult::kRefused, bin.Clear());  // empty: beep
  ASSERT_TRUE(bin.Close());
  // Removing entries only rewrites records, so the file may grow but is not expected to shrink
  // below its size from before.
  EXPECT_GE(store().FileSize(), size);
  // Removed entries are gone for good, not put back in the tree, so the tree stays empty.
  EXPECT_EQ("", Shape());
  ExpectClean();
}

// Replaces the bin's lists by offsets and titles, as a damaged or
// interrupted write may have left them.
void WriteBinLists(Store& s, TreeNode* bin, const std::vector<int32_t>& offsets,
                   const std::vector<std::string>& titles) {
  // The bin record's content block holds the item record offsets and its list block the titles, as
  // parallel lists: offsets[i] belongs to titles[i].
  ItemRecord r;
  r = s.ReadItemRecord(bin->offset).value_or(storage::ItemRecord());
  int32_t o = 0, n = 0;
  ASSERT_TRUE(s.AppendEncoded(storage::Int32ListToBytes(offsets), &o, &n));
  r.set_content(o, n);
  ASSERT_TRUE(s.AppendEncoded(storage::StringListToBytes(titles), &o, &n));
  r.set_list(o, n);
  ASSERT_TRUE(s.SaveItem(&r));
}

TEST_F(RecycleBinTest, RestoreSkipsItemsInTheTreeAndEntriesWithoutRecords) {
  TreeNode* x = Add(nullptr, "X");
  TreeNode* y = Add(nullptr, "Y");
  const int32_t x_offset = x->offset, y_offset = y->offset;
  Delete(x);
  Delete(y);
  // X is listed twice (a bin written by an older version) and an entry
  // points past the end of the file.
  WriteBinLists(store(), Bin(), {x_offset, 0x7ffff000, y_offset, x_offset},
                {"X", "Lost", "Y", "X again"});

  // Load still lists all four entries, but the one at 0x7ffff000 has no readable record.
  RecycleBin bin(*editor_, Bin());
  ASSERT_TRUE(bin.Load());
  ASSERT_EQ(4u, bin.entries().size());
  EXPECT_FALSE(bin.entries()[1].readable);
  prompter_.answers = {platform::Answer::kYes};
  // Entry order decides the outcome: X restored, Lost refused, Y restored, then "X again" refused
  // because X is already back in the tree.
  ASSERT_EQ(EditResult::kDone, bin.RestoreAll());
  EXPECT_EQ("X(0)Y(0)", Shape());
  const RestoreReport& report = bin.restore_report();
  ASSERT_EQ(2u, report.restored.size());
  EXPECT_EQ("X", report.restored[0].title);
  EXPECT_EQ("Y", report.restored[1].title);
  // Neither refused entry is passed off as restored: both are named.
  ASSERT_EQ(2u, report.refused.size());
  // The refusal reports the bad offset in decimal, in entry order before the duplicate.
  EXPECT_EQ("no item record at offset 2147479552", report.refused[0].second);
  EXPECT_EQ("its item is already in the tree", report.refused[1].second);
  // Every refusal is reported together in one error message.
  EXPECT_EQ(std::vector<std::string>{RefusedRestoreMessage(report)}, prompter_.errors);
  ASSERT_EQ(1u, bin.entries().size());
  // The duplicate entry is dropped from the bin while Lost stays, so a later RestoreAll still has
  // it and refuses again.
  EXPECT_EQ("Lost", bin.entries()[0].title);
  ASSERT_TRUE(bin.Close());
  RecycleBin again(*editor_, Bin());
  ASSERT_TRUE(again.Load());
  ASSERT_EQ(1u, again.entries().size());
  prompter_.answers = {platform::Answer::kYes};
  EXPECT_EQ(EditResult::kRefused, again.RestoreAll());
}

// An rm killed after the bin's lists were written and before the tree index
// was: the item is both in the tree and in the bin's lists.
TEST_F(RecycleBinTest, InterruptedDeleteLeavesNoEntryToRestoreTwice) {
  TreeNode* x = Add(nullptr, "X", "kept");
  Add(x, "X child");
  const int32_t x_id = x->item_id;
  ASSERT_EQ(EditResult::kDone, editor_->Save());
  // Writes the bin's lists for X's branch without removing it from the tree, as an interrupted rm
  // would leave.
  ASSERT_TRUE(editor_->RecordBranchInRecycleBin(x));
  Reopen();
  ASSERT_EQ("X(0)X child(1)", Shape());

  RecycleBin bin(*editor_, Bin());
  ASSERT_TRUE(bin.Load());
  // Both listed items are still in the tree, so Load counts them as leftovers and offers no
  // entries.
  EXPECT_EQ(2u, bin.leftovers());
  EXPECT_TRUE(bin.entries().empty());
  // Nothing to restore: never a success that adds nothing.
  prompter_.answers = {platform::Answer::kYes};
  EXPECT_NE(EditResult::kDone, bin.RestoreAll());
  // Close drops the leftovers from the stored lists, which the second Load confirms with 0.
  ASSERT_TRUE(bin.Close());  // the leftovers leave the lists
  Reopen();
  EXPECT_EQ("X(0)X child(1)", Shape());
  RecycleBin healed(*editor_, Bin());
  ASSERT_TRUE(healed.Load());
  EXPECT_EQ(0u, healed.leftovers());
  EXPECT_TRUE(healed.entries().empty());

  // Deleting it for real lists the branch once, however often a delete of
  // it was interrupted before.
  ASSERT_TRUE(editor_->RecordBranchInRecycleBin(tree().FindById(x_id)));
  Delete(tree().FindById(x_id));
  RecycleBin after(*editor_, Bin());
  ASSERT_TRUE(after.Load());
  ASSERT_EQ(2u, after.entries().size());
  prompter_.answers = {platform::Answer::kYes};
  ASSERT_EQ(EditResult::kDone, after.RestoreAll());
  EXPECT_EQ(2u, after.restore_report().restored.size());
  EXPECT_TRUE(after.restore_report().refused.empty());
  // Restored items each go to the top level, so X child is no longer under X.
  EXPECT_EQ("X(0)X child(0)", Shape());
  ExpectClean();
}

// A restore killed right after the dialog closed: the item must be in the
// tree, not gone from both the tree and the bin.
TEST_F(RecycleBinTest, RestoredItemIsInTheTreeBeforeItLeavesTheBin) {
  Delete(Add(nullptr, "X", "kept"));
  RecycleBin bin(*editor_, Bin());
  ASSERT_TRUE(bin.Load());
  prompter_.answers = {platform::Answer::kYes};
  ASSERT_EQ(EditResult::kDone, bin.RestoreAll());
  ASSERT_TRUE(bin.Close());
  {
    // Any write made while tearing down the editor and session is killed, so X can appear in the
    // reopened tree only if Close had already written it.
    platform::ScopedFileFaults killed(platform::FaultMode::kKillFrom, 1);
    editor_.reset();
    session_.Close();
  }
  Open(kId);
  EXPECT_EQ("X(0)", Shape());
  RecycleBin again(*editor_, Bin());
  ASSERT_TRUE(again.Load());
  // The restored item must also be gone from the bin, not listed in both places.
  EXPECT_TRUE(again.entries().empty());
  ExpectClean();
}

}  // namespace
}  // namespace core::database
