// Tests of a database's identity: which external index belongs to which
// file when files are copied, moved, restored or compacted, hostile
// Database IDs, missing index files and relative paths. Every database is
// checked with the integrity walk after it is reopened.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/database/compaction.h"
#include "core/database/database_check.h"
#include "core/database/index_binding.h"
#include "core/database/item_operations.h"
#include "core/database/lifecycle/lifecycle_fixture.h"

namespace core::database {
namespace {

class DatabaseIdentityTest : public LifecycleTest {
 protected:
  // Opens path (not creating it) and expects it to open.
  std::unique_ptr<DatabaseSession> Reopen(const std::string& path, bool read_only = false) {
    auto s = std::make_unique<DatabaseSession>();
    SessionOptions o = Options();
    o.read_only = read_only;
    EXPECT_EQ(OpenStatus::kOpened, s->Open(path, o, prompter_)) << path;
    if (s->is_open()) {
      EXPECT_TRUE(CheckDatabase(s->store(), s->tree()).empty()) << path;
    }
    return s;
  }
  // Titles of the user items (outside the categories branch), in tree order.
  static std::string Titles(const ItemTree& tree) {
    std::string out;
    tree.ForEach([&](TreeNode* n) {
      if (!IsInCategoriesBranch(n)) out += n->title + ";";
      return true;
    });
    return out;
  }
  // Makes dir_/name with the given items and closes it.
  std::string Make(const std::string& name, const std::vector<std::string>& titles) {
    auto s = Open(name);
    for (const std::string& t : titles) AddItem(*s, nullptr, t, t + " text");
    s->Close();
    return dir_.File(name);
  }
  static void Copy(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  }
  // Points the Database ID reference at a new text block.
  static void SetDatabaseIdBlock(const std::string& path, const std::string& id) {
    Store t(path, Store::Mode::kOpen);
    int32_t at, size;
    ASSERT_TRUE(t.AppendEncoded(id, &at, &size));
    t.header().set_database_id(at, size);
    ASSERT_TRUE(t.WriteHeader());
  }
};

TEST_F(DatabaseIdentityTest, HostileDatabaseIdNeverNamesAFile) {
  const std::string path = Make("h.qvnb", {"A"});
  // The ID climbs out of the index folder; the NUL byte would cut the
  // extension off the path and make the index recovery delete the target.
  const std::string victim = dir_.File("victim");
  ASSERT_TRUE(platform::WriteFileSynced(victim, "keep me"));
  ASSERT_TRUE(platform::WriteFileSynced(victim + ".idxa", "keep me too"));
  for (const std::string& id : {std::string("../victim") + '\0', std::string("../victim"),
                                std::string("../../../../victim/notes")}) {
    SetDatabaseIdBlock(path, id);
    for (bool read_only : {true, false}) {
      auto s = Reopen(path, read_only);
      ASSERT_TRUE(s->is_open());
      EXPECT_EQ(0u, Titles(s->tree()).rfind("A;", 0));
      AddItem(*s, nullptr, "B");
      s->Close();
      EXPECT_EQ("keep me", FileBytes(victim));
      EXPECT_EQ("keep me too", FileBytes(victim + ".idxa"));
      if (!read_only) {
        // A changing open gave it an ID of its own, so the next open is normal.
        Store t(path, Store::Mode::kOpen);
        EXPECT_TRUE(IsValidDatabaseId(t.ReadDatabaseID()));
      }
    }
  }
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
    const std::string n = e.path().filename().string();
    if (n.rfind("victim", 0) == 0) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"victim", "victim.idxa"}), names);
}

