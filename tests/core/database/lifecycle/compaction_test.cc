// Tests of compaction: what survives it (item IDs, content, related items,
// category entries, bookmarks), the dead space it removes, the swap and its
// failures, a compacted copy, cancellation, and the information rows.

#include "core/database/compaction.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "core/database/database_check.h"
#include "core/database/database_info.h"
#include "core/database/history.h"
#include "core/database/item_operations.h"
#include "core/database/lifecycle/lifecycle_fixture.h"

namespace core::database {
namespace {

// Every test below starts from this database: A (brief, two attachments, child A1 with a password)
// and B (related to A and A1, its content rewritten larger). It also has C with child C1, and
// Gone, which is put in the category "Cat" and the bookmarks and then deleted. A history snapshot
// is taken last, and ids_before_ records the title-to-ID pairs to compare with after compaction.
class CompactionTest : public LifecycleTest {
 protected:
  void SetUp() override {
    LifecycleTest::SetUp();
    path_ = dir_.File("d.qvnb");
    s_ = Open("d.qvnb");
    DatabaseSession& s = *s_;
    a_ = AddItem(s, nullptr, "A", "alpha");
    a1_ = AddItem(s, a_, "A1", "alpha one");
    b_ = AddItem(s, nullptr, "B", "beta");
    c_ = AddItem(s, nullptr, "C");
    c1_ = AddItem(s, c_, "C1", "gamma");
    TreeNode* gone = AddItem(s, nullptr, "Gone", "deleted content");
    // Read before the delete so the ID is still at hand afterwards; the damage test gives this
    // already-issued ID to a node that has no record.
    const int32_t gone_id = gone->item_id;
    SetBrief(s, a_, "note on A");
    AddAttachment(s, a_, "a.bin", "attached to A");
    AddAttachment(s, a_, "b.bin", "second attachment");
    // A failed read yields a default record instead of stopping SetUp.
    ItemRecord a1 = s.store().ReadItemRecord(a1_->offset).value_or(ItemRecord());
    ASSERT_TRUE(storage::ApplyItemPassword(s.store(), &a1, "secret", s.password_key()).ok());
    SetRelated(s, b_, {a_, a1_});
    AddCategory(s, "Cat", {a_, gone, c1_});
    SetBookmarks(s, {b_, gone, a1_});
    // Dead space: content replaced by a larger block.
    ItemRecord b = s.store().ReadItemRecord(b_->offset).value_or(ItemRecord());
    // The larger content goes to a new block and leaves B's old block in the file with nothing
    // pointing at it. That is the dead space whose removal the in-place test measures through
    // fragment_size.
    ASSERT_TRUE(s.store().WriteContent(&b, std::string(3000, 'b') + "eta").ok());
    ASSERT_TRUE(s.SaveTree());
    // Deleting goes through the recycle bin as the window does it.
    prompter_.answers.push_back(platform::Answer::kYes);
    TreeEditor editor(s, prompter_);
    ASSERT_EQ(EditResult::kDone, editor.Delete(gone));
    gone_id_ = gone_id;
    // The snapshot creates the history file that the swap test expects compaction to remove.
    ASSERT_TRUE(TakeSnapshot(index_dir_, s.database_id()));
    ids_before_ = Ids();
  }

  ItemTree& tree() { return s_->tree(); }
  Store& store() { return s_->store(); }

  // Keyed by title, so if two nodes share a title only the ID of the last one visited is kept.
  std::map<std::string, int32_t> Ids() {
    std::map<std::string, int32_t> ids;
    tree().ForEach([&](TreeNode* n) {
      ids[n->title] = n->item_id;
      return true;
    });
    return ids;
  }

  // The titles of the items a list of record offsets leads to.
  std::vector<std::string> TitlesAt(const std::vector<int32_t>& offsets) {
    std::vector<std::string> titles;
    for (int32_t o : offsets) {
      TreeNode* n = tree().FindByOffset(o);
      // "?" stands for an offset that leads to no node, so a dangling entry shows up as a mismatch
      // in the comparison.
      titles.push_back(n ? n->title : "?");
    }
    return titles;
  }

