// Tests of the password transform, the prompts and the stored forms.

#include "core/storage/password.h"

#include <gtest/gtest.h>

#include "core/storage/store.h"
#include "core/util/settings_keys.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace core::storage {
namespace {

constexpr uint32_t kKey = util::kDefaultPasswordKey;

// The hand trace follows this order: add K2 to the first byte; add the first to the second and XOR
// K0; add K3 to the second; add the second to the first and XOR K1.
TEST(TransformPasswordTest, FollowsTheByteRecipe) {
  // One pass by hand on "ab" with key bytes K0..K3 = 0x17, 0x9E, 0x3C, 0x5A.
  std::string p = "ab";
  TransformPassword(&p, kKey, 1);
  uint8_t p1 = static_cast<uint8_t>('a' + 0x3C);
  uint8_t p2 = static_cast<uint8_t>((p1 + 'b') & 0xff) ^ 0x17;
  p2 = static_cast<uint8_t>(p2 + 0x5A);
  p1 = static_cast<uint8_t>((p2 + p1) & 0xff) ^ 0x9E;
  EXPECT_EQ(std::string({static_cast<char>(p1), static_cast<char>(p2)}), p);

  // A single character takes steps 1 and 3 only.
  std::string one = "x";
  TransformPassword(&one, kKey, 1);
  EXPECT_EQ(static_cast<char>('x' + 0x3C + 0x5A), one[0]);

  std::string empty;
  // An empty password stays empty with the default pass count.
  TransformPassword(&empty, kKey);
  EXPECT_TRUE(empty.empty());
}

TEST(TransformPasswordTest, IsStableAndSpreadsChanges) {
  EXPECT_EQ(TransformedPassword("secret", kKey), TransformedPassword("secret", kKey));
  const std::string a = TransformedPassword("secret", kKey);
  const std::string b = TransformedPassword("secreT", kKey);
  ASSERT_EQ(a.size(), b.size());
  // Changing only the last character changes every byte of the transformed result, not just the
  // last one.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NE(a[i], b[i]) << i;
  EXPECT_NE(a, TransformedPassword("secret", kKey ^ 1)) << "the key matters";
}

// Each test gets a new database file in its own temp directory and a prompter that replays
// scripted answers.
class PasswordStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store_.Create(dir_.File("p.qvnb"), Store::Mode::kCreate)); }
  testing_support::TempDir dir_;
  Store store_;
  testing_support::ScriptedPrompter prompter_;
};

TEST_F(PasswordStoreTest, DatabasePasswordChecks) {
  // With no database password set, the check passes without prompting.
  EXPECT_TRUE(CheckDatabasePassword(store_, prompter_, kKey));
  EXPECT_EQ(0, prompter_.password_prompts) << "no password, no prompt";

  ASSERT_TRUE(ApplyDatabasePassword(store_, "open sesame", kKey));
  struct Case {
    const char* name;
    std::vector<std::optional<std::string>> answers;
    bool passes;
    int prompts;
    bool message;
  } cases[] = {
      {"right first time", {"open sesame"}, true, 1, false},
      {"right at the third prompt", {"x", "", "open sesame"}, true, 3, false},
      {"three wrong answers", {"a", "b", "c"}, false, 3, true},
      {"cancel stops at once, silently", {"a", std::nullopt}, false, 2, false},
      {"trailing blank is wrong", {"open sesame ", "open sesame ", "open sesame "}, false, 3, true},
  };
  for (const Case& c : cases) {
    testing_support::ScriptedPrompter p;
    p.passwords.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(c.passes, CheckDatabasePassword(store_, p, kKey)) << c.name;
    EXPECT_EQ(c.prompts, p.password_prompts) << c.name;
    EXPECT_EQ(c.message ? 1u : 0u, p.errors.size()) << c.name;
    if (c.message) {
      EXPECT_EQ("Password incorrect", p.errors[0]) << c.name;
    }
  }

  // Removing it stores offset and size 0 and the next open asks nothing.
  ASSERT_TRUE(ApplyDatabasePassword(store_, "", kKey));
  EXPECT_EQ(0, store_.header().password_offset());
  EXPECT_EQ(0, store_.header().password_size());
  testing_support::ScriptedPrompter p;
  EXPECT_TRUE(CheckDatabasePassword(store_, p, kKey));
  EXPECT_EQ(0, p.password_prompts);
}

TEST_F(PasswordStoreTest, AnUndecodableDatabasePasswordLocksTheDatabase) {
  // The header now names 30 bytes at offset 544 that don't decode as a block.
  store_.header().set_password(544, 30);  // points at bytes that are no block
  ItemRecord item;
  ASSERT_TRUE(store_.AppendItem(&item).ok());
  testing_support::ScriptedPrompter p;
  p.passwords = {"", "anything", "else"};
  // An undecodable stored password fails every answer, including the empty one.
  EXPECT_FALSE(CheckDatabasePassword(store_, p, kKey));
}

TEST_F(PasswordStoreTest, ItemPasswordCancelLeadsToTheNextPrompt) {
  ItemRecord item;
  ASSERT_TRUE(store_.AppendItem(&item).ok());
  const int32_t rec = item.own_offset();
  // ApplyItemPassword writes the record, so reading it back from its offset shows the same
  // password size.
  ASSERT_TRUE(ApplyItemPassword(store_, &item, "pw", kKey).ok());
  EXPECT_GT(item.password_size(), 0);
  EXPECT_EQ(item.password_size(), store_.ReadItemRecord(rec)->password_size());

  testing_support::ScriptedPrompter p;
  // Unlike the database prompt, a cancel on an item prompt moves on to the next prompt, and the
  // second answer passes.
  p.passwords = {std::nullopt, "pw"};
  EXPECT_TRUE(CheckItemPassword(store_, rec, p, kKey));
  EXPECT_EQ(2, p.password_prompts);

  testing_support::ScriptedPrompter q;
  q.passwords = {std::nullopt, std::nullopt, std::nullopt};
  // Three cancels use up the prompts and end in one "Password incorrect" message.
  EXPECT_FALSE(CheckItemPassword(store_, rec, q, kKey));
  EXPECT_EQ(std::vector<std::string>{"Password incorrect"}, q.errors);

  testing_support::ScriptedPrompter none;
  // Offset 0 passes without any prompt.
  EXPECT_TRUE(CheckItemPassword(store_, 0, none, kKey)) << "a missing node passes";
}

TEST(PasswordChangeTest, OkNeedsAVerifiedOldPasswordAndTwoEqualNewOnes) {
  // An empty stored password means there's no old password to check, so it counts as verified from
  // the start.
  PasswordChange fresh("", kKey);
  EXPECT_FALSE(fresh.has_old());
  EXPECT_TRUE(fresh.verified());
  fresh.SetNew("n");
  // OK needs the new password and its repeat to be equal, so a new one alone isn't enough.
  EXPECT_FALSE(fresh.ok_enabled());
  fresh.SetAgain("n");
  EXPECT_TRUE(fresh.ok_enabled());

  PasswordChange change(TransformedPassword("old", kKey), kKey);
  change.SetNew("new");
  change.SetAgain("new");
  // With a stored password, OK also needs the old one typed exactly. A later mismatch between new
  // and again disables OK again.
  EXPECT_FALSE(change.ok_enabled());
  change.SetOld("old ");
  EXPECT_FALSE(change.ok_enabled()) << "a trailing space is not the old password";
  change.SetOld("old");
  EXPECT_TRUE(change.ok_enabled());
  change.SetAgain("newer");
  EXPECT_FALSE(change.ok_enabled());
}

}  // namespace
}  // namespace core::storage
