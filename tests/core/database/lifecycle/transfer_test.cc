// Tests of importing another database and exporting a branch as a database.

#include "core/database/transfer.h"

#include <gtest/gtest.h>

#include <set>

#include "core/database/database_check.h"
#include "core/database/lifecycle/lifecycle_fixture.h"

namespace core::database {
namespace {

// Adds MakeSource to the lifecycle fixture. It writes a small closed database into the fixture's
// folder, so each import test can name it by file through dir_.File.
class TransferTest : public LifecycleTest {
 protected:
  // A source database: A (content, brief, attachment, related to B) with a
  // child A1, B, and a custom category listing A.
  void MakeSource(const std::string& name) {
    auto s = Open(name);
    TreeNode* a = AddItem(*s, nullptr, "A", "alpha");
    AddItem(*s, a, "A1", "alpha one");
    TreeNode* b = AddItem(*s, nullptr, "B", "beta");
    SetBrief(*s, a, "note");
    AddAttachment(*s, a, "a.bin", "attached");
    SetRelated(*s, a, {b});
    AddCategory(*s, "Cat", {a});
    // Closing releases the source, so the import below can open it. The open target itself counts
    // as held and is refused.
    s->Close();
  }
};

TEST_F(TransferTest, ImportedItemsGetNewIdsBelowANodeNamedAfterTheFile) {
  MakeSource("Source File.qvnb");
  auto target = Open("target.qvnb");
  AddItem(*target, nullptr, "Mine", "mine");
  // The id counter is taken before the import. Every imported node must get an id above it, which
  // shows that the source's ids were given out again rather than kept.
  const int32_t counter = target->store().header().item_id_counter();
  TreeNode* added = nullptr;
  ASSERT_EQ(ImportStatus::kImported,
            ImportDatabaseFile(*target, dir_.File("Source File.qvnb"), prompter_, &added));
  ASSERT_NE(nullptr, added);
  EXPECT_EQ("Source File", added->title);
  // The node named after the file is appended as the last top-level node of the target.
  EXPECT_EQ(target->tree().top().back().get(), added);
  // The categories branch stays behind; the shape comes one level deeper.
  std::string shape;
  // Levels are absolute, so the source's top items sit one level below the added node. The
  // source's own categories root and its "Cat" do not appear.
  target->tree().ForEachIn(added, [&](TreeNode* n) {
    shape += std::string(static_cast<size_t>(n->Level()), '.') + n->title + " ";
    return true;
  });
  EXPECT_EQ("Source File .A ..A1 .B ", shape);

  std::set<int32_t> ids;
  target->tree().ForEachIn(added, [&](TreeNode* n) {
    EXPECT_GT(n->item_id, counter) << n->title;
    ids.insert(n->item_id);
    return true;
  });
  // Four distinct ids are expected: the added node, A, A1 and B. No two imported nodes share one.
  EXPECT_EQ(4u, ids.size());
  Store& t = target->store();
  TreeNode* a = added->FirstChild();
  EXPECT_EQ("alpha", Content(t, a->offset));
  EXPECT_EQ("alpha one", Content(t, a->FirstChild()->offset));
  // The attachment is copied along with A's content.
  EXPECT_EQ((std::vector<std::string>{"attached"}), Attachments(t, a->offset));
  ItemRecord r;
  r = t.ReadItemRecord(a->offset).value_or(storage::ItemRecord());
  EXPECT_EQ(a->item_id, r.item_id());
  // A's related link to B is not carried over: the copied record lists no related ids.
  EXPECT_EQ(0, r.related_ids_size());
  EXPECT_EQ("note", t.ReadText(r.brief_offset(), r.brief_size()));
  // The import saves the target's tree while the database stays open, and the checker then finds
  // no faults in the target.
  EXPECT_TRUE(target->tree_saved_while_open());
  EXPECT_TRUE(CheckDatabase(t, target->tree()).empty());
}

TEST_F(TransferTest, ImportingAnEmptyDatabaseAddsAnEmptyNode) {
  // Opening and closing at once leaves a database file with nothing but its fixed top.
  Open("empty.qvnb")->Close();
  auto target = Open("target.qvnb");
  TreeNode* added = nullptr;
  ASSERT_EQ(ImportStatus::kImported,
            ImportDatabaseFile(*target, dir_.File("empty.qvnb"), prompter_, &added));
  // The title is the file name without its extension, and the node has no children because the
  // source had no user items.
  EXPECT_EQ("empty", added->title);
  EXPECT_FALSE(added->HasChildren());
}

TEST_F(TransferTest, RefusedSourcesImportNothing) {
  {
    // The block ends the locked session before the target opens, so only the password stands in
    // the way of the import.
    auto locked = Open("locked.qvnb");
    AddItem(*locked, nullptr, "A", "alpha");
    ASSERT_TRUE(storage::ApplyDatabasePassword(locked->store(), "pw", locked->password_key()));
  }
  auto target = Open("target.qvnb");
  const std::string shape = Shape(target->tree());
  // Three wrong answers are queued. The import ends as refused and reports kPasswordIncorrect as
  // its last error.
  prompter_.passwords = {"wrong", "wrong", "wrong"};
  EXPECT_EQ(ImportStatus::kRefused,
            ImportDatabaseFile(*target, dir_.File("locked.qvnb"), prompter_));
  EXPECT_EQ(storage::kPasswordIncorrect, prompter_.errors.back());
  // A file that does not exist gives kMissing, which is kept apart from a refusal.
  EXPECT_EQ(ImportStatus::kMissing,
            ImportDatabaseFile(*target, dir_.File("missing.qvnb"), prompter_));
  // The open database itself is held, so it cannot be imported into itself.
  EXPECT_EQ(ImportStatus::kRefused, ImportDatabaseFile(*target, target->path(), prompter_));
  // None of the three failed imports changed the target's tree.
  EXPECT_EQ(shape, Shape(target->tree()));

  // A cancelled import leaves the tree as it was.
  MakeSource("source.qvnb");
  CancellingPrompter cancelling(1);
  // This form works on the store and tree directly and reports success as a bool. The cancelling
  // prompter makes it return false with the tree unchanged.
  EXPECT_FALSE(ImportDatabase(target->store(), target->tree(), dir_.File("source.qvnb"),
                              index_dir_, &cancelling));
  EXPECT_EQ(shape, Shape(target->tree()));
}

TEST_F(TransferTest, ExportedBranchIsADatabaseOfItsOwn) {
  auto s = Open("d.qvnb");
  TreeNode* root = AddItem(*s, nullptr, "Root", "root text");
  TreeNode* one = AddItem(*s, root, "One", "first");
  AddItem(*s, one, "One.1", "deep");
  AddItem(*s, root, "Two", "second");
  AddAttachment(*s, one, "one.bin", "one's file");
  // This item lies outside the exported branch and must not reach the new file.
  AddItem(*s, nullptr, "Outside", "not exported");
  const std::string path = dir_.File("branch.qvnb");

  ASSERT_EQ(ExportStatus::kExported,
            ExportBranchAsDatabase(s->store(), *root, path, kTestCategoriesIcon, kTestBinIcon,
                                   &prompter_));
  // After a successful export, no file named like the target with a trailing tilde is left beside
  // it.
  EXPECT_FALSE(platform::FileExists(path + "~"));
  Store out(path, Store::Mode::kOpen);
  // The exported file has no database id and no stored path, so it is tied to no earlier location.
  EXPECT_EQ("", out.ReadDatabaseID());
  EXPECT_EQ(-1, out.header().stored_path_offset());
  ItemTree tree;
  // An empty id is passed because the new file has none.
  ASSERT_TRUE(LoadTree(out, &tree, index_dir_, "", nullptr));
  std::string shape;
  tree.ForEach([&](TreeNode* n) {
    shape += std::string(static_cast<size_t>(n->Level()), '.') + n->title + " ";
    return true;
  });
  // The export gives the file its own categories root with a recycle bin under it. Root becomes
  // the second top-level node, with its branch kept.
  EXPECT_EQ("Custom Categories .Recycle Bin Root .One ..One.1 .Two ", shape);
  // Index 0 is the new categories root, so index 1 is Root.
  const TreeNode* out_one = tree.top()[1]->FirstChild();
  EXPECT_EQ("first", Content(out, out_one->offset));
  EXPECT_EQ((std::vector<std::string>{"one's file"}), Attachments(out, out_one->offset));
  EXPECT_TRUE(CheckDatabase(out, tree).empty());
  EXPECT_TRUE(out.CloseFile().ok());

  // It opens like any database; its tree stays inside the file.
  auto opened = Open("branch.qvnb");
  EXPECT_EQ("", opened->database_id());
  AddItem(*opened, nullptr, "New");
  opened->Close();
  Store reopened(path, Store::Mode::kOpen);
  // The database has no id to name an external index, so closing writes its tree into the file
  // itself.
  EXPECT_GT(reopened.header().block_offset(Header::kTreeOffsets), 0);
}

TEST_F(TransferTest, OnlyBranchesOutsideTheCategoriesCanBeExported) {
  auto s = Open("d.qvnb");
  TreeNode* leaf = AddItem(*s, nullptr, "Leaf", "x");
  TreeNode* cat = AddCategory(*s, "Cat", {leaf});
  // Refused here: null, a top-level item without children, the categories root, its first child,
  // and a custom category.
  const TreeNode* refused[] = {nullptr, leaf, s->tree().CategoriesRoot(), s->tree().CategoriesRoot()->FirstChild(),
                               cat};
  for (const TreeNode* n : refused) EXPECT_FALSE(CanExportBranch(n)) << (n ? n->title : "null");
  EXPECT_EQ(ExportStatus::kNotExportable,
            ExportBranchAsDatabase(s->store(), *s->tree().CategoriesRoot(), dir_.File("x.qvnb"), 0,
                                   0, nullptr));
  // A refused export creates no file at the target path.
  EXPECT_FALSE(platform::FileExists(dir_.File("x.qvnb")));

  // A cancelled export leaves an existing target as it was; a database
  // held open is never replaced.
  TreeNode* root = AddItem(*s, nullptr, "Root");
  AddItem(*s, root, "Child", "c");
  // An existing file at the target shows whether a cancelled export touches it.
  ASSERT_TRUE(platform::ReplaceFileAtomically(dir_.File("x.qvnb"), "keep me"));
  CancellingPrompter cancelling(1);
  EXPECT_EQ(ExportStatus::kCancelled,
            ExportBranchAsDatabase(s->store(), *root, dir_.File("x.qvnb"), 0, 0, &cancelling));
  // The old bytes survive the cancel, and no tilde file is left behind.
  EXPECT_EQ("keep me", FileBytes(dir_.File("x.qvnb")));
  EXPECT_FALSE(platform::FileExists(dir_.File("x.qvnb~")));
  // Exporting onto the open database's own path gives kTargetInUse before anything is written.
  EXPECT_EQ(ExportStatus::kTargetInUse,
            ExportBranchAsDatabase(s->store(), *root, s->path(), 0, 0, nullptr));
}

}  // namespace
}  // namespace core::database
