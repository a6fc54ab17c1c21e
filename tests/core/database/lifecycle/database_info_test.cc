// Tests of the database information rows: sizes, counts and the item rows.

#include "core/database/database_info.h"

#include <gtest/gtest.h>

#include "core/database/lifecycle/lifecycle_fixture.h"

namespace core::database {
namespace {

class DatabaseInfoTest : public LifecycleTest {};

TEST_F(DatabaseInfoTest, DatabaseRowsCountTheTree) {
  auto s = Open("d.qvnb");
  TreeNode* a = AddItem(*s, nullptr, "A", "alpha");
  TreeNode* link = AddItem(*s, a, "Link", "/nowhere");
  // Link becomes a link item with icon 33, counted below as a link item and as a custom icon.
  Change(*s, link, [](ItemRecord& r) {
    r.set_link(true);
    r.set_icon_index(33);
  });
  AddCategory(*s, "Cat", {a});
  SetBookmarks(*s, {a, link});
  SetBrief(*s, a, "brief");

  const DatabaseFacts f = GatherDatabaseFacts(s->store(), s->tree(), std::nullopt, &prompter_);
  // Real size: the counted blocks of every record and of the header.
  int64_t real = 0;
  s->tree().ForEach([&](TreeNode* n) {
    ItemRecord r;
    r = s->store().ReadItemRecord(n->offset).value_or(storage::ItemRecord());
    real += r.brief_size() + r.related_ids_size() + r.password_size() + r.list_size() +
            r.content_size();
    return true;
  });
  const Header& h = s->store().header();
  for (Header::Block b : {Header::kTreeOffsets, Header::kTreeText, Header::kTreeIds,
                          Header::kBookmarkTree, Header::kBookmarkOffsets}) {
    real += h.block_size(b);
  }
  real += h.password_size();
  EXPECT_EQ(real, f.real_size);
  // The fragment size is whatever part of the file Real size does not count.
  EXPECT_EQ(s->store().FileSize() - real, f.fragment_size);
  EXPECT_EQ(5, f.all_items);
  EXPECT_EQ(2, f.custom_categories);  // the bin and "Cat"
  EXPECT_EQ(2, f.info_items);
  EXPECT_EQ(1, f.link_items);
  EXPECT_EQ(2, f.bookmarks.value_or(-1));
  EXPECT_EQ(3, f.custom_icons);  // the fixed top's two pictures and the link's
  // Progress ended at 5, the same as all_items here.
  EXPECT_EQ(5, prompter_.last_progress);

  // Rows are checked by index: 2 the Database ID, 6 the password state with its action, 9 the file
  // size, 12 the fragment label, and 18 the bookmark count with Clear.
  const auto rows = DatabaseInfoRows(f);
  ASSERT_EQ(20u, rows.size());
  EXPECT_EQ("Action (Double click)", rows[0].action);
  EXPECT_EQ(s->database_id(), rows[2].value);
  EXPECT_EQ("Password is not set", rows[6].value);
  EXPECT_EQ(kActionSetPassword, rows[6].action);
  EXPECT_EQ(std::to_string(s->store().FileSize()) + " (Bytes)", rows[9].value);
  EXPECT_EQ("Storage fragment size", rows[12].item);
  EXPECT_EQ(kActionClear, rows[18].action);
  EXPECT_EQ("2", rows[18].value);

  // "Clear" asks first and removes the bookmark list.
  prompter_.answers = {platform::Answer::kNo, platform::Answer::kYes};
  EXPECT_FALSE(ClearBookmarks(s->store(), prompter_));
  EXPECT_TRUE(ClearBookmarks(s->store(), prompter_));
  const auto cleared = GatherDatabaseFacts(s->store(), s->tree(), std::nullopt, nullptr);
  // Once cleared, bookmarks has no value rather than zero, and row 18 shows nothing.
  EXPECT_FALSE(cleared.bookmarks.has_value());
  EXPECT_EQ("", DatabaseInfoRows(cleared)[18].value);
}

TEST_F(DatabaseInfoTest, ItemRowsOfLinksAndProtectedItems) {
  auto s = Open("d.qvnb");
  const std::string file = dir_.File("target.txt");
  ASSERT_TRUE(platform::ReplaceFileAtomically(file, "12345"));
  // Each case makes a link item whose content is a path. Row 5 shows the target file's byte count,
  // so "12345" gives 5 and a missing file 0. Row 11 shows the path with the Open action, and the
  // 300-character case gets neither.
  struct Case {
    std::string content;
    bool link;
    std::string size;
    std::string shortcut;
    std::string action;
  } cases[] = {
      {file, true, "5", file, kActionOpen},
      {dir_.File("missing.txt"), true, "0", dir_.File("missing.txt"), kActionOpen},
      {std::string(300, 'x'), true, "0", "", ""},  // too long to be shown
  };
  for (const Case& c : cases) {
    TreeNode* n = AddItem(*s, nullptr, "Item", c.content);
    Change(*s, n, [&](ItemRecord& r) { r.set_link(c.link); });
    ItemFacts f;
    ASSERT_TRUE(GatherItemFacts(s->store(), *n, &f));
    const auto rows = ItemInfoRows(f);
    // Every item yields 13 rows, and row 2 gives its kind.
    ASSERT_EQ(13u, rows.size());
    EXPECT_EQ("Info Items", rows[2].value);
    EXPECT_EQ(c.size, rows[5].value) << c.content;
    EXPECT_EQ(c.shortcut, rows[11].value);
    EXPECT_EQ(c.action, rows[11].action);
  }

  TreeNode* plain = AddItem(*s, nullptr, "Plain", "some text");
  ItemRecord record = s->store().ReadItemRecord(plain->offset).value_or(ItemRecord());
  // The password is set on the record directly and the facts gathered afresh. Row 8 reports it,
  // row 4 shows the item ID, and a non-link item has no row 11 action.
  ASSERT_TRUE(storage::ApplyItemPassword(s->store(), &record, "pw", s->password_key()).ok());
  ItemFacts f;
  ASSERT_TRUE(GatherItemFacts(s->store(), *plain, &f));
  auto rows = ItemInfoRows(f);
  EXPECT_EQ("Has set a password", rows[8].value);
  EXPECT_EQ(std::to_string(plain->item_id), rows[4].value);
  EXPECT_EQ("", rows[11].action);
  // The bin, first child of the categories root, reports "Custom Categories".
  ASSERT_TRUE(GatherItemFacts(s->store(), *s->tree().CategoriesRoot()->FirstChild(), &f));
  EXPECT_EQ("Custom Categories", ItemInfoRows(f)[2].value);
}

}  // namespace
}  // namespace core::database