TEST_F(DatabaseIdentityTest, ACopyOpensAsItsOwnDatabaseAndLeavesTheOriginalAlone) {
  const std::string original = Make("o.qvnb", {"A", "B"});
  ASSERT_EQ(0, ::mkdir(dir_.File("elsewhere").c_str(), 0700));
  for (const std::string& copy : {dir_.File("copy.qvnb"), dir_.File("elsewhere/o.qvnb")}) {
    Copy(original, copy);
    const std::string original_bytes = FileBytes(original);
    std::string copy_id;
    {
      auto c = Reopen(copy);
      EXPECT_EQ("A;B;", Titles(c->tree()));
      copy_id = c->database_id();
      AddItem(*c, nullptr, "Only in the copy");
      ASSERT_EQ(CompactStatus::kCompacted,
                OptimizeForSize(*c, prompter_, /*confirm=*/false).status)
          << (prompter_.errors.empty() ? "" : prompter_.errors.back());
    }
    auto o = Reopen(original, /*read_only=*/true);
    EXPECT_NE(copy_id, o->database_id());
    EXPECT_EQ("A;B;", Titles(o->tree()));
    EXPECT_EQ(original_bytes, FileBytes(original));
    o->Close();
    auto c = Reopen(copy);
    EXPECT_EQ(copy_id, c->database_id());
    EXPECT_EQ("A;B;Only in the copy;", Titles(c->tree()));
  }
}

TEST_F(DatabaseIdentityTest, AMovedDatabaseOpensAsItself) {
  const std::string home = Make("m.qvnb", {"A"});
  std::string id;
  {
    auto s = Reopen(home);
    id = s->database_id();
    AddItem(*s, nullptr, "B");  // saved to the index at close
  }
  ASSERT_EQ(0, ::mkdir(dir_.File("moved").c_str(), 0700));
  const std::string moved = dir_.File("moved/m.qvnb");
  ASSERT_EQ(0, std::rename(home.c_str(), moved.c_str()));
  {
    auto s = Reopen(moved);
    EXPECT_EQ(id, s->database_id());
    EXPECT_EQ(IndexClaim::kMoved, s->binding().claim);
    EXPECT_EQ("A;B;", Titles(s->tree()));
    const Header& h = s->store().header();
    EXPECT_EQ(moved, s->store().ReadText(h.stored_path_offset(), h.stored_path_size()));
  }
  auto again = Reopen(moved);
  EXPECT_EQ(IndexClaim::kOwn, again->binding().claim);
  EXPECT_EQ(id, again->database_id());
}

TEST_F(DatabaseIdentityTest, ARestoredBackupNeverTakesTheNewerIndex) {
  const std::string path = Make("r.qvnb", {"A"});
  const std::string backup = dir_.File("r.backup");
  Copy(path, backup);
  {
    auto s = Reopen(path);
    AddItem(*s, nullptr, "Added after the backup", "new text");
  }
  Copy(backup, path);  // restored over the newer file, same path, same ID
  auto s = Reopen(path);
  EXPECT_EQ(IndexClaim::kStale, s->binding().claim);
  EXPECT_EQ("A;", Titles(s->tree()));
}

TEST_F(DatabaseIdentityTest, MissingIndexFilesOpenFromTheEmbeddedTreeOrNotAtAll) {
  const std::string path = Make("x.qvnb", {"A", "B"});
  std::string id;
  {
    auto s = Reopen(path);
    id = s->database_id();
  }
  for (const char* ext : {".idxa", ".idxb", ".idxc", ".idxs"}) ::unlink(IndexFile(id, ext).c_str());
  {
    auto s = Reopen(path);
    EXPECT_EQ("A;B;", Titles(s->tree()));
  }
  // Neither index files nor an embedded tree: nothing says where the items
  // are, and nothing is written (the items are not replaced by a new tree).
  for (const char* ext : {".idxa", ".idxb", ".idxc", ".idxs"}) ::unlink(IndexFile(id, ext).c_str());
  {
    Store t(path, Store::Mode::kOpen);
    for (Header::Block b : {Header::kTreeOffsets, Header::kTreeText, Header::kTreeIds}) {
      t.header().set_block(b, 0, 0);
    }
    ASSERT_TRUE(t.WriteHeader());
  }
  const std::string bytes = FileBytes(path);
  DatabaseSession s;
  testing_support::ScriptedPrompter p;
  EXPECT_EQ(OpenStatus::kTreeFailed, s.Open(path, Options(), p));
  EXPECT_EQ(std::vector<std::string>{kIndexNotFound}, p.errors);
  EXPECT_EQ(bytes, FileBytes(path));
  EXPECT_FALSE(platform::FileExists(IndexFile(id, ".idxa")));
}

