// lifecycle_fixture.h
//
// A temporary folder with an index folder, sessions opened the way a
// database window opens them, and small verbs that give items every kind of
// block (content, brief, password, related items, attachments), custom
// categories with entries, and bookmarks.

#ifndef QV_TESTS_CORE_DATABASE_LIFECYCLE_LIFECYCLE_FIXTURE_H_
#define QV_TESTS_CORE_DATABASE_LIFECYCLE_LIFECYCLE_FIXTURE_H_

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/database/database_session.h"
#include "core/database/item_tree.h"
#include "core/database/tree_index.h"
#include "core/platform/atomic_file.h"
#include "core/storage/password.h"
#include "core/storage/payload.h"
#include "core/storage/store.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace core::database {

using storage::Header;
using storage::ItemRecord;
using storage::Store;

// The icon indexes a new database's fixed top gets in these tests.
inline constexpr int kTestCategoriesIcon = 2;
// Options() passes these as categories_icon and bin_icon; RecoveryTest passes only the categories
// one.
inline constexpr int kTestBinIcon = 8;

// Each test gets a fresh TempDir. prompter_ and id_counter_ are shared by every session, copy and
// recovery made within one test, so queued answers and generated IDs run on across them.
class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty path would turn index_dir_ into a folder relative to the working directory.
    ASSERT_FALSE(dir_.path().empty());
    index_dir_ = dir_.path() + "index/";
    ::mkdir(index_dir_.c_str(), 0700);
  }

  // Every options object draws IDs from the same counter, so no two databases in one test share an
  // ID. The first call gives "00000000-0000-4000-8000-000000000001", the second ends in "002".
  SessionOptions Options() {
    SessionOptions o;
    o.index_dir = index_dir_;
    o.categories_icon = kTestCategoriesIcon;
    o.bin_icon = kTestBinIcon;
    // The callable keeps a pointer to the fixture's counter, so it must not outlive the fixture.
    int* counter = &id_counter_;
    o.new_database_id = [counter] {
      // 40 bytes hold the 36 characters plus the terminator.
      char buf[40];
      std::snprintf(buf, sizeof buf, "00000000-0000-4000-8000-%012d", ++*counter);
      return std::string(buf);
    };
    return o;
  }

  // Opens (creating when missing) the database dir_/name.
  std::unique_ptr<DatabaseSession> Open(const std::string& name) {
    auto s = std::make_unique<DatabaseSession>();
    // A failed open is recorded but the session is still returned, so later steps run and report
    // their own failures.
    EXPECT_EQ(OpenStatus::kOpened, s->Open(dir_.File(name), Options(), prompter_)) << name;
    return s;
  }

  // An item with content as the last child of parent (null: top level).
  TreeNode* AddItem(DatabaseSession& s, TreeNode* parent, const std::string& title,
                    const std::string& content = "", const std::string& ext = ".txt") {
    ItemRecord r;
    // An empty content appends a bare record; otherwise the record gets a content block with ext,
    // ".txt" by default.
    const Status added = content.empty() ? s.store().AppendItem(&r)
                                         : s.store().AppendItemWithContent(content, ext, &r);
    EXPECT_TRUE(added.ok()) << added.ToString();
    // Marking the tree changed makes the next close save the tree and take a snapshot, as the
    // close test expects.
    s.store().set_tree_changed(true);
    // The node takes its offset and ID from the record, so the tree and the store agree.
    return s.tree().Add(parent, title, r.own_offset(), r.item_id());
  }

  // Reads node's record, lets fn change it, writes it.
  template <typename Fn>
  void Change(DatabaseSession& s, const TreeNode* node, Fn fn) {
    // A read, change, write of one record; a missing record fails the test before fn runs.
    std::optional<ItemRecord> r = s.store().ReadItemRecord(node->offset);
    ASSERT_TRUE(r.has_value());
    fn(*r);
    ASSERT_TRUE(s.store().WriteItem(&*r).ok());
  }

  void SetBrief(DatabaseSession& s, const TreeNode* node, const std::string& brief) {
    std::optional<ItemRecord> r = s.store().ReadItemRecord(node->offset);
    ASSERT_TRUE(r.has_value());
    ASSERT_TRUE(s.store().WriteBrief(&*r, brief).ok());
  }

  // IDs and titles go into two parallel blocks in the same order; each AppendEncoded returns an
  // offset and size that the record then points at.
  void SetRelated(DatabaseSession& s, const TreeNode* node, const std::vector<TreeNode*>& related) {
    std::vector<int32_t> ids;
    std::vector<std::string> titles;
    for (TreeNode* r : related) {
      ids.push_back(r->item_id);
      titles.push_back(r->title);
    }
    int32_t io, is, to, ts;
    ASSERT_TRUE(s.store().AppendEncoded(storage::Int32ListToBytes(ids), &io, &is).ok());
    ASSERT_TRUE(s.store().AppendEncoded(storage::StringListToBytes(titles), &to, &ts).ok());
    Change(s, node, [&](ItemRecord& r) {
      r.set_related_ids(io, is);
      r.set_related_tree(to, ts);
    });
  }

  // The existing list and names blocks are read first, so a second attachment is appended to them
  // instead of replacing them. The attachment record and its data are written, then both lists are
  // written as new blocks and the item record is pointed at them.
  void AddAttachment(DatabaseSession& s, const TreeNode* node, const std::string& name,
                     const std::string& data) {
    Store& t = s.store();
    const std::optional<ItemRecord> read = t.ReadItemRecord(node->offset);
    ASSERT_TRUE(read.has_value());
    std::vector<int32_t> list;
    std::vector<std::string> names;
    const ItemRecord& r0 = *read;
    std::string bytes;
    // A non-positive offset means no list yet; a failed read also leaves the list empty.
    if (r0.list_offset() > 0 && t.ReadBlock(r0.list_offset(), r0.list_size(), true, &bytes)) {
      list = storage::BytesToInt32List(bytes);
    }
    if (r0.names_offset() > 0 && t.ReadBlock(r0.names_offset(), r0.names_size(), true, &bytes)) {
      names = storage::BytesToStringList(bytes);
    }
    storage::AttachmentRecord a;
    int32_t att = 0;
    // att receives the position of the new attachment record, which is what the list stores.
    ASSERT_TRUE(t.AppendAttachment(&a, &att).ok());
    int32_t o, sz;
    ASSERT_TRUE(t.AppendEncoded(data, &o, &sz).ok());
    a.set_extension(".bin");
    a.set_data(o, sz);
    ASSERT_TRUE(t.WriteAttachment(&a, att).ok());
    list.push_back(att);
    names.push_back(name);
    int32_t lo, ls, no, ns;
    ASSERT_TRUE(t.AppendEncoded(storage::Int32ListToBytes(list), &lo, &ls).ok());
    ASSERT_TRUE(t.AppendEncoded(storage::StringListToBytes(names), &no, &ns).ok());
    Change(s, node, [&](ItemRecord& r) {
      r.set_list(lo, ls);
      // The setters take 16-bit sizes and counts; the count is kept equal to the list's length.
      r.set_names(no, static_cast<uint16_t>(ns));
      r.set_attachment_count(static_cast<uint16_t>(list.size()));
    });
  }

  // A custom category below "Custom Categories" listing entries.
  TreeNode* AddCategory(DatabaseSession& s, const std::string& title,
                        const std::vector<TreeNode*>& entries) {
    // Unlike attachments, a category keeps entry offsets in its content block and entry titles in
    // its list block, and it is marked by the category flag and the ".lbmgr" extension.
    TreeNode* root = s.tree().CategoriesRoot();
    TreeNode* cat = AddItem(s, root, title);
    std::vector<int32_t> offsets;
    std::vector<std::string> titles;
    for (TreeNode* e : entries) {
      offsets.push_back(e->offset);
      titles.push_back(e->title);
    }
    int32_t co, cs, lo, ls;
    EXPECT_TRUE(s.store().AppendEncoded(storage::Int32ListToBytes(offsets), &co, &cs).ok());
    EXPECT_TRUE(s.store().AppendEncoded(storage::StringListToBytes(titles), &lo, &ls).ok());
    Change(s, cat, [&](ItemRecord& r) {
      r.set_category(true);
      r.set_extension(".lbmgr");
      r.set_content(co, cs);
      r.set_list(lo, ls);
    });
    return cat;
  }

  // The bookmark blocks of the header, as the bookmark pane writes them.
  void SetBookmarks(DatabaseSession& s, const std::vector<TreeNode*>& marks) {
    std::vector<int32_t> offsets;
    std::vector<std::string> titles;
    for (TreeNode* m : marks) {
      offsets.push_back(m->offset);
      titles.push_back(m->title);
    }
    int32_t oo, os, to, ts;
    ASSERT_TRUE(s.store().AppendEncoded(storage::Int32ListToBytes(offsets), &oo, &os).ok());
    ASSERT_TRUE(s.store().AppendEncoded(storage::StringListToBytes(titles), &to, &ts).ok());
    // Bookmarks live in header blocks, not in a record, so the header is written; the tree is not
    // marked changed.
    s.store().header().set_block(Header::kBookmarkOffsets, oo, os);
    s.store().header().set_block(Header::kBookmarkTree, to, ts);
    ASSERT_TRUE(s.store().WriteHeader().ok());
  }

  // ---- Reading back --------------------------------------------------------

  static std::string Content(Store& t, int32_t offset) {
    // A missing record becomes a default record, so the result is empty text instead of a failure.
    const ItemRecord r = t.ReadItemRecord(offset).value_or(ItemRecord());
    std::string out;
    t.ReadContent(r, &out, true);
    return out;
  }

  // The decoded data of every attachment of the record at offset.
  static std::vector<std::string> Attachments(Store& t, int32_t offset) {
    const ItemRecord r = t.ReadItemRecord(offset).value_or(ItemRecord());
    std::vector<std::string> out;
    std::string list;
    if (r.list_offset() <= 0 || !t.ReadBlock(r.list_offset(), r.list_size(), true, &list)) {
      return out;
    }
    // A missing attachment record becomes a default one, and its data is read through that
    // record's offset and size.
    for (int32_t at : storage::BytesToInt32List(list)) {
      const storage::AttachmentRecord a =
          t.ReadAttachmentRecord(at).value_or(storage::AttachmentRecord());
      out.push_back(t.ReadText(a.data_offset(), a.data_size()));
    }
    return out;
  }

  static std::vector<int32_t> Int32Block(Store& t, int32_t offset, int32_t size) {
    std::string bytes;
    // A non-positive offset means the block is absent, which gives an empty list.
    if (offset <= 0 || !t.ReadBlock(offset, size, true, &bytes)) return {};
    return storage::BytesToInt32List(bytes);
  }

  // "Title(ID)" of every node in tree order.
  static std::string Shape(const ItemTree& tree) {
    std::string out;
    // Dots mark depth, with top-level nodes at none; a top "Folder" of ID 1 with child "A" of ID 2
    // gives "Folder(1) .A(2) ". Returning true keeps the walk going.
    tree.ForEach([&](TreeNode* n) {
      out += std::string(static_cast<size_t>(n->Level()), '.') + n->title + "(" +
             std::to_string(n->item_id) + ") ";
      return true;
    });
    return out;
  }

  static std::string FileBytes(const std::string& path) {
    std::string bytes;
    // A failed read is ignored, so a missing file reads as the empty string.
    platform::ReadWholeFile(path, &bytes);
    return bytes;
  }

  std::string IndexFile(const std::string& id, const char* ext) const {
    return IndexFilePath(index_dir_, id, ext);
  }

  testing_support::TempDir dir_;
  // Set by SetUp; RecoveryTest points it one folder deeper.
  std::string index_dir_;
  testing_support::ScriptedPrompter prompter_;
  int id_counter_ = 0;
};

// A prompter that asks to stop once a long walk reported `after` steps.
class CancellingPrompter : public testing_support::ScriptedPrompter {
 public:
  explicit CancellingPrompter(int after) : after_(after) {}
  // Progress calls are counted over the prompter's whole life. With after 2, the first call makes
  // steps_ 1, and the second makes it 2 and sets cancel.
  void Progress(int64_t position, int64_t maximum) override {
    ScriptedPrompter::Progress(position, maximum);
    if (++steps_ >= after_) cancel = true;
  }

 private:
  int after_;
  int steps_ = 0;
};

}  // namespace core::database

#endif  // QV_TESTS_CORE_DATABASE_LIFECYCLE_LIFECYCLE_FIXTURE_H_
