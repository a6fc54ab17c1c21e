// Tests of the integrity walk: a sound database has no faults, and each kind
// of damage is reported against its item without a crash.

#include "core/database/database_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "core/database/database_session.h"
#include "core/database/tree_index.h"
#include "core/storage/payload.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace core::database {
namespace {

using storage::Store;

class DatabaseCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store_.Create(dir_.File("c.qvnb"), Store::Mode::kCreate).ok());
    ASSERT_TRUE(CreateFixedTop(store_, &tree_, 0, 0).ok());
    int32_t rec = AddItem("hello");
    item_ = tree_.Add(nullptr, "Hello", rec, store_.header().item_id_counter());
  }
  int32_t AddItem(std::string_view content) {
    storage::ItemRecord r;
    EXPECT_TRUE(store_.AppendItemWithContent(content, ".txt", &r).ok());
    return r.own_offset();
  }
  std::vector<std::string> Faults() {
    std::vector<std::string> out;
    for (const CheckFault& f : CheckDatabase(store_, tree_)) out.push_back(FormatFault(f));
    return out;
  }
  // The record of the item "Hello".
  storage::ItemRecord Record() {
    return store_.ReadItemRecord(item_->offset).value_or(storage::ItemRecord());
  }
  // Appends an item and lists it in the recycle bin only, as deleting does.
  int32_t DeletedItem(const std::string& content) {
    const int32_t rec = AddItem(content);
    ListInBin(rec);
    return rec;
  }
  // Makes the bin's lists name one entry, "Gone" at offset.
  void ListInBin(int32_t offset) {
    TreeNode* bin = tree_.CategoriesRoot()->FirstChild();
    storage::ItemRecord r = store_.ReadItemRecord(bin->offset).value_or(storage::ItemRecord());
    int32_t o, s;
    EXPECT_TRUE(store_.AppendEncoded(storage::Int32ListToBytes({offset}), &o, &s).ok());
    r.set_content(o, s);
    EXPECT_TRUE(store_.AppendEncoded("Gone\r\n", &o, &s).ok());
    r.set_list(o, s);
    EXPECT_TRUE(store_.WriteItem(&r).ok());
  }
  int32_t ContentOffset(int32_t rec) {
    storage::ItemRecord r;
    r = store_.ReadItemRecord(rec).value_or(storage::ItemRecord());
    return r.content_offset();
  }

  testing_support::TempDir dir_;
  Store store_;
  ItemTree tree_;
  TreeNode* item_ = nullptr;
};

TEST_F(DatabaseCheckTest, ASoundDatabaseHasNoFaults) {
  storage::ItemRecord r = Record();
  ASSERT_TRUE(store_.WriteBrief(&r, "note").ok());
  EXPECT_EQ(std::vector<std::string>{}, Faults());
}

TEST_F(DatabaseCheckTest, EachDamageIsReportedAgainstItsItem) {
  struct Case {
    const char* name;
    std::function<void(storage::ItemRecord&)> damage;
    const char* expected;
  } cases[] = {
      {"content outside the file", [](storage::ItemRecord& r) { r.set_content(1 << 30, 10); },
       "content block lies outside the file"},
      {"content not a block", [](storage::ItemRecord& r) { r.set_content(544, 20); },
       "content block does not decode"},
      {"wrong item ID", [](storage::ItemRecord& r) { r.set_item_id(1); }, "record holds item ID 1"},
      {"attachments counted but not listed",
       [](storage::ItemRecord& r) { r.set_attachment_count(2); }, ""},
  };
  for (const Case& c : cases) {
    storage::ItemRecord saved = Record();
    storage::ItemRecord r = Record();
    c.damage(r);
    ASSERT_TRUE(store_.WriteItem(&r).ok());
    auto faults = Faults();
    if (*c.expected) {
      ASSERT_EQ(1u, faults.size()) << c.name;
      EXPECT_NE(std::string::npos, faults[0].find("\"Hello\" (ID 3)")) << faults[0];
      EXPECT_NE(std::string::npos, faults[0].find(c.expected)) << faults[0];
    }
    ASSERT_TRUE(store_.WriteItem(&saved).ok());
  }
}

