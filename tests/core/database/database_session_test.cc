// Tests of opening and closing a database as its window does.

#include "core/database/database_session.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/database/tree_index.h"
#include "core/platform/atomic_file.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace core::database {
namespace {

// Each test gets its own temporary folder, so the database path and its index folder never carry
// over between tests.
class DatabaseSessionTest : public ::testing::Test {
 protected:
  SessionOptions Options() {
    SessionOptions o;
    o.index_dir = dir_.path() + "index/";
    std::filesystem::create_directories(o.index_dir);
    // The lambda shares ids_ across every call made in one test, so the first database created
    // gets the ID ending in 0, 36 characters long, which the round-trip test later looks up by
    // name.
    o.new_database_id = [this] { return "6f9619ff-8b86-d011-b42d-00c04fc964f" + std::to_string(ids_++); };
    return o;
  }
  std::string Bytes(const std::string& path) {
    std::string b;
    platform::ReadWholeFile(path, &b);
    return b;
  }

  testing_support::TempDir dir_;
  testing_support::ScriptedPrompter prompter_;
  int ids_ = 0;
  // Relies on dir_ being declared above path_: members are built in declaration order, so moving
  // path_ up would call File on a folder not yet constructed.
  std::string path_ = dir_.File("db.qvnb");
};

TEST_F(DatabaseSessionTest, NewDatabaseRoundTripsThroughExternalIndexFiles) {
  {
    DatabaseSession s;
    ASSERT_EQ(OpenStatus::kOpened, s.Open(path_, Options(), prompter_));
    EXPECT_TRUE(s.created());
    EXPECT_EQ(36u, s.database_id().size());
    const auto& h = s.store().header();
    EXPECT_GT(h.database_id_offset(), 0);
    EXPECT_EQ(path_, s.store().ReadText(h.stored_path_offset(), h.stored_path_size()));
    ASSERT_NE(nullptr, s.tree().CategoriesRoot()->FirstChild());
    storage::ItemRecord rec;
    ASSERT_TRUE(s.store().AppendItemWithContent("text", ".txt", &rec).ok());
    // The node takes the counter as it stands after the append, the ID 3 that the reopened tree is
    // searched for below.
    s.tree().Add(nullptr, "Note", rec.own_offset(), s.store().header().item_id_counter());
    EXPECT_TRUE(s.Close());  // the tree changed: saved at close
  }
  // The index files are found under the ID from the first Options call, the one that created the
  // database.
  EXPECT_TRUE(UsesExternalIndex(dir_.path() + "index/", "6f9619ff-8b86-d011-b42d-00c04fc964f0"));
  DatabaseSession again;
  ASSERT_EQ(OpenStatus::kOpened, again.Open(path_, Options(), prompter_));
  EXPECT_FALSE(again.created());
  ASSERT_NE(nullptr, again.tree().FindById(3));
  EXPECT_EQ("Note", again.tree().FindById(3)->title);
}

TEST_F(DatabaseSessionTest, FilesThatAreNotDatabasesAreRefusedAndLeftAlone) {
  // A short text and a 4000-byte run are both tried, and each must be left byte for byte as
  // written.
  for (std::string content : {std::string("plain text, not a database"),
                              std::string(4000, 'x')}) {
    EXPECT_TRUE(platform::ReplaceFileAtomically(path_, content).ok());
    DatabaseSession s;
    EXPECT_EQ(OpenStatus::kNotADatabase, s.Open(path_, Options(), prompter_));
    EXPECT_EQ(content, Bytes(path_));
  }
}

TEST_F(DatabaseSessionTest, AHeldFileIsReported) {
  // first stays open for the whole test, so the second Open finds the file held.
  DatabaseSession first;
  ASSERT_EQ(OpenStatus::kOpened, first.Open(path_, Options(), prompter_));
  DatabaseSession second;
  testing_support::ScriptedPrompter p;
  EXPECT_EQ(OpenStatus::kHeldElsewhere, second.Open(path_, Options(), p));
  EXPECT_EQ(std::vector<std::string>{"File has been opened."}, p.informed);
}

TEST_F(DatabaseSessionTest, TheDatabasePasswordGuardsOpening) {
  {
    DatabaseSession s;
    ASSERT_EQ(OpenStatus::kOpened, s.Open(path_, Options(), prompter_));
    ASSERT_TRUE(storage::ApplyDatabasePassword(s.store(), "pw", s.password_key()));
  }
  DatabaseSession refused;
  testing_support::ScriptedPrompter wrong;
  // Every scripted password is wrong, so opening must end refused.
  wrong.passwords = {"a", "b", "c"};
  EXPECT_EQ(OpenStatus::kPasswordRefused, refused.Open(path_, Options(), wrong));
  DatabaseSession opened;
  testing_support::ScriptedPrompter right;
  right.passwords = {"pw"};
  EXPECT_EQ(OpenStatus::kOpened, opened.Open(path_, Options(), right));
}

}  // namespace
}  // namespace core::database