  // The bytes of the file that Real size leaves out, counted record by record.
  int64_t UncountedBytes() {
    const Header& h = store().header();
    // The header part: the fixed header plus the Database ID and stored path texts.
    int64_t total = storage::kHeaderSize + h.database_id_size() + h.stored_path_size();
    tree().ForEach([&](TreeNode* n) {
      ItemRecord r;
      r = store().ReadItemRecord(n->offset).value_or(storage::ItemRecord());
      // Per record: the fixed record plus its related-tree and names blocks, none of which appear
      // in the Real size sum of DatabaseInfoTest.
      total += storage::kItemRecordSize + r.related_tree_size() + r.names_size();
      // Category and bin records are skipped, so their list blocks are never read as attachment
      // offsets; for other records each attachment offset adds a fixed attachment record and its
      // data.
      if (!r.is_category() && !r.is_recycle_bin()) {
        for (int32_t at : Int32Block(store(), r.list_offset(), r.list_size())) {
          const auto a = store().ReadAttachmentRecord(at);
          // An attachment record that cannot be read adds only the fixed size.
          total += storage::kAttachmentRecordSize + (a ? a->data_size() : 0);
        }
      }
      return true;
    });
    return total;
  }

  // Shared settings for every compaction here; tests needing salvage or tree_lists_agree change
  // the returned copy.
  CompactOptions Compact() {
    CompactOptions o;
    o.index_dir = index_dir_;
    o.new_database_id = Options().new_database_id;
    o.bin_icon = kTestBinIcon;
    return o;
  }