TEST_F(DatabaseCheckTest, ANodeWhoseRecordIsGoneIsReported) {
  item_->offset = 1 << 29;
  auto faults = Faults();
  ASSERT_EQ(1u, faults.size());
  EXPECT_NE(std::string::npos, faults[0].find("record lies outside the file"));
}

TEST_F(DatabaseCheckTest, HeaderFaultsAndDanglingBookmarks) {
  int32_t o, s;
  ASSERT_TRUE(
      store_.AppendEncoded(storage::Int32ListToBytes({item_->offset, 999999}), &o, &s).ok());
  store_.header().set_block(storage::Header::kBookmarkOffsets, o, s);
  store_.header().set_database_id(544, 9);
  auto faults = Faults();
  ASSERT_EQ(2u, faults.size());
  EXPECT_NE(std::string::npos, faults[0].find("Database ID block does not decode"));
  EXPECT_NE(std::string::npos, faults[1].find("a bookmark points at no item record"));
}

// A free table entry over an item's content passed the check, and the next
// write put another block there. Deleted items in the bin are data in use
// too: they can be restored.
TEST_F(DatabaseCheckTest, ReportsFreeEntryOverLiveData) {
  const int32_t deleted = DeletedItem(std::string(3000, 'd'));
  // Dead space: a brief replaced by a larger one leaves its old block behind.
  storage::ItemRecord r = Record();
  ASSERT_TRUE(store_.WriteBrief(&r, "short").ok());
  const int32_t dead = r.brief_offset();
  const int32_t dead_size = r.brief_size();
  std::string long_brief;
  for (int i = 0; i < 500; ++i) long_brief += std::to_string(i * 7919) + " ";
  ASSERT_TRUE(store_.WriteBrief(&r, long_brief).ok());
  storage::Header& h = store_.header();
  h.set_free(0, ContentOffset(item_->offset), 10);
  h.set_free(1, ContentOffset(deleted) + 4, 8);
  h.set_free(2, dead, dead_size);  // really free
  h.set_free(3, 100, 50);          // inside the header
  h.set_free(4, static_cast<int32_t>(store_.FileSize()) - 4, 100);
  const auto faults = Faults();
  ASSERT_EQ(4u, faults.size()) << ::testing::PrintToString(faults);
  EXPECT_NE(std::string::npos, faults[0].find("free table entry 0")) << faults[0];
  EXPECT_NE(std::string::npos, faults[0].find("overlaps data the database uses"));
  EXPECT_NE(std::string::npos, faults[1].find("free table entry 1"));
  EXPECT_NE(std::string::npos, faults[2].find("free table entry 3"));
  EXPECT_NE(std::string::npos, faults[3].find("entry 4 (offset")) << faults[3];
  EXPECT_NE(std::string::npos, faults[3].find("lies outside the file"));

  // The validator built from the same walk lets the store use only the
  // dead entry.
  store_.set_free_area_validator(FreeAreaValidator(store_, tree_));
  int32_t at = 0;
  ASSERT_TRUE(store_.Allocate(dead_size, &at).ok());
  EXPECT_EQ(dead, at);
  ASSERT_TRUE(store_.Allocate(8, &at).ok());
  EXPECT_EQ(store_.FileSize(), at);
  const ReferencedAreas areas = FindReferencedAreas(store_, tree_);
  EXPECT_FALSE(areas.IsFree(ContentOffset(deleted), 1));
  EXPECT_TRUE(areas.IsFree(dead, dead_size));
  EXPECT_FALSE(areas.IsFree(areas.file_size() - 1, 2));
}

// A length prefix one byte off used to decode (inflating stopped at the
// declared length), so the check passed a block that loses data.
TEST_F(DatabaseCheckTest, LengthPrefixOffByOneIsReported) {
  const int32_t content = ContentOffset(item_->offset);
  std::string raw;
  ASSERT_TRUE(store_.ReadBlock(content, Record().content_size(), false, &raw));
  raw[0] = static_cast<char>(raw[0] - 1);
  ASSERT_TRUE(store_.WriteBlock(content, &raw, false).ok());
  const auto faults = Faults();
  ASSERT_EQ(1u, faults.size());
  EXPECT_NE(std::string::npos, faults[0].find("content block does not decode")) << faults[0];
}

