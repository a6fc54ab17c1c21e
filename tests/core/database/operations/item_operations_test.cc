// Tests of the item tree operations: creating, renaming, deleting into the
// recycle bin, moving, dropping, sorting, pasting branches, titles, icons
// and Save, each checked in the tree and in the file.

#include "core/database/item_operations.h"

#include <gtest/gtest.h>

#include "core/database/database_check.h"
#include "core/database/tree_index.h"
#include "core/storage/password.h"
#include "core/storage/payload.h"
#include "editor_fixture.h"

namespace core::database {
namespace {

using storage::ItemRecord;
using storage::Store;

// Reads a record's list block as a list of strings, such as the titles kept by the bin or a
// category. It returns an empty list when the offset is not positive or the read fails.
std::vector<std::string> Titles(Store& store, const ItemRecord& r) {
  std::string bytes;
  if (r.list_offset() <= 0 || !store.ReadBlock(r.list_offset(), r.list_size(), true, &bytes)) return {};
  return storage::BytesToStringList(bytes);
}

// Reads a record's content block as 32-bit offsets. For the bin and for categories, these are the
// offsets of the entries' own records. It is empty for a missing block or a failed read.
std::vector<int32_t> Offsets(Store& store, const ItemRecord& r) {
  std::string bytes;
  if (r.content_offset() <= 0 ||
      !store.ReadBlock(r.content_offset(), r.content_size(), true, &bytes)) {
    return {};
  }
  return storage::BytesToInt32List(bytes);
}

// Each fault the checker finds becomes its own test failure with its formatted text, so one run
// shows every fault.
void ExpectClean(Store& store, const ItemTree& tree) {
  for (const CheckFault& f : CheckDatabase(store, tree)) ADD_FAILURE() << FormatFault(f);
}

// ---- Creating ------------------------------------------------------------------

TEST_F(EditorTest, CreateItemPlacesEachEntryAndKeepsItAcrossReopen) {
  struct Case {
    NewItemPlace place;
    NewItemKind kind;
    bool docx;
    const char* shape;
    const char* ext;
  } cases[] = {
      {NewItemPlace::kSiblingAbove, NewItemKind::kText, false,
       "A(0)new item(0)B(0)B1(1)C(0)", ".rtf"},
      {NewItemPlace::kSiblingBelow, NewItemKind::kHtml, false, "A(0)B(0)B1(1)New Html(0)C(0)", ".htm"},
      {NewItemPlace::kSiblingLast, NewItemKind::kWord, false, "A(0)B(0)B1(1)C(0)New Doc(0)", ".doc"},
      {NewItemPlace::kChildFirst, NewItemKind::kWord, true, "A(0)B(0)New Doc(1)B1(1)C(0)", ".docx"},
      {NewItemPlace::kChildLast, NewItemKind::kText, false, "A(0)B(0)B1(1)new item(1)C(0)", ".rtf"},
  };
  // The tree is cut back to its fixed top for each case, so every case starts from the same A,
  // B(B1), C shape. Records from earlier cases stay in the file.
  for (const Case& c : cases) {
    ResetToFixedTop();
    Add(nullptr, "A");
    TreeNode* b = Add(nullptr, "B");
    Add(b, "B1");
    Add(nullptr, "C");
    TreeNode* made = nullptr;
    // Each new item is placed relative to B. The expected shape shows where the place puts it, and
    // the extension shows the kind; the docx flag turns ".doc" into ".docx".
    ASSERT_EQ(EditResult::kDone, editor_->CreateItem(b, c.kind, c.place, &made, c.docx));
    EXPECT_EQ(c.shape, Shape());
    const ItemRecord r = Record(*made);
    EXPECT_EQ(c.ext, r.extension());
    EXPECT_EQ(made->item_id, r.item_id());
    // The header's counter equals the newest id, so it holds the last id handed out.
    EXPECT_EQ(store().header().item_id_counter(), made->item_id);
  }
  EXPECT_TRUE(editor_->structure_changed());
  Reopen();  // the tree index is written at close
  // Only the last case's tree survives the reopen, because ResetToFixedTop detached the earlier
  // ones.
  EXPECT_EQ("A(0)B(0)B1(1)new item(1)C(0)", Shape());
  ExpectClean(store(), tree());
}

TEST_F(EditorTest, CreateItemRefusalsAndTheEmptySelection) {
  // With no selection, a child cannot be made. Read-only mode refuses even a sibling; each of the
  // two refusals beeps once.
  EXPECT_EQ(EditResult::kRefused,
            editor_->CreateItem(nullptr, NewItemKind::kText, NewItemPlace::kChildLast));
  editor_->set_read_only(true);
  EXPECT_EQ(EditResult::kRefused,
            editor_->CreateItem(nullptr, NewItemKind::kText, NewItemPlace::kSiblingAbove));
  EXPECT_EQ(2, prompter_.beeps);
  editor_->set_read_only(false);
  Add(nullptr, "A");
  ASSERT_EQ(EditResult::kDone,
            editor_->CreateItem(nullptr, NewItemKind::kHtml, NewItemPlace::kSiblingAbove));
  EXPECT_EQ("A(0)New Html(0)", Shape());
}

TEST(ImportedItemNameTest, TitleAndExtensionFromTheFileName) {
  struct Case {
    const char* path;
    const char* title;
    const char* ext;
  } cases[] = {
      {"/x/Report.final.HTML", "Report.final", ".htm"},
      {"notes.TXT", "notes", ".txt"},
      {"/x/README", "README", ""},
      {"/x/archive.verylongext", "archive", ".verylon"},
      {"/x/.profile", ".profile", ".profile"},
  };
  // Traced cases: the title is the name up to its last dot. The extension is lower-cased, ".html"
  // becomes ".htm", and "verylongext" is cut to its first seven letters. A name that starts with
  // its only dot keeps the whole name as both title and extension.
  for (const Case& c : cases) {
    const ImportedName name = ImportedItemName(c.path);
    EXPECT_EQ(c.title, name.title) << c.path;
    EXPECT_EQ(c.ext, name.extension) << c.path;
  }
}

// ---- Renaming ------------------------------------------------------------------

TEST_F(EditorTest, RenameKeepsCategoryTitlesApart) {
  TreeNode* work = AddCategory("Work");
  AddCategory("Home");
  TreeNode* item = Add(nullptr, "Item");

  // "Home" already names a category, so the rename is refused and kItemNameExists is reported.
  EXPECT_EQ(EditResult::kRefused, editor_->Rename(work, "Home"));
  EXPECT_EQ("Work", work->title);
  EXPECT_EQ(std::vector<std::string>{kItemNameExists}, prompter_.errors);

  EXPECT_EQ(EditResult::kDone, editor_->Rename(work, "Play"));
  // The box keeps the renamed entry at its place, so Play stays before Home.
  EXPECT_EQ((std::vector<std::string>{"Play", "Home"}), editor_->category_box());
  EXPECT_EQ(std::vector<std::string>{"renamed Work -> Play"}, hooks_.calls);

  // Outside the categories branch any title goes; a title stays one line.
  EXPECT_EQ(EditResult::kDone, editor_->Rename(item, "Home\r\nand away"));
  // The CR LF pair becomes one space.
  EXPECT_EQ("Home and away", item->title);
  // Renaming to the same title gives kNothing.
  EXPECT_EQ(EditResult::kNothing, editor_->Rename(item, "Home and away"));
  EXPECT_FALSE(editor_->CanEditTitle(FindCategoriesRoot(tree())));
  // The categories root's title cannot be edited, so a rename of it does nothing.
  EXPECT_EQ(EditResult::kNothing, editor_->Rename(FindCategoriesRoot(tree()), "Mine"));
}

// The tree index gives each title's level by its leading TABs: a title that
// started with one would come back deeper after reopening, whichever way it
// was set.
TEST_F(EditorTest, TitlesNeverStartWithATabAndKeepTheirLevel) {
  // Leading tabs are stripped, while a tab inside the title is kept.
  TreeNode* parent = Add(nullptr, "\t\tParent\tone");  // as an import names it
  EXPECT_EQ("Parent\tone", parent->title);
  TreeNode* child = Add(parent, "Child");
  TreeNode* quick = Add(nullptr, "Quick");
  // Rename strips the leading tab too, and turns the line break into a space.
  EXPECT_EQ(EditResult::kDone, editor_->Rename(child, "\tChild\r\nrenamed"));
  EXPECT_EQ("Child renamed", child->title);
  // A title proposed by the editor hook goes through the same stripping.
  hooks_.editor_title = std::string("\t\tfrom the editor");
  EXPECT_EQ(EditResult::kDone, editor_->QuickTitle(quick));
  EXPECT_EQ("from the editor", quick->title);
  // A title of tabs alone becomes empty.
  EXPECT_EQ("", SingleLineTitle("\t\t"));
  // Save and reopen read the levels back from the tree index. A leftover leading tab would show up
  // there as a deeper level.
  ASSERT_EQ(EditResult::kDone, editor_->Save());
  Reopen();
  EXPECT_EQ("Parent\tone(0)Child renamed(1)from the editor(0)", Shape());
}

TEST_F(EditorTest, QuickAndTimestampTitlesAreUndoneOnce) {
  TreeNode* a = Add(nullptr, "Old");
  EXPECT_FALSE(editor_->CanUndoTitle());
  // No quick or timestamp title has been set yet, so there is nothing to undo.
  EXPECT_EQ(EditResult::kNothing, editor_->UndoTitle());
  hooks_.editor_title = std::string("New");
  ASSERT_EQ(EditResult::kDone, editor_->QuickTitle(a));
  EXPECT_TRUE(editor_->CanUndoTitle());
  EXPECT_EQ(EditResult::kDone, editor_->UndoTitle());
  EXPECT_EQ("Old", a->title);
  EXPECT_EQ(EditResult::kNothing, editor_->UndoTitle());  // one step only
  EXPECT_EQ("Old", a->title);

  // A rename after the quick title is newer: undo leaves it alone.
  ASSERT_EQ(EditResult::kDone, editor_->TimestampTitle(a));
  ASSERT_EQ(EditResult::kDone, editor_->Rename(a, "Mine"));
  EXPECT_EQ(EditResult::kNothing, editor_->UndoTitle());
  EXPECT_EQ("Mine", a->title);

  // A deleted item is never touched.
  ASSERT_EQ(EditResult::kDone, editor_->QuickTitle(a));
  // Confirmation::kConfirmed skips the question. After the item goes to the bin, the pending undo
  // has no effect.
  ASSERT_EQ(EditResult::kDone, editor_->Delete(a, Confirmation::kConfirmed));
  EXPECT_EQ(EditResult::kNothing, editor_->UndoTitle());
}

// ---- Deleting ------------------------------------------------------------------

TEST_F(EditorTest, DeletingABranchOfFourPutsFourEntriesInTheBin) {
  TreeNode* a = Add(nullptr, "A");
  TreeNode* b = Add(a, "B");
  Add(b, "C");
  Add(a, "D");
  Add(nullptr, "E");
  // The branch's offsets are gathered in tree order. The bin must list the same records in the
  // same order.
  std::vector<int32_t> branch;
  tree().ForEachIn(a, [&](TreeNode* n) {
    branch.push_back(n->offset);
    return true;
  });

  // One yes is queued for the single confirmation that Delete asks.
  prompter_.answers = {platform::Answer::kYes};
  ASSERT_EQ(EditResult::kDone, editor_->Delete(a));
  EXPECT_EQ(std::vector<std::string>{kDeleteItemQuestion}, prompter_.questions);
  EXPECT_EQ("E(0)", Shape());
  // The window is told to forget A before its viewers are closed.
  EXPECT_EQ((std::vector<std::string>{"forget A", "close viewers"}), hooks_.calls);
  const ItemRecord bin = Record(*Bin());
  // Each of the four nodes gets its own title entry and offset entry in the bin. The bin's icon
  // switches to the full picture.
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D"}), Titles(store(), bin));
  EXPECT_EQ(branch, Offsets(store(), bin));
  EXPECT_EQ(kImageFullBin, bin.icon_index());
  // The tree index was written at once.
  EXPECT_FALSE(store().tree_changed());
  std::string text;
  // The index file is named by the index folder and the database id, and after the delete it no
  // longer holds A's line.
  ASSERT_TRUE(platform::ReadWholeFile(IndexFilePath(dir_.path() + "index/", kId, ".idxb"), &text));
  EXPECT_EQ(std::string::npos, text.find("A\r\n"));

  // A later deletion adds to the lists.
  prompter_.answers = {platform::Answer::kYes};
  // E is the last top-level node, since the categories root stays first.
  ASSERT_EQ(EditResult::kDone, editor_->Delete(tree().FindById(tree().top().back()->item_id)));
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D", "E"}), Titles(store(), Record(*Bin())));
  ExpectClean(store(), tree());
}

TEST_F(EditorTest, DeleteAnsweredNoChangesNothing) {
  TreeNode* a = Add(nullptr, "A");
  const int64_t size = store().FileSize();
  // No yes is queued, so the delete does not go ahead; the unchanged file size shows that nothing
  // was written.
  EXPECT_EQ(EditResult::kNothing, editor_->Delete(a));
  EXPECT_EQ("A(0)", Shape());
  EXPECT_EQ(size, store().FileSize());
}

TEST_F(EditorTest, TheCategoriesRootAndTheBinCannotBeDeleted) {
  prompter_.answers = {platform::Answer::kYes, platform::Answer::kYes};
  // The fixed nodes give an error sound and null is refused. None of the three asks a question, so
  // both queued answers stay unused.
  EXPECT_EQ(EditResult::kErrorSound, editor_->Delete(FindCategoriesRoot(tree())));
  EXPECT_EQ(EditResult::kErrorSound, editor_->Delete(Bin()));
  EXPECT_EQ(EditResult::kRefused, editor_->Delete(nullptr));
  EXPECT_TRUE(prompter_.questions.empty());

  // A custom category goes into the bin and leaves the category box.
  TreeNode* work = AddCategory("Work");
  // One queued yes confirms this delete. The category leaves the box, the window hears of it
  // through the hooks, and the bin lists it.
  ASSERT_EQ(EditResult::kDone, editor_->Delete(work));
  EXPECT_TRUE(editor_->category_box().empty());
  EXPECT_EQ("deleted Work", hooks_.calls[1]);
  EXPECT_EQ(std::vector<std::string>{"Work"}, Titles(store(), Record(*Bin())));
}

TEST_F(EditorTest, DeleteRebuildsALostCategoriesRootAndBin) {
  // A database that lost its fixed top (an older program let it be deleted).
  tree().Detach(FindCategoriesRoot(tree()));
  TreeNode* a = Add(nullptr, "A");
  prompter_.answers = {platform::Answer::kYes};
  ASSERT_EQ(EditResult::kDone, editor_->Delete(a));
  // The delete rebuilds the categories root as the first top-level node and a bin as its first
  // child, then puts A into that new bin.
  ASSERT_NE(nullptr, FindCategoriesRoot(tree()));
  EXPECT_EQ(FindCategoriesRoot(tree()), tree().FirstTop());
  ASSERT_EQ(FindCategoriesRoot(tree())->FirstChild(), Bin());
  EXPECT_EQ(std::vector<std::string>{"A"}, Titles(store(), Record(*Bin())));
  Reopen();
  // After the reopen only the rebuilt root remains at the top, and the checker accepts the file.
  EXPECT_EQ("Custom Categories", TopTitles());
  ExpectClean(store(), tree());
}

// ---- Moving --------------------------------------------------------------------

TEST_F(EditorTest, MoveButtons) {
  enum Op { kUp, kDown, kLeft, kRight };
  struct Case {
    Op op;
    const char* node;
    EditResult result;
    const char* shape;
  } cases[] = {
      {kUp, "B1", EditResult::kNothing, "A(0)B(0)B1(1)B2(1)C(0)"},
      {kDown, "C", EditResult::kNothing, "A(0)B(0)B1(1)B2(1)C(0)"},
      {kLeft, "A", EditResult::kNothing, "A(0)B(0)B1(1)B2(1)C(0)"},
      {kRight, "B1", EditResult::kNothing, "A(0)B(0)B1(1)B2(1)C(0)"},
      {kUp, "B2", EditResult::kDone, "A(0)B(0)B2(1)B1(1)C(0)"},
      {kDown, "B1", EditResult::kDone, "A(0)B(0)B2(1)B1(1)C(0)"},
      {kDown, "A", EditResult::kDone, "B(0)B1(1)B2(1)A(0)C(0)"},
      {kLeft, "B1", EditResult::kDone, "A(0)B(0)B2(1)C(0)B1(0)"},
      {kRight, "C", EditResult::kDone, "A(0)B(0)B1(1)B2(1)C(1)"},
      {kUp, "Recycle Bin", EditResult::kRefused, "A(0)B(0)B1(1)B2(1)C(0)"},
      {kLeft, "Recycle Bin", EditResult::kErrorSound, "A(0)B(0)B1(1)B2(1)C(0)"},
      {kLeft, "Custom Categories", EditResult::kErrorSound, "A(0)B(0)B1(1)B2(1)C(0)"},
      {kRight, "A", EditResult::kNothing, "A(0)B(0)B1(1)B2(1)C(0)"},  // onto the categories root
  };
  // Traced examples: moves at an edge do nothing. Left on B1 makes it the last top-level node, and
  // right on C makes it B's last child. The bin cannot move up, and neither fixed node can move
  // left. Right on A does nothing because its previous sibling is the categories root.
  for (const Case& c : cases) {
    ResetToFixedTop();
    Add(nullptr, "A");
    TreeNode* b = Add(nullptr, "B");
    Add(b, "B1");
    Add(b, "B2");
    Add(nullptr, "C");
    TreeNode* node = nullptr;
    // The walk stops at the first node with the case's title, because the callback returns false
    // once one is found.
    tree().ForEach([&](TreeNode* n) {
      if (n->title == c.node) node = n;
      return !node;
    });
    // The result starts as kFailed, so an operation the switch does not handle shows up as a
    // mismatch.
    EditResult got = EditResult::kFailed;
    switch (c.op) {
      case kUp: got = editor_->MoveUp(node); break;
      case kDown: got = editor_->MoveDown(node); break;
      case kLeft: got = editor_->MoveLeft(node); break;
      case kRight: got = editor_->MoveRight(node); break;
    }
    EXPECT_EQ(c.result, got) << c.op << " " << c.node;
    EXPECT_EQ(c.shape, Shape()) << c.op << " " << c.node;
  }
}

TEST_F(EditorTest, CanMoveToKeepsItemsInsideProtectedBranches) {
  TreeNode* p = Add(nullptr, "P");
  TreeNode* q = Add(p, "Q");
  TreeNode* x = Add(q, "X");
  TreeNode* r = Add(nullptr, "R");
  TreeNode* y = Add(r, "Y");
  storage::ItemRecord p_record = Record(*p);
  // P gets a password, which puts Q and X inside a protected branch.
  ASSERT_TRUE(storage::ApplyItemPassword(store(), &p_record, "secret", session_.password_key()));

  EXPECT_FALSE(CanMoveTo(store(), y, FindCategoriesRoot(tree())));
  // Y has no protected ancestor, so it may go anywhere but the categories root.
  EXPECT_TRUE(CanMoveTo(store(), y, x));   // no protected ancestor
  EXPECT_TRUE(CanMoveTo(store(), x, p));   // stays inside P
  EXPECT_FALSE(CanMoveTo(store(), x, r));  // would leave P
  // A null target, meaning empty space, would take X out of P as well, so it is refused.
  EXPECT_FALSE(CanMoveTo(store(), x, nullptr));
  EXPECT_EQ(EditResult::kNothing, editor_->Drop(x, r));
  EXPECT_EQ(EditResult::kNothing, editor_->Drop(x, y));

  // An item with its own password takes it along.
  storage::ItemRecord x_record = Record(*x);
  ASSERT_TRUE(storage::ApplyItemPassword(store(), &x_record, "own", session_.password_key()));
  // With its own password X carries its protection along, so leaving P is allowed and the drop
  // onto R succeeds.
  EXPECT_TRUE(CanMoveTo(store(), x, r));
  EXPECT_EQ(EditResult::kDone, editor_->Drop(x, r));
  EXPECT_EQ("P(0)Q(1)R(0)Y(1)X(1)", Shape());
}

TEST_F(EditorTest, DropOnEmptySpaceOnItemsAndOnItself) {
  TreeNode* a = Add(nullptr, "A");
  TreeNode* a1 = Add(a, "A1");
  TreeNode* b = Add(nullptr, "B");
  // A drop on empty space makes A1 the last top-level node.
  EXPECT_EQ(EditResult::kDone, editor_->Drop(a1, nullptr));
  EXPECT_EQ("A(0)B(0)A1(0)", Shape());
  EXPECT_TRUE(editor_->structure_changed());
  // A drop on an item makes the dropped node that item's last child.
  EXPECT_EQ(EditResult::kDone, editor_->Drop(a, b));
  EXPECT_EQ("B(0)A(1)A1(0)", Shape());
  EXPECT_EQ(EditResult::kNothing, editor_->Drop(b, b));
  // B now holds A, so dropping B on A would put B inside its own branch.
  EXPECT_EQ(EditResult::kNothing, editor_->Drop(b, a));  // into its own branch
  EXPECT_EQ(EditResult::kNothing, editor_->Drop(b, FindCategoriesRoot(tree())));
  // The bin cannot be moved.
  EXPECT_EQ(EditResult::kNothing, editor_->Drop(Bin(), nullptr));
  EXPECT_EQ("B(0)A(1)A1(0)", Shape());
}

TEST_F(EditorTest, DropOnACategoryAddsAnEntryAndLeavesTheTree) {
  TreeNode* work = AddCategory("Work");
  TreeNode* a = Add(nullptr, "A");
  TreeNode* b = Add(nullptr, "B");
  const std::string before = Shape();
  ASSERT_EQ(EditResult::kDone, editor_->Drop(a, work));
  ASSERT_EQ(EditResult::kDone, editor_->Drop(b, work));
  // Dropping on a category leaves the tree as it was. It adds the item's offset and title to the
  // category's lists, in drop order.
  EXPECT_EQ(before, Shape());
  const ItemRecord r = Record(*work);
  EXPECT_EQ((std::vector<int32_t>{a->offset, b->offset}), Offsets(store(), r));
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), Titles(store(), r));
  // The bin is no category: a drop there adds nothing.
  const int64_t size = store().FileSize();
  // A drop on the bin adds nothing, and the file size is unchanged.
  EXPECT_EQ(EditResult::kNothing, editor_->Drop(a, Bin()));
  EXPECT_EQ(size, store().FileSize());
  // The category the pane shows takes the entry itself.
  hooks_.take_category_drops = true;
  // When the shown category accepts the drop through the hook, the category's record in the file
  // is not rewritten.
  EXPECT_EQ(EditResult::kDone, editor_->Drop(a, work));
  EXPECT_EQ(size, store().FileSize());
  ExpectClean(store(), tree());
}

