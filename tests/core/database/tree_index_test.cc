// Tests of the tree index: the line rules of loading, external files against
// embedded blocks, the atomic replacement of the file set, and merging.

#include "core/database/tree_index.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "core/database/history.h"
#include "core/platform/atomic_file.h"
#include "core/storage/payload.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace core::database {
namespace {

using storage::Header;
using storage::Int32ListToBytes;
using storage::Store;

// Long enough to be an index name that gets external files; ShortIndexNamesEmbedTheTree shows that
// the name "short" puts the tree into the database instead.
constexpr char kId[] = "0f8fad5b-d9cb-469f-a165-70867728950e";

// "A", "B" under it, ... as "title(depth)" in depth-first order.
std::string Shape(const ItemTree& tree) {
  std::string out;
  // The callback returns true to keep the walk going, so every node is visited. A top-level A with
  // a child B gives "A(0)B(1)".
  tree.ForEach([&](TreeNode* n) {
    out += n->title + "(" + std::to_string(n->Level()) + ")";
    return true;
  });
  return out;
}

// Each CRLF-ended line is one title, and its leading tabs give the written depth. Every case loads
// into a fresh tree, so the shapes cannot leak from one case into the next.
TEST(TreeFromListsTest, LineRules) {
  struct Case {
    const char* text;
    const char* shape;
  } cases[] = {
      {"A\r\n\tB\r\n\t\tC\r\nD\r\n", "A(0)B(1)C(2)D(0)"},
      {"\t\tA\r\nB\r\n", "A(0)B(0)"},               // a deep first line is top-level
      // Too deep: one below the previous node; the climb counts the written
      // depth, so C climbs past A.
      {"A\r\n\t\t\tB\r\n\tC\r\n", "A(0)B(1)C(0)"},
      {"A\r\n\tB\r\n\tC\r\n\t\tD\r\nE\r\n", "A(0)B(1)C(1)D(2)E(0)"},
  };
  // Only the text is set. The offset and ID lists stay empty, so the text alone decides the shape.
  for (const Case& c : cases) {
    ItemTree tree;
    TreeLists lists;
    lists.text = c.text;
    TreeFromLists(lists, &tree, nullptr);
    // Streaming the input text names the failing case, because every case runs in the same test.
    EXPECT_EQ(c.shape, Shape(tree)) << c.text;
  }
}

// Runs fn on a thread with a 512 KiB stack, where a recursion over 100,000
// levels cannot fit however small its frames are.
void RunOnSmallStack(const std::function<void()>& fn) {
  pthread_attr_t attr;
  ASSERT_EQ(0, pthread_attr_init(&attr));
  // At 512 * 1024 = 524,288 bytes, 100,000 frames would need to be under about 5.2 bytes each,
  // which no real call frame is.
  ASSERT_EQ(0, pthread_attr_setstacksize(&attr, 512 * 1024));
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer that pthread_create expects.
  // The std::function comes back through the void* argument.
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  // pthread_create takes a non-const void*. The function is only called through it and is never
  // changed.
  ASSERT_EQ(0, pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&fn)));
  // Joining before returning keeps fn and attr alive for the whole time the thread runs. Any
  // failure inside fn is recorded by the gtest assertions on that thread.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// Destroying a tree freed each level inside the one above, so a deep chain
// (a hostile tree index) overflowed the stack; copying a branch recursed too.
TEST(ItemTreeTest, DeepChainDestroysWithoutRecursion) {
  // This is the chain length that the small stack cannot hold when each level costs one recursive
  // call.
  constexpr int kDepth = 100'000;
  RunOnSmallStack([&] {
    auto tree = std::make_unique<ItemTree>();
    TreeNode* deepest = nullptr;
    // Each node goes under the previous one, so the result is a single chain. Node i gets offset
    // 1000 + i and item ID i + 1.
    for (int i = 0; i < kDepth; ++i) deepest = tree->Add(deepest, "n", 1000 + i, i + 1);
    auto copy = std::make_unique<ItemTree>();
    CopyTree(*tree, copy.get());
    EXPECT_EQ(static_cast<size_t>(kDepth), copy->size());
    // In depth-first order the deepest node comes last, at index kDepth - 1, and its ID is (kDepth
    // - 1) + 1 = 100,000. This proves the copy reached the bottom of the chain.
    EXPECT_EQ(kDepth, copy->NodeAt(kDepth - 1)->item_id);
    // A detached deep branch, a cleared tree and destroyed trees.
    std::unique_ptr<TreeNode> branch = tree->Detach(tree->NodeAt(10));
    EXPECT_EQ(10u, tree->size());
    // This destroys the detached 99,990-node branch outside any tree, and the Clear below empties
    // a full 100,000-level copy. Each of these must run without deep recursion on the 512 KiB
    // stack.
    branch.reset();
    copy->Clear();
    EXPECT_TRUE(copy->empty());
    CopyTree(*tree, copy.get());
    tree.reset();
    copy.reset();
  });
}