// A deleted item whose blocks are damaged cannot be restored: the check
// walks the records the bin lists and reports them as the bin's.
TEST_F(DatabaseCheckTest, DamagedItemsInTheRecycleBinAreReported) {
  const int32_t deleted = DeletedItem("bye");
  storage::ItemRecord r;
  ASSERT_TRUE(store_.ReadItemRecord(deleted).has_value());
  r = store_.ReadItemRecord(deleted).value_or(storage::ItemRecord());
  r.set_content(544, 20);
  ASSERT_TRUE(store_.WriteItem(&r).ok());
  const auto faults = Faults();
  ASSERT_EQ(1u, faults.size());
  EXPECT_EQ("\"Gone\" (ID 4): in the recycle bin: content block does not decode (offset 544)",
            faults[0]);
  // An entry that names no record at all is one fault, not its "blocks".
  ListInBin(ContentOffset(item_->offset));
  const auto not_a_record = Faults();
  ASSERT_EQ(1u, not_a_record.size()) << ::testing::PrintToString(not_a_record);
  EXPECT_EQ("database: in the recycle bin: \"Gone\" has no item record (offset " +
                std::to_string(ContentOffset(item_->offset)) + ")",
            not_a_record[0]);
}

// 200,000 tree lines naming one record made the check decode its blocks
// 200,000 times (78 s) and report each node after the first.
TEST_F(DatabaseCheckTest, ManyNodesNamingOneRecordCheckedOnce) {
  storage::ItemRecord r = Record();
  r.set_brief(544, 20);  // damaged: reported once
  ASSERT_TRUE(store_.WriteItem(&r).ok());
  for (int i = 0; i < 200'000; ++i) tree_.Add(nullptr, "Same", item_->offset, item_->item_id);
  const auto start = std::chrono::steady_clock::now();
  const auto faults = Faults();
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(2u, faults.size()) << ::testing::PrintToString(faults);
  EXPECT_EQ("\"Hello\" (ID 3): brief block does not decode (offset 544)", faults[0]);
  EXPECT_EQ("\"Hello\" (ID 3): record is named by 200001 tree nodes", faults[1]);
  EXPECT_LT(took, std::chrono::seconds(5));
}

// Lists of different lengths load (a short list repeats its last value),
// so some nodes name records that are not theirs; the check says so.
TEST(DatabaseCheckSessionTest, ReportsTreeListsThatDisagree) {
  testing_support::TempDir dir;
  const std::string path = dir.File("lists.qvnb");
  {
    Store store;
    ASSERT_TRUE(store.Create(path, Store::Mode::kCreate).ok());
    ItemTree tree;
    ASSERT_TRUE(CreateFixedTop(store, &tree, 0, 0).ok());
    storage::ItemRecord a, b;
    ASSERT_TRUE(store.AppendItemWithContent("a", ".txt", &a).ok());
    ASSERT_TRUE(store.AppendItemWithContent("b", ".txt", &b).ok());
    tree.Add(nullptr, "A", a.own_offset(), 3);
    tree.Add(nullptr, "B", b.own_offset(), 4);
    TreeLists lists = BuildTreeLists(tree);
    lists.ids.resize(lists.ids.size() - 4);  // one ID short
    ASSERT_TRUE(store.WriteTreeBlocks(lists.offsets, &lists.text, &lists.ids).ok());
  }
  SessionOptions options;
  options.index_dir = dir.path() + "index/";
  options.read_only = true;
  testing_support::ScriptedPrompter prompter;
  DatabaseSession session;
  ASSERT_EQ(OpenStatus::kOpened, session.Open(path, options, prompter));
  const auto faults = CheckDatabase(session);
  ASSERT_FALSE(faults.empty());
  EXPECT_EQ(-1, faults[0].item_id);
  EXPECT_NE(std::string::npos, faults[0].message.find("tree index lists disagree")) << faults[0].message;
}

}  // namespace
}  // namespace core::database