  std::string path_;
  std::unique_ptr<DatabaseSession> s_;
  TreeNode *a_, *a1_, *b_, *c_, *c1_;
  int32_t gone_id_ = 0;
  std::map<std::string, int32_t> ids_before_;
};

TEST_F(CompactionTest, InPlaceKeepsItemsAndRemapsOffsetLists) {
  const int64_t before = store().FileSize();
  const DatabaseFacts facts_before = GatherDatabaseFacts(store(), tree(), std::nullopt, nullptr);
  // An empty target compacts in place.
  const CompactResult result = CompactDatabase(store(), tree(), "", Compact(), &prompter_);
  ASSERT_TRUE(result.ok()) << result.message;
  // Smaller because at least B's abandoned content block is not carried into the new file.
  EXPECT_LT(result.new_size, before);
  EXPECT_EQ(result.new_size, store().FileSize());
  // Item IDs survive compaction unchanged, unlike record offsets.
  EXPECT_EQ(ids_before_, Ids());
  // An empty list from CheckDatabase means the integrity walk found nothing wrong.
  EXPECT_TRUE(CheckDatabase(store(), tree()).empty());

  // Dead space is gone: what is left is what Real size never counts.
  const DatabaseFacts facts = GatherDatabaseFacts(store(), tree(), std::nullopt, nullptr);
  EXPECT_GT(facts_before.fragment_size, facts.fragment_size);
  // With no dead space left, the fragment is exactly the structural bytes UncountedBytes adds up.
  EXPECT_EQ(UncountedBytes(), facts.fragment_size);

  // Content, brief, password and attachments of every item.
  EXPECT_EQ("alpha", Content(store(), a_->offset));
  EXPECT_EQ(std::string(3000, 'b') + "eta", Content(store(), b_->offset));
  EXPECT_EQ("gamma", Content(store(), c1_->offset));
  EXPECT_EQ((std::vector<std::string>{"attached to A", "second attachment"}),
            Attachments(store(), a_->offset));
  ItemRecord r;
  r = store().ReadItemRecord(a_->offset).value_or(storage::ItemRecord());
  EXPECT_EQ("note on A", store().ReadText(r.brief_offset(), r.brief_size()));
  EXPECT_TRUE(storage::HasItemPassword(store(), a1_->offset));
  r = store().ReadItemRecord(b_->offset).value_or(storage::ItemRecord());
  // Related items are stored as item IDs, so this list is unchanged. Categories and bookmarks
  // store offsets and are checked through TitlesAt against the remapped tree.
  EXPECT_EQ((std::vector<int32_t>{a_->item_id, a1_->item_id}),
            Int32Block(store(), r.related_ids_offset(), r.related_ids_size()));

  // Category entries and bookmarks lead to the same items; the deleted
  // item's entries went with it.
  TreeNode* cat = tree().CategoriesRoot()->children.back().get();
  r = store().ReadItemRecord(cat->offset).value_or(storage::ItemRecord());
  EXPECT_TRUE(r.is_category());
  // Gone's entry between A and C1 is dropped, and the order of the rest is kept.
  EXPECT_EQ((std::vector<std::string>{"A", "C1"}),
            TitlesAt(Int32Block(store(), r.content_offset(), r.content_size())));
  const Header& h = store().header();
  EXPECT_EQ((std::vector<std::string>{"B", "A1"}),
            TitlesAt(Int32Block(store(), h.block_offset(Header::kBookmarkOffsets),
                                h.block_size(Header::kBookmarkOffsets))));
  // The bookmark tree text holds each title followed by CRLF, in the same order as the offset
  // list.
  EXPECT_EQ("B\r\nA1\r\n", store().ReadText(h.block_offset(Header::kBookmarkTree),
                                            h.block_size(Header::kBookmarkTree)));

  // The bin comes out empty, with the empty-bin picture.
  r = store().ReadItemRecord(tree().CategoriesRoot()->FirstChild()->offset).value_or(storage::ItemRecord());
  EXPECT_TRUE(r.is_recycle_bin());
  // Zero content and list offsets mean the bin holds nothing after compaction.
  EXPECT_EQ(0, r.content_offset());
  EXPECT_EQ(0, r.list_offset());
  EXPECT_EQ(kTestBinIcon, r.icon_index());
}

TEST_F(CompactionTest, SwapKeepsTheOriginalAsBakAndReplacesTheIndexFiles) {
  const std::string original = FileBytes(path_);
  const std::string id = s_->database_id();
  ASSERT_TRUE(platform::FileExists(HistoryFilePath(index_dir_, id)));
  // This Yes answers the confirmation question checked below.
  prompter_.answers.push_back(platform::Answer::kYes);
  ASSERT_TRUE(OptimizeForSize(*s_, prompter_).ok());
  EXPECT_EQ("Optimize current database, are you sure?", prompter_.questions.back());
  EXPECT_EQ(std::string(kOperationCompleted) + OriginalKeptMessage(path_),
            prompter_.informed.back());
  // The original survives byte for byte under ".bak", and no "~" temporary is left behind.
  EXPECT_EQ(original, FileBytes(path_ + ".bak"));
  EXPECT_FALSE(platform::FileExists(path_ + "~"));
  // The history held the old offsets; the index files were written afresh.
  EXPECT_FALSE(platform::FileExists(HistoryFilePath(index_dir_, id)));
  ASSERT_TRUE(platform::FileExists(IndexFile(id, ".idxa")));
  const std::string shape = Shape(tree());
  s_->Close();

  // The next open loads the new offsets and deletes the ".bak".
  auto again = Open("d.qvnb");
  EXPECT_EQ(shape, Shape(again->tree()));
  EXPECT_EQ("alpha one", Content(again->store(), again->tree().FindById(a1_->item_id)->offset));
  EXPECT_TRUE(CheckDatabase(again->store(), again->tree()).empty());
  EXPECT_FALSE(platform::FileExists(path_ + ".bak"));
}

TEST_F(CompactionTest, CompactedCopyHasItsOwnIdentityAndLeavesTheSourceAlone) {
  ASSERT_TRUE(s_->SaveTree());
  const std::string source = FileBytes(path_);
  const std::string index = FileBytes(IndexFile(s_->database_id(), ".idxa"));
  const std::string shape = Shape(tree());
  const std::string target = dir_.File("copy.qvnb");
  // The target already exists with other bytes, and compaction must overwrite it.
  ASSERT_TRUE(platform::ReplaceFileAtomically(target, "an older file"));

  // A non-empty target writes a copy; the source file, its index file and the in-memory tree are
  // then compared with what was saved before.
  ASSERT_TRUE(CompactDatabase(store(), tree(), target, Compact(), nullptr).ok());
  EXPECT_EQ(source, FileBytes(path_));
  EXPECT_EQ(index, FileBytes(IndexFile(s_->database_id(), ".idxa")));
  EXPECT_EQ(shape, Shape(tree()));
  EXPECT_FALSE(platform::FileExists(target + "~"));

  Store copy(target, Store::Mode::kOpen);
  const std::string copy_id = copy.ReadDatabaseID();
  // 36 characters is the text form of a GUID with its four hyphens, and the copy's is not the
  // source's.
  EXPECT_EQ(36u, copy_id.size());
  EXPECT_NE(s_->database_id(), copy_id);
  // The copy records its own path, not the source's.
  EXPECT_EQ(target, copy.ReadText(copy.header().stored_path_offset(),
                                  copy.header().stored_path_size()));
  ItemTree loaded;
  // The tree is loaded under the copy's own ID and comes out with the same shape as the source.
  ASSERT_TRUE(LoadTree(copy, &loaded, index_dir_, copy_id, nullptr));
  EXPECT_EQ(shape, Shape(loaded));
  EXPECT_TRUE(CheckDatabase(copy, loaded).empty());
}

TEST_F(CompactionTest, CancelledCompactionChangesNothing) {
  ASSERT_TRUE(s_->SaveTree());
  const std::string bytes = FileBytes(path_);
  const int32_t a_offset = a_->offset;
  // With cancellation the result is kCancelled and nothing moves: same bytes, no "~" or ".bak",
  // and the node's offset is not remapped.
  CancellingPrompter cancelling(3);
  const CompactResult result = CompactDatabase(store(), tree(), "", Compact(), &cancelling);
  EXPECT_EQ(CompactStatus::kCancelled, result.status);
  EXPECT_EQ(bytes, FileBytes(path_));
  EXPECT_FALSE(platform::FileExists(path_ + "~"));
  EXPECT_FALSE(platform::FileExists(path_ + ".bak"));
  EXPECT_EQ(a_offset, a_->offset);
  EXPECT_EQ("alpha", Content(store(), a_->offset));
}

TEST_F(CompactionTest, FailedSwapSaysTheDatabaseIsUnchanged) {
  ASSERT_TRUE(s_->SaveTree());
  const std::string bytes = FileBytes(path_);
  // A folder where the ".bak" must go: the original cannot get its second name.
  ASSERT_EQ(0, ::mkdir((path_ + ".bak").c_str(), 0700));
  ASSERT_TRUE(platform::ReplaceFileAtomically(path_ + ".bak/keep", "x"));
  prompter_.answers.push_back(platform::Answer::kYes);
  const CompactResult result = OptimizeForSize(*s_, prompter_);
  // The swap failure is reported through the prompter's errors, and the message names the path
  // left unchanged.
  EXPECT_EQ(CompactStatus::kSwapFailed, result.status);
  ASSERT_FALSE(prompter_.errors.empty());
  EXPECT_NE(std::string::npos, prompter_.errors.back().find("Operation failure"));
  EXPECT_NE(std::string::npos, prompter_.errors.back().find("unchanged: '" + path_ + "'"));
  EXPECT_EQ(bytes, FileBytes(path_));
  EXPECT_FALSE(platform::FileExists(path_ + "~"));
  // The database stays open and usable.
  EXPECT_TRUE(platform::FileExists(IndexFile(s_->database_id(), ".idxa")));
  EXPECT_EQ("alpha", Content(store(), a_->offset));
}

TEST_F(CompactionTest, DamageIsRefusedUnlessSalvagedAndSalvageSaysWhatItLeftOut) {
  // A node whose record is not in the file (its item ID was handed out),
  // and an item whose content block no longer decodes.
  TreeNode* lost = tree().Add(nullptr, "Lost", 0x7ffffff0, gone_id_);
  TreeNode* broken = AddItem(*s_, nullptr, "Broken", "some text that will be damaged");
  {
    ItemRecord r;
    ASSERT_TRUE(store().ReadItemRecord(broken->offset).has_value());
    r = store().ReadItemRecord(broken->offset).value_or(storage::ItemRecord());
    std::string block;
    ASSERT_TRUE(store().ReadBlock(r.content_offset(), r.content_size(), false, &block));
    // The flipped byte makes the stored checksum disagree with the content, so the block no longer
    // decodes.
    block[block.size() - 2] ^= 0x5a;  // inside the Adler-32 trailer
    ASSERT_TRUE(store().WriteBlock(r.content_offset(), &block, false));
  }
  // The header is synced before the bytes are taken, so the comparison below sees only what
  // compaction itself might write.
  ASSERT_TRUE(store().SyncHeader());
  const std::string bytes = FileBytes(path_);
  // Without salvage the damage is refused before anything is written, and the message names the
  // lost node.
  const CompactResult refused = CompactDatabase(store(), tree(), "", Compact(), nullptr);
  EXPECT_EQ(CompactStatus::kDamaged, refused.status);
  EXPECT_NE(std::string::npos, refused.message.find("Lost")) << refused.message;
  EXPECT_EQ(bytes, FileBytes(path_));
  EXPECT_FALSE(platform::FileExists(path_ + "~"));

  CompactOptions salvage = Compact();
  salvage.salvage = true;
  // With salvage the run succeeds, and left_out names each item it could not carry over: Lost
  // first, Broken second.
  const CompactResult result = CompactDatabase(store(), tree(), "", salvage, nullptr);
  ASSERT_TRUE(result.ok()) << result.message;
  ASSERT_EQ(2u, result.left_out.size());
  EXPECT_NE(std::string::npos, result.left_out[0].find("'Lost'"));
  EXPECT_NE(std::string::npos, result.left_out[1].find("'Broken'"));
  ItemRecord r;
  // Lost now has a real record at lost->offset, keeping its item ID with empty content.
  ASSERT_TRUE(store().ReadItemRecord(lost->offset).has_value());
  r = store().ReadItemRecord(lost->offset).value_or(storage::ItemRecord());
  EXPECT_EQ(gone_id_, r.item_id());
  EXPECT_EQ(0, r.content_size());
  EXPECT_EQ("alpha", Content(store(), a_->offset));
  EXPECT_TRUE(CheckDatabase(store(), tree()).empty());
}

TEST_F(CompactionTest, TreeListsOfDifferentLengthsAreRefused) {
  CompactOptions o = Compact();
  // This flag alone is enough for kDamaged, and the file stays untouched.
  o.tree_lists_agree = false;
  const std::string bytes = FileBytes(path_);
  EXPECT_EQ(CompactStatus::kDamaged, CompactDatabase(store(), tree(), "", o, nullptr).status);
  EXPECT_EQ(bytes, FileBytes(path_));
}

TEST_F(CompactionTest, NewFilesKeepThePermissionsOfThePrivateDatabase) {
  // Owner-only permissions must carry over to both the copy and the in-place result, and the
  // ".bak" must keep them too.
  ASSERT_EQ(0, ::chmod(path_.c_str(), 0600));
  const std::string copy = dir_.File("copy.qvnb");
  ASSERT_TRUE(CompactDatabase(store(), tree(), copy, Compact(), nullptr).ok());
  ASSERT_TRUE(CompactDatabase(store(), tree(), "", Compact(), nullptr).ok());
  // After the in-place run path_ is the compacted file and ".bak" is the original.
  for (const std::string& file : {path_, copy, path_ + ".bak"}) {
    struct stat st;
    ASSERT_EQ(0, ::stat(file.c_str(), &st)) << file;
    EXPECT_EQ(0600u, st.st_mode & 0777) << file;
  }
}

TEST_F(CompactionTest, EmptyTreeBeepsAndWritesNothing) {
  // A tree with no nodes gives kEmptyTree before any temporary file is made.
  ItemTree empty;
  EXPECT_EQ(CompactStatus::kEmptyTree,
            CompactDatabase(store(), empty, "", Compact(), nullptr).status);
  EXPECT_FALSE(platform::FileExists(path_ + "~"));
}

}  // namespace
}  // namespace core::database