TEST_F(EditorTest, MoveSelectionToAboveAndBelow) {
  TreeNode* a = Add(nullptr, "A");
  TreeNode* b = Add(nullptr, "B");
  TreeNode* b1 = Add(b, "B1");
  TreeNode* b2 = Add(b, "B2");
  // A moves from the top level into B, between B1 and B2.
  EXPECT_EQ(EditResult::kDone, editor_->MoveSelectionTo(a, b2, true));
  EXPECT_EQ("B(0)B1(1)A(1)B2(1)", Shape());
  EXPECT_EQ(EditResult::kDone, editor_->MoveSelectionTo(b2, b1, false));
  // B2 now comes before B1, while A stays last.
  EXPECT_EQ("B(0)B2(1)B1(1)A(1)", Shape());
  // B cannot move next to its own child.
  EXPECT_EQ(EditResult::kNothing, editor_->MoveSelectionTo(b, b1, true));
}

// ---- Sorting -------------------------------------------------------------------

TEST_F(EditorTest, SortPutsTheCategoriesRootFirstThenFoldersThenTitles) {
  Add(nullptr, "b doc");
  TreeNode* z = Add(nullptr, "Folder z", "", ".rtf");
  Add(z, "y");
  Add(z, "X");
  Add(nullptr, "A doc", "text", ".rtf");
  TreeNode* a = Add(nullptr, "folder a");
  Add(a, "n");
  // The categories root moved down: sorting brings it back to the top.
  tree().Attach(tree().Detach(FindCategoriesRoot(tree())), nullptr);

  // Only Z's children are sorted, without regard to case, so "X" comes before "y". The top level
  // keeps its order.
  ASSERT_EQ(EditResult::kDone, editor_->SortChildItems(z));
  EXPECT_EQ("b doc(0)Folder z(0)X(1)y(1)A doc(0)folder a(0)n(1)", Shape());
  ASSERT_EQ(EditResult::kDone, editor_->SortAllItems());
  // Sorting the whole tree puts the categories root first, then items with children, then the
  // rest. Titles are ordered without regard to case.
  EXPECT_EQ("Custom Categories,folder a,Folder z,A doc,b doc", TopTitles());
  // Sorting marks the tree as changed but does not write the index.
  EXPECT_TRUE(store().tree_changed());
}

