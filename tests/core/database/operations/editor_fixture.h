// editor_fixture.h
//
// A new database in a temporary folder, opened as a database window opens
// it, with a tree editor, an icon names file whose names sit at the
// window's fixed picture numbers, and small verbs to build and read trees.

#ifndef QV_TESTS_CORE_DATABASE_OPERATIONS_EDITOR_FIXTURE_H_
#define QV_TESTS_CORE_DATABASE_OPERATIONS_EDITOR_FIXTURE_H_

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "core/database/database_session.h"
#include "core/database/item_operations.h"
#include "core/platform/atomic_file.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace core::database {

// Names at their fixed numbers: labelfolder 2, txt 3, recycle1 8,
// recycle2 9, label 10.
inline constexpr char kTestIconNames[] =
    "dir1,dir2,labelfolder,txt,opentext,entry,lockfolder,lock,recycle1,recycle2,label,"
    "shortcut,image,music,movie,htm,";

// Records what the window would have been told.
struct RecordingHooks : TreeWindowHooks {
  std::vector<std::string> calls;
  std::optional<std::string> editor_title;
  bool take_category_drops = false;
  void SavePendingLists() override { calls.push_back("lists"); }
  void SaveViewers() override { calls.push_back("viewers"); }
  void SaveAndCloseViewers() override { calls.push_back("close viewers"); }
  void ForgetVisited(const TreeNode& node) override { calls.push_back("forget " + node.title); }
  void CategoryDeleted(const std::string& title) override { calls.push_back("deleted " + title); }
  void CategoryRenamed(const std::string& o, const std::string& n) override {
    calls.push_back("renamed " + o + " -> " + n);
  }
  bool AddToShownCategory(const TreeNode&, const TreeNode&) override { return take_category_drops; }
  std::optional<std::string> EditorTitle(int) override { return editor_title; }
  void TreeLeftWithOneNode() override { calls.push_back("one node"); }
};

class EditorTest : public ::testing::Test {
 protected:
  using Store = storage::Store;
  static constexpr char kId[] = "6f1d0c4e-2b8a-4c55-9d3e-0a1b2c3d4e5f";

  void SetUp() override {
    ::mkdir((dir_.path() + "index").c_str(), 0700);
    ::mkdir((dir_.path() + "user").c_str(), 0700);
    ASSERT_TRUE(platform::ReplaceFileAtomically(dir_.path() + "user/imgs.txt", kTestIconNames));
    Open(kId);
  }

  SessionOptions Options(const std::string& id) {
    SessionOptions options;
    options.index_dir = dir_.path() + "index/";
    options.new_database_id = [id] { return id; };
    options.categories_icon = 2;
    options.bin_icon = 8;
    return options;
  }

  void Open(const std::string& id, const std::string& file = "db.qvnb") {
    ASSERT_EQ(OpenStatus::kOpened, session_.Open(dir_.File(file), Options(id), prompter_));
    editor_ = std::make_unique<TreeEditor>(session_, prompter_, &icons_, &hooks_);
    editor_->LoadCategoryBox();
  }

  // Closes as a window does and opens the file again.
  void Reopen() {
    editor_.reset();
    session_.Close();
    Open(kId);
  }

  TreeNode* Add(TreeNode* parent, const std::string& title, const std::string& content = "",
                const std::string& ext = ".txt") {
    TreeNode* node = nullptr;
    EXPECT_EQ(EditResult::kDone,
              editor_->CreateItemWithContent(parent, title, ext, content, &node));
    return node;
  }

  // Back to a tree of the categories root and the recycle bin.
  void ResetToFixedTop() {
    while (tree().top().size() > 1) tree().Detach(tree().top().back().get());
  }

  // A custom category below the categories root, as "New Custom Category"
  // makes one.
  TreeNode* AddCategory(const std::string& title) {
    Store& s = store();
    storage::ItemRecord r;
    EXPECT_TRUE(s.AppendItem(&r).ok());
    r.set_extension(".lbmgr");
    r.set_category(true);
    r.set_icon_index(10);
    EXPECT_TRUE(s.WriteItem(&r).ok());
    TreeNode* node = tree().Add(FindCategoriesRoot(tree()), title, r.own_offset(), r.item_id());
    editor_->AddToCategoryBox(title);
    return node;
  }

  // The user's part of the tree as "title(level)" in tree order, without
  // the categories branch.
  std::string Shape() {
    std::string out;
    tree().ForEach([&](TreeNode* n) {
      if (!IsInCategoriesBranch(n)) out += n->title + "(" + std::to_string(n->Level()) + ")";
      return true;
    });
    return out;
  }
  // Every top-level title.
  std::string TopTitles() {
    std::string out;
    for (const auto& n : tree().top()) out += (out.empty() ? "" : ",") + n->title;
    return out;
  }

  storage::ItemRecord Record(const TreeNode& node) {
    return store().ReadItemRecord(node.offset).value_or(storage::ItemRecord());
  }
  std::string Content(const TreeNode& node) {
    std::string out;
    storage::ItemRecord r = Record(node);
    store().ReadContent(r, &out, true);
    return out;
  }

  Store& store() { return session_.store(); }
  ItemTree& tree() { return session_.tree(); }
  TreeNode* Bin() { return FindRecycleBin(store(), tree()); }

  testing_support::TempDir dir_;
  testing_support::ScriptedPrompter prompter_;
  RecordingHooks hooks_;
  IconNames icons_{dir_.path() + "user", dir_.path() + "shared"};
  DatabaseSession session_;
  std::unique_ptr<TreeEditor> editor_;
};

}  // namespace core::database

#endif  // QV_TESTS_CORE_DATABASE_OPERATIONS_EDITOR_FIXTURE_H_