// There are three lines but only two offsets and one ID. Every node past the end of a list takes
// that list's last value, so C gets 720 and ID 5, and B gets ID 5 as well.
TEST(TreeFromListsTest, ShortListsRepeatTheLastValue) {
  TreeLists lists;
  lists.text = "A\r\nB\r\nC\r\n";
  lists.offsets = Int32ListToBytes({600, 720});
  lists.ids = Int32ListToBytes({5});
  ItemTree tree;
  TreeFromLists(lists, &tree, nullptr);
  auto nodes = tree.DepthFirst();
  ASSERT_EQ(3u, nodes.size());
  EXPECT_EQ(720, nodes[2]->offset);
  EXPECT_EQ(5, nodes[2]->item_id);
}

class TreeIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a new database file in its own temporary folder.
    ASSERT_TRUE(store_.Create(dir_.File("t.qvnb"), Store::Mode::kCreate));
    // 3 and 4 are the icon indices that the fixed-top test reads back from the two records.
    ASSERT_TRUE(CreateFixedTop(store_, &tree_, 3, 4));
    // After the fixed top, A gets item ID 3 and B (below it) gets ID 4. The line-break test relies
    // on these IDs.
    TreeNode* a = AddItem(nullptr, "A");
    AddItem(a, "B");
    // The result of mkdir is not checked. SaveTree writes its files into this folder.
    index_dir_ = dir_.path() + "index/";
    ::mkdir(index_dir_.c_str(), 0700);
  }
  // Every file of one index shares the folder and kId and differs only by extension, such as
  // ".idxa".
  std::string Path(const char* ext) { return IndexFilePath(index_dir_, kId, ext); }
  TreeNode* AddItem(TreeNode* parent, const char* title) {
    storage::ItemRecord r;
    EXPECT_TRUE(store_.AppendItem(&r).ok());
    // The record is appended first, so the node's offset points at a real record. The node's ID is
    // the store's counter as it stands after the append.
    return tree_.Add(parent, title, r.own_offset(), store_.header().item_id_counter());
  }

  testing_support::TempDir dir_;
  std::string index_dir_;
  Store store_;
  ItemTree tree_;
};

// The fixed top is "Custom Categories" with ID 0 and icon 3, holding "Recycle Bin" with icon 4 as
// its child. CategoriesRoot leads to that same node.
TEST_F(TreeIndexTest, NewDatabaseGetsTheFixedTop) {
  auto nodes = tree_.DepthFirst();
  ASSERT_GE(nodes.size(), 2u);
  EXPECT_EQ("Custom Categories", nodes[0]->title);
  EXPECT_EQ(0, nodes[0]->item_id);
  EXPECT_EQ("Recycle Bin", nodes[1]->title);
  EXPECT_EQ(nodes[0], nodes[1]->ParentNode());
  storage::ItemRecord r;
  ASSERT_TRUE(store_.ReadItemRecord(nodes[0]->offset).has_value());
  // The ASSERT above already stops the test if the record is missing. value_or then only avoids
  // reading an empty optional.
  r = store_.ReadItemRecord(nodes[0]->offset).value_or(storage::ItemRecord());
  EXPECT_EQ(0, r.item_id());
  EXPECT_EQ(3, r.icon_index());
  ASSERT_TRUE(store_.ReadItemRecord(nodes[1]->offset).has_value());
  r = store_.ReadItemRecord(nodes[1]->offset).value_or(storage::ItemRecord());
  EXPECT_TRUE(r.is_recycle_bin());
  EXPECT_EQ(4, r.icon_index());
  EXPECT_EQ(tree_.CategoriesRoot()->FirstChild(), nodes[1]);
}

TEST_F(TreeIndexTest, ExternalFilesRoundTripAndKeepTheEmbeddedTree) {
  // The blocks are embedded before the external save, so the test can check that SaveTree leaves
  // them in place.
  ASSERT_TRUE(EmbedTree(store_, tree_));
  const int32_t embedded = store_.header().block_offset(Header::kTreeOffsets);
  ASSERT_GT(embedded, 0);
  ASSERT_TRUE(SaveTree(store_, tree_, index_dir_, kId, nullptr));
  EXPECT_TRUE(platform::FileExists(Path(".idxa")));
  // The embedded tree stays as the file's own fallback; the stamps say
  // which of the two belongs to the file.
  EXPECT_EQ(embedded, store_.header().block_offset(Header::kTreeOffsets));
  EXPECT_NE(0u, store_.header().index_stamp());
  ItemTree loaded;
  ASSERT_TRUE(LoadTree(store_, &loaded, index_dir_, kId, nullptr));
  EXPECT_EQ(Shape(tree_), Shape(loaded));
  // Comparing offsets as well as shape shows that the offset list is read back for the node with
  // ID 2, and not just the titles.
  EXPECT_EQ(tree_.FindById(2)->offset, loaded.FindById(2)->offset);
}