TEST(TreeViewCompareTest, Order) {
  // The first and third arguments are images. The categories root's image sorts first whatever the
  // titles, and image 0 comes before image 3. Titles that differ only in case compare equal.
  EXPECT_LT(TreeViewCompare(kImageCategoriesRoot, "z", 0, "a"), 0);
  EXPECT_GT(TreeViewCompare(3, "a", kImageCategoriesRoot, "z"), 0);
  EXPECT_LT(TreeViewCompare(0, "z", 3, "a"), 0);
  EXPECT_EQ(0, TreeViewCompare(3, "Note", 3, "nOTE"));
  EXPECT_LT(TreeViewCompare(3, "apple", 3, "Banana"), 0);
}

// ---- Tree clipboard ------------------------------------------------------------

TEST_F(EditorTest, PasteWithinMovesOrCopiesTheRememberedBranch) {
  TreeNode* a = Add(nullptr, "A", "alpha");
  Add(a, "A1", "one");
  TreeNode* b = Add(nullptr, "B");
  TreeNode* b1 = Add(b, "B1");

  // Pasting A within itself, or B into its own child, is refused. Pasting next to the categories
  // root gives an error sound, and the shape stays unchanged.
  EXPECT_EQ(EditResult::kRefused, editor_->PasteWithin(a, tree().AbsoluteIndex(a), false));
  EXPECT_EQ(EditResult::kRefused, editor_->PasteWithin(b1, tree().AbsoluteIndex(b), false));
  EXPECT_EQ(EditResult::kErrorSound,
            editor_->PasteWithin(b, tree().AbsoluteIndex(FindCategoriesRoot(tree())), true));
  EXPECT_EQ("A(0)A1(1)B(0)B1(1)", Shape());

  ASSERT_EQ(EditResult::kDone, editor_->PasteWithin(b1, tree().AbsoluteIndex(a), false));
  // A moves with its branch into B, ahead of B1.
  EXPECT_EQ("B(0)A(1)A1(2)B1(1)", Shape());

  // A copy pasted inside its own branch is copied once.
  TreeNode* a1 = a->FirstChild();
  ASSERT_EQ(EditResult::kDone, editor_->PasteWithin(a1, tree().AbsoluteIndex(a), true));
  EXPECT_EQ("B(0)A(1)A1(2)A(2)A1(3)B1(1)", Shape());
  TreeNode* copy = a1->NextSibling();
  // The copy gets a new id and a new record; its content and its child's content are copied.
  EXPECT_NE(a->item_id, copy->item_id);
  EXPECT_NE(a->offset, copy->offset);
  EXPECT_EQ("alpha", Content(*copy));
  EXPECT_EQ("one", Content(*copy->FirstChild()));
  EXPECT_FALSE(store().tree_changed());  // the copy wrote the tree index
  ExpectClean(store(), tree());
}

