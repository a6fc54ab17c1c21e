// lists_fixture.h
//
// A database window's lists over a new database in a temporary folder: the
// tree editor with hooks that pass category drops to the categories page,
// the attachment list, bookmarks, related items and the categories page,
// and verbs to show an item, make files and check the database.

#ifndef QV_TESTS_CORE_WINDOW_LISTS_LISTS_FIXTURE_H_
#define QV_TESTS_CORE_WINDOW_LISTS_LISTS_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/database/compaction.h"
#include "core/database/database_check.h"
#include "core/database/operations/editor_fixture.h"
#include "core/platform/atomic_file.h"
#include "core/platform/scoped_env.h"
#include "core/window/attachments.h"
#include "core/window/bookmarks.h"
#include "core/window/custom_categories.h"
#include "core/window/related_items.h"

namespace core::window {

// The database window's side of a drop on a category node.
struct PaneHooks : database::TreeWindowHooks {
  CategoryPane* pane = nullptr;
  bool AddToShownCategory(const database::TreeNode& item,
                          const database::TreeNode& category) override {
    return pane && pane->AddToShownCategory(&item, &category);
  }
  void CategoryDeleted(const std::string& title) override {
    if (pane) pane->CategoryDeleted(title);
  }
  void CategoryRenamed(const std::string& o, const std::string& n) override {
    if (pane) pane->CategoryRenamed(o, n);
  }
};

class ListsTest : public database::EditorTest {
 protected:
  using TreeNode = database::TreeNode;
  using Answer = platform::Answer;

  void SetUp() override {
    database::EditorTest::SetUp();
    ::mkdir(dir_.File("tmp").c_str(), 0700);
    env_.Set("QV_TEMP_DIR", dir_.File("tmp"));
    MakeLists();
  }

  void MakeLists() {
    pane_.reset();
    editor_ = std::make_unique<database::TreeEditor>(session_, prompter_, &icons_, &pane_hooks_);
    editor_->LoadCategoryBox();
    attachments_ = std::make_unique<AttachmentList>(store(), prompter_);
    bookmarks_ = std::make_unique<Bookmarks>(store(), prompter_);
    related_ = std::make_unique<RelatedItems>(store(), prompter_);
    pane_ = std::make_unique<CategoryPane>(*editor_);
    pane_hooks_.pane = pane_.get();
  }

  // Closes as a window does (pending lists first) and opens the file again.
  void ReopenWindow() {
    ASSERT_TRUE(attachments_->Write().ok());
    ASSERT_TRUE(bookmarks_->Write().ok());
    ASSERT_TRUE(related_->Write().ok());
    ASSERT_TRUE(pane_->Write().ok());
    Reopen();
    MakeLists();
  }

  // The selection moves to node: the old item's lists are written, node
  // becomes the item shown, and its lists are loaded.
  void Show(const TreeNode* node) {
    ASSERT_TRUE(attachments_->Write().ok());
    ASSERT_TRUE(related_->Write().ok());
    attachments_->Forget();
    ASSERT_TRUE(store().ReadItemRecord(node->offset).has_value());
    shown_ = node->offset;
    attachments_->Load(shown_);
    related_->SelectionChanged(shown_);
  }

  std::string MakeFile(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(platform::ReplaceFileAtomically(path, bytes).ok());
    return path;
  }

  // Compacts in place and saves the tree, as "Optimize for Size" does.
  void Compact() {
    database::CompactOptions options;
    options.index_dir = dir_.path() + "index/";
    options.bin_icon = 8;
    ASSERT_TRUE(database::CompactDatabase(store(), tree(), "", options, &prompter_).ok());
    ASSERT_TRUE(session_.SaveTree());
  }

  void ExpectClean() {
    for (const auto& fault : database::CheckDatabase(store(), tree())) {
      ADD_FAILURE() << database::FormatFault(fault);
    }
  }

  testing_support::ScopedEnv env_;
  PaneHooks pane_hooks_;
  // The record offset of the item shown (Show).
  int32_t shown_ = 0;
  std::unique_ptr<AttachmentList> attachments_;
  std::unique_ptr<Bookmarks> bookmarks_;
  std::unique_ptr<RelatedItems> related_;
  std::unique_ptr<CategoryPane> pane_;
};

}  // namespace core::window

#endif  // QV_TESTS_CORE_WINDOW_LISTS_LISTS_FIXTURE_H_