TEST_F(TreeIndexTest, ExternalFilesWinOverEmbeddedBlocks) {
  // The external files hold only the fixture's tree. The item added next, with its ID forced to
  // 99, reaches only the embedded blocks.
  ASSERT_TRUE(SaveTree(store_, tree_, index_dir_, kId, nullptr));
  AddItem(nullptr, "Only embedded")->item_id = 99;
  ASSERT_TRUE(EmbedTree(store_, tree_));
  ItemTree loaded;
  ASSERT_TRUE(LoadTree(store_, &loaded, index_dir_, kId, nullptr));
  EXPECT_EQ(nullptr, loaded.FindById(99));
  // Without the files the embedded blocks are used.
  ::unlink(Path(".idxa").c_str());
  // The same tree object is reused here. Finding 99 shows the embedded blocks replaced what the
  // previous load put in it.
  ASSERT_TRUE(LoadTree(store_, &loaded, index_dir_, kId, nullptr));
  EXPECT_NE(nullptr, loaded.FindById(99));
}

TEST_F(TreeIndexTest, ShortIndexNamesEmbedTheTree) {
  ASSERT_TRUE(SaveTree(store_, tree_, index_dir_, "short", nullptr));
  // With this name no external file is written. The positive tree-offsets block shows the tree
  // went into the database.
  EXPECT_FALSE(platform::FileExists(IndexFilePath(index_dir_, "short", ".idxa")));
  EXPECT_GT(store_.header().block_offset(Header::kTreeOffsets), 0);
}

// Only the first load gets a prompter, so only it reports a message. The later loads pass nullptr
// and are judged by their return value alone.
TEST_F(TreeIndexTest, LoadFailures) {
  testing_support::ScriptedPrompter prompter;
  ItemTree loaded;
  EXPECT_FALSE(HasTreeIndex(store_, index_dir_, kId));
  EXPECT_FALSE(LoadTree(store_, &loaded, index_dir_, kId, &prompter));
  EXPECT_EQ(std::vector<std::string>{"Index not found."}, prompter.informed);

  ASSERT_TRUE(SaveTree(store_, tree_, index_dir_, kId, nullptr));
  ::unlink(Path(".idxc").c_str());
  // The previous test shows that a missing .idxa switches to the embedded blocks. Here .idxa is
  // still present and .idxc is missing, so the load fails instead, and the target tree is left
  // empty.
  EXPECT_FALSE(LoadTree(store_, &loaded, index_dir_, kId, nullptr)) << "a missing file fails";
  EXPECT_TRUE(loaded.empty());

  ASSERT_TRUE(SaveTree(store_, tree_, index_dir_, kId, nullptr));
  // The whole set is saved again first, so the empty .idxb is the only fault in this step.
  EXPECT_TRUE(platform::ReplaceFileAtomically(Path(".idxb"), "").ok());
  EXPECT_FALSE(LoadTree(store_, &loaded, index_dir_, kId, nullptr)) << "empty tree text fails";

  // Embedded blocks that do not decode.
  ::unlink(Path(".idxa").c_str());
  // With .idxa gone the embedded blocks are read. The tree-offsets block is pointed at an offset
  // and length whose bytes do not decode, so the load fails.
  store_.header().set_block(Header::kTreeOffsets, 544, 40);
  EXPECT_FALSE(LoadTree(store_, &loaded, index_dir_, kId, nullptr));
}

// Without the cleaning, the CRLF in B's title would begin a new top-level line, and A's leading
// tab would read as extra depth. Either one would change the tree's shape.
TEST_F(TreeIndexTest, TitlesWithLineBreaksCannotShiftTheTree) {
  // A has item ID 3, B (below A) 4.
  tree_.FindById(4)->title = "two\r\nlines";
  tree_.FindById(3)->title = "\tindented";
  ASSERT_TRUE(SaveTree(store_, tree_, index_dir_, kId, nullptr));
  ItemTree loaded;
  ASSERT_TRUE(LoadTree(store_, &loaded, index_dir_, kId, nullptr));
  EXPECT_EQ(tree_.size(), loaded.size());
  ASSERT_NE(nullptr, loaded.FindById(4));
  // Each of the two line-break characters becomes a space, so "two\r\nlines" reads back as "two
  // lines". B stays at level 1.
  EXPECT_EQ("two  lines", loaded.FindById(4)->title);
  EXPECT_EQ("indented", loaded.FindById(3)->title);
  EXPECT_EQ(1, loaded.FindById(4)->Level());
}