TEST_F(DatabaseIdentityTest, CompactionKilledAfterTheRenameKeepsEveryItem) {
  const std::string path = Make("c.qvnb", {"A", "B", "C"});
  std::string id;
  {
    auto s = Reopen(path);
    id = s->database_id();
    AddItem(*s, nullptr, "D", "dee");
  }
  // The state a kill right after the swap leaves: the compacted file beside
  // the old external index (old offsets) and the original as ".bak".
  std::vector<std::pair<std::string, std::string>> old_index;
  for (const char* ext : {".idxa", ".idxb", ".idxc", ".idxs"}) {
    old_index.push_back({IndexFile(id, ext), FileBytes(IndexFile(id, ext))});
  }
  {
    auto s = Reopen(path);
    CompactOptions o;
    o.index_dir = index_dir_;
    ASSERT_TRUE(CompactDatabase(s->store(), s->tree(), "", o, nullptr).ok());
    s->store().set_tree_changed(false);  // killed: no tree save, no close steps
    EXPECT_TRUE(s->store().CloseFile().ok());
  }
  for (const auto& [file, bytes] : old_index) ASSERT_TRUE(platform::WriteFileSynced(file, bytes));
  ASSERT_TRUE(platform::FileExists(path + ".bak"));
  auto s = Reopen(path);
  EXPECT_EQ("A;B;C;D;", Titles(s->tree()));
  EXPECT_EQ("dee", Content(s->store(), s->tree().top().back()->offset));
  EXPECT_FALSE(platform::FileExists(path + ".bak"));
}

TEST_F(DatabaseIdentityTest, RelativePathsAreStoredAbsolute) {
  const auto old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  ASSERT_EQ(0, ::mkdir("sub", 0700));
  std::string id;
  {
    DatabaseSession s;
    ASSERT_EQ(OpenStatus::kOpened, s.Open("sub/x.qvnb", Options(), prompter_));
    id = s.database_id();
    AddItem(s, nullptr, "A");
    const Header& h = s.store().header();
    EXPECT_EQ(dir_.File("sub/x.qvnb"), s.store().ReadText(h.stored_path_offset(), h.stored_path_size()));
  }
  std::filesystem::current_path(old_cwd);
  auto s = Reopen(dir_.File("sub/x.qvnb"));
  EXPECT_EQ(id, s->database_id());
  EXPECT_EQ(IndexClaim::kOwn, s->binding().claim);
  EXPECT_EQ("A;", Titles(s->tree()));
}

TEST_F(DatabaseIdentityTest, ATreeSaveWritesTheHeaderFirst) {
  auto s = Open("t.qvnb");
  AddItem(*s, nullptr, "A");  // the item ID counter is raised in the image only
  ASSERT_TRUE(s->SaveTree());
  const std::string bytes = FileBytes(s->path());
  Header on_disk;
  std::copy(bytes.begin(), bytes.begin() + storage::kHeaderSize, on_disk.data());
  EXPECT_EQ(s->store().header().item_id_counter(), on_disk.item_id_counter());
  IndexStamp stamp;
  ASSERT_TRUE(ReadIndexStamp(index_dir_, s->database_id(), &stamp));
  EXPECT_EQ(stamp.stamp, on_disk.index_stamp());
  EXPECT_EQ(s->path(), stamp.owner);
}

TEST(IndexBindingTest, OnlyGuidsAreDatabaseIds) {
  EXPECT_TRUE(IsValidDatabaseId("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
  EXPECT_TRUE(IsValidDatabaseId("0f8fad5b-d9cb-469f-a165-70867728950e"));
  for (const char* bad : {"", "short", "../../../../.bashrc", "6F9619FF-8B86-D011-B42D-00C04FC964F/",
                          "6F9619FF-8B86-D011-B42D-00C04FC964FFF", "6F9619FF/8B86-D011-B42D-00C04FC964F",
                          "6F9619FF-8B86-D011-B42D-00C04FC964G0"}) {
    EXPECT_FALSE(IsValidDatabaseId(bad)) << bad;
    EXPECT_EQ("", IndexFilePath("/tmp/index/", bad, ".idxa")) << bad;
  }
  EXPECT_FALSE(IsValidDatabaseId(std::string("6F9619FF-8B86-D011-B42D-00C04FC964F") + '\0'));
}

}  // namespace
}  // namespace core::database
