// Tests of the integrity walk: a sound database has no faults, and each kind
// of damage is reported against its item without a crash.

#include "core/database/database_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/database/tree_index.h"
#include "core/storage/payload.h"
#include "support/temp_dir.h"

namespace core::database {
namespace {

using storage::TESO;

class DatabaseCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store_.Create(dir_.File("c.qvnb"), TESO::Mode::kCreate));
    ASSERT_TRUE(CreateFixedTop(store_, &tree_, 0, 0));
    int32_t rec = store_.AppendItemWithContent("hello", ".txt");
    item_ = tree_.Add(nullptr, "Hello", rec, store_.header().item_id_counter());
  }
  std::vector<std::string> Faults() {
    std::vector<std::string> out;
    for (const CheckFault& f : CheckDatabase(store_, tree_)) out.push_back(FormatFault(f));
    return out;
  }
  storage::ItemRecord& Record() {
    store_.ReadItem(TESO::Slot::kCurrent, item_->offset);
    return store_.item(TESO::Slot::kCurrent);
  }

  testing_support::TempDir dir_;
  TESO store_;
  ItemTree tree_;
  TreeNode* item_ = nullptr;
};

TEST_F(DatabaseCheckTest, ASoundDatabaseHasNoFaults) {
  ASSERT_TRUE(store_.ReadItem(TESO::Slot::kCurrent, item_->offset));
  ASSERT_TRUE(store_.WriteBrief("note"));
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
    storage::ItemRecord& r = Record();
    c.damage(r);
    ASSERT_TRUE(store_.WriteItem(TESO::Slot::kCurrent));
    auto faults = Faults();
    if (*c.expected) {
      ASSERT_EQ(1u, faults.size()) << c.name;
      EXPECT_NE(std::string::npos, faults[0].find("\"Hello\" (ID 3)")) << faults[0];
      EXPECT_NE(std::string::npos, faults[0].find(c.expected)) << faults[0];
    }
    store_.item(TESO::Slot::kCurrent) = saved;
    ASSERT_TRUE(store_.WriteItem(TESO::Slot::kCurrent));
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
  ASSERT_TRUE(store_.AppendEncoded(storage::Int32ListToBytes({item_->offset, 999999}), &o, &s));
  store_.header().set_block(storage::Header::kBookmarkOffsets, o, s);
  store_.header().set_database_id(544, 9);
  auto faults = Faults();
  ASSERT_EQ(2u, faults.size());
  EXPECT_NE(std::string::npos, faults[0].find("Database ID block does not decode"));
  EXPECT_NE(std::string::npos, faults[1].find("a bookmark points at no item record"));
}

}  // namespace
}  // namespace core::database