TEST_F(TreeIndexTest, AnInterruptedReplacementLeavesOneWholeSet) {
  ASSERT_TRUE(SaveTree(store_, tree_, index_dir_, kId, nullptr));
  // The committed text is kept so the check at the end can prove that the later load did not
  // return this text.
  const std::string old_text = [&] {
    std::string s;
    platform::ReadWholeFile(Path(".idxb"), &s);
    return s;
  }();
  // New files written but never committed: the old set stays.
  EXPECT_TRUE(platform::WriteFileSynced(Path(".idxa") + ".new", Int32ListToBytes({1})).ok());
  EXPECT_TRUE(platform::WriteFileSynced(Path(".idxb") + ".new", "X\r\n").ok());
  ItemTree loaded;
  ASSERT_TRUE(LoadTree(store_, &loaded, index_dir_, kId, nullptr));
  EXPECT_EQ(Shape(tree_), Shape(loaded));
  EXPECT_FALSE(platform::FileExists(Path(".idxa") + ".new"));

  // Committed, and interrupted after the first rename: the load finishes it.
  EXPECT_TRUE(platform::WriteFileSynced(Path(".idxb") + ".new", "X\r\nY\r\n").ok());
  EXPECT_TRUE(platform::WriteFileSynced(Path(".idxc") + ".new", Int32ListToBytes({7, 8})).ok());
  // The empty .idxn file marks the .new set as committed. A load that finds it finishes the
  // remaining renames and then removes the marker.
  EXPECT_TRUE(platform::WriteFileSynced(Path(".idxn"), "").ok());
  // Already renamed.
  EXPECT_TRUE(platform::WriteFileSynced(Path(".idxa"), Int32ListToBytes({600, 720})).ok());
  ASSERT_TRUE(LoadTree(store_, &loaded, index_dir_, kId, nullptr));
  EXPECT_EQ("X(0)Y(0)", Shape(loaded));
  // The second node takes the second ID from the .idxc.new list {7, 8}. This shows that file was
  // renamed into place.
  EXPECT_EQ(8, loaded.NodeAt(1)->item_id);
  EXPECT_FALSE(platform::FileExists(Path(".idxn")));
  // Because the old text differs from the new one, the "X(0)Y(0)" shape above can only have come
  // from the finished set.
  EXPECT_NE(old_text, "X\r\nY\r\n");
}

TEST_F(TreeIndexTest, MergeMovesTheFilesIntoTheDatabase) {
  // Before any save there are no external files to merge, and this is reported as its own result.
  EXPECT_EQ(MergeResult::kNoExternalIndex, MergeIndexIntoDatabase(store_, index_dir_, kId));
  ASSERT_TRUE(SaveTree(store_, tree_, index_dir_, kId, nullptr));
  ASSERT_EQ(MergeResult::kMerged, MergeIndexIntoDatabase(store_, index_dir_, kId));
  EXPECT_FALSE(platform::FileExists(Path(".idxa")));
  EXPECT_FALSE(platform::FileExists(Path(".idxb")));
  ItemTree loaded;
  // After the merge the files are gone, so this load reads the tree from the database.
  ASSERT_TRUE(LoadTree(store_, &loaded, index_dir_, kId, nullptr));
  EXPECT_EQ(Shape(tree_), Shape(loaded));
  EXPECT_FALSE(platform::FileExists(Path(".idxs")));
  // The next save writes the files again.
  ASSERT_TRUE(SaveTree(store_, tree_, index_dir_, kId, nullptr));
  EXPECT_TRUE(platform::FileExists(Path(".idxa")));
  // The save recreates both the index files and .idxs, which the merge had removed.
  EXPECT_TRUE(platform::FileExists(Path(".idxs")));
}

TEST_F(TreeIndexTest, MergeWithAMissingFileKeepsEverything) {
  ASSERT_TRUE(SaveTree(store_, tree_, index_dir_, kId, nullptr));
  ::unlink(Path(".idxc").c_str());
  // With .idxc missing the set is not whole. The merge reports kIncomplete and deletes nothing, so
  // the remaining files stay for a later attempt.
  EXPECT_EQ(MergeResult::kIncomplete, MergeIndexIntoDatabase(store_, index_dir_, kId));
  EXPECT_TRUE(platform::FileExists(Path(".idxa")));
  EXPECT_TRUE(platform::FileExists(Path(".idxb")));
}

}  // namespace
}  // namespace core::database