TEST_F(EditorTest, PasteFromAnotherDatabaseCopiesOrMovesTheBranch) {
  TreeNode* a = Add(nullptr, "A", "alpha");
  Add(a, "A1", "one");
  Add(a, "A2", "two");
  storage::ItemRecord a_record = Record(*a);
  ASSERT_TRUE(store().WriteBrief(&a_record, "the note"));

  DatabaseSession other;
  ASSERT_EQ(OpenStatus::kOpened,
            other.Open(dir_.File("other.qvnb"), Options("1b9d6bcd-bbfd-4b2d-9b5d-ab8dfbbd4bed"),
                       prompter_));
  // The target editor is built without window hooks.
  TreeEditor target(other, prompter_, &icons_);
  TreeNode* t = target.CreateItemWithContent(nullptr, "T", ".txt", "", nullptr) == EditResult::kDone
                    ? other.tree().top().back().get()
                    : nullptr;
  ASSERT_NE(nullptr, t);
  const int32_t counter = other.store().header().item_id_counter();

  // The copy is appended last on the target's top level. Its id is the next one from the target's
  // counter, and its content and brief are copied.
  ASSERT_EQ(EditResult::kDone, target.PasteFrom(*editor_, a, t, true));
  TreeNode* copy = other.tree().top().back().get();
  EXPECT_EQ("A", copy->title);
  ASSERT_EQ(2u, copy->children.size());
  EXPECT_EQ(counter + 1, copy->item_id);
  std::string text;
  ItemRecord r;
  r = other.store().ReadItemRecord(copy->offset).value_or(storage::ItemRecord());
  other.store().ReadContent(r, &text, true);
  EXPECT_EQ("alpha", text);
  EXPECT_EQ("the note", other.store().ReadText(r.brief_offset(), r.brief_size()));
  EXPECT_EQ("A(0)A1(1)A2(1)", Shape());  // a copy leaves the source

  // A cut with no target node moves the branch out of the source; the source's tree index is
  // written at once.
  ASSERT_EQ(EditResult::kDone, target.PasteFrom(*editor_, a, nullptr, false));
  EXPECT_EQ("", Shape());  // a cut takes it away
  EXPECT_FALSE(store().tree_changed());
  // Without a source node there is nothing to paste.
  EXPECT_EQ(EditResult::kRefused, target.PasteFrom(*editor_, nullptr, nullptr, true));
  ExpectClean(store(), tree());
  ExpectClean(other.store(), other.tree());
  other.Close();
  // The reopen shows the cut is kept in the source file.
  Reopen();
  EXPECT_EQ("", Shape());
}

// ---- Titles, icons, Save --------------------------------------------------------

TEST_F(EditorTest, TimestampAndQuickTitles) {
  TreeNode* a = Add(nullptr, "Note");
  std::tm day{};
  day.tm_year = 2024 - 1900;
  day.tm_mon = 2;
  day.tm_mday = 5;
  day.tm_hour = 12;
  // The date is put in front of the title as month-day-year with a space. tm_mon 2 is March, so
  // the prefix is "03-05-2024".
  ASSERT_EQ(EditResult::kDone, editor_->TimestampTitle(a, std::mktime(&day)));
  EXPECT_EQ("03-05-2024 Note", a->title);

  struct Case {
    std::optional<std::string> proposal;
    EditResult result;
    const char* title;
  } cases[] = {
      {std::nullopt, EditResult::kNothing, "03-05-2024 Note"},
      {"   \t ", EditResult::kNothing, "03-05-2024 Note"},
      {"  Plan for spring  ", EditResult::kDone, "Plan for spring"},
      {std::string(45, 'x'), EditResult::kDone, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
  };
  // A missing proposal or one of blanks alone changes nothing. Other proposals are trimmed, and a
  // 45-character one is shortened.
  for (const Case& c : cases) {
    hooks_.editor_title = c.proposal;
    EXPECT_EQ(c.result, editor_->QuickTitle(a));
    EXPECT_EQ(c.title, a->title);
  }
}

TEST_F(EditorTest, RevertToDefaultIconWritesTheRecord) {
  TreeNode* a = Add(nullptr, "A");
  storage::ItemRecord a_record = Record(*a);
  a_record.set_icon_index(12);
  ASSERT_TRUE(store().WriteItem(&a_record));
  EXPECT_EQ(12, editor_->NodeImage(*a));
  // The revert writes icon index 0 to the record. The picture then comes from the extension
  // ".txt", whose name "txt" sits at 3 in the fixture's names file.
  ASSERT_EQ(EditResult::kDone, editor_->RevertToDefaultIcon(a));
  EXPECT_EQ(0, Record(*a).icon_index());
  EXPECT_EQ(3, editor_->NodeImage(*a));  // "txt"
}

TEST_F(EditorTest, SaveWritesListsTreeAndViewersInTurn) {
  Add(nullptr, "A");
  ASSERT_TRUE(store().tree_changed());
  ASSERT_EQ(EditResult::kDone, editor_->Save());
  // Save has the window save its pending lists before its viewers, and it writes the tree index to
  // the external index folder.
  EXPECT_EQ((std::vector<std::string>{"lists", "viewers"}), hooks_.calls);
  EXPECT_FALSE(store().tree_changed());
  EXPECT_TRUE(UsesExternalIndex(dir_.path() + "index/", kId));
  tree().Clear();
  // A tree with no nodes is refused with one beep.
  EXPECT_EQ(EditResult::kRefused, editor_->Save());
  EXPECT_EQ(1, prompter_.beeps);
}

TEST_F(EditorTest, ReadOnlyModeChangesNothing) {
  TreeNode* a = Add(nullptr, "A");
  TreeNode* b = Add(nullptr, "B");
  editor_->set_read_only(true);
  prompter_.answers = {platform::Answer::kYes};
  // In read-only mode each action returns kNothing, even with a yes queued, and the shape stays as
  // it was.
  EXPECT_EQ(EditResult::kNothing, editor_->Delete(a));
  EXPECT_EQ(EditResult::kNothing, editor_->Rename(a, "X"));
  EXPECT_EQ(EditResult::kNothing, editor_->MoveDown(a));
  EXPECT_EQ(EditResult::kNothing, editor_->Drop(a, b));
  EXPECT_EQ(EditResult::kNothing, editor_->SortAllItems());
  EXPECT_EQ(EditResult::kNothing, editor_->PasteWithin(b, tree().AbsoluteIndex(a), true));
  EXPECT_EQ(EditResult::kNothing, editor_->TimestampTitle(a));
  EXPECT_EQ(EditResult::kNothing, editor_->Save());
  EXPECT_EQ("A(0)B(0)", Shape());
}

}  // namespace
}  // namespace core::database
