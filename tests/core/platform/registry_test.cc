// Tests of the per-user registry file: typed round trips, the read
// conventions, damaged files and concurrent writers.

#include "core/platform/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>

#include "core/platform/atomic_file.h"
#include "core/platform/scoped_env.h"
#include "support/temp_dir.h"

namespace core::platform {
namespace {

// Key paths use backslashes between levels, and this one appears verbatim as a section header in
// the raw file check below.
constexpr char kKey[] = "Software\\Quillvane\\Normal";

class RegistryTest : public ::testing::Test {
 protected:
  // The file lies two folders below the temporary folder, so nothing exists there until the first
  // write creates the folders.
  std::string Path() const { return dir_.File("config/quillvane/registry"); }
  // Each call builds its own Registry on the same path, so a read after a write can only see
  // values that reached the file.
  Registry Fresh() const { return Registry(Path()); }  // a new reader: nothing shared
  // Plants arbitrary text as the whole registry file; creating a key first makes the folders exist
  // before the atomic replace writes into them.
  void WriteRaw(const std::string& text) {
    ASSERT_TRUE(Fresh().CreateKey("Scratch"));  // makes the folder
    ASSERT_TRUE(ReplaceFileAtomically(Path(), text));
  }
  std::string RawFile() const {
    std::string text;
    ReadWholeFile(Path(), &text);
    return text;
  }

  testing_support::TempDir dir_;
};

TEST_F(RegistryTest, EveryTypeRoundTripsThroughTheFile) {
  std::string all_bytes;
  // All 256 byte values, NUL and control bytes included, so every byte must survive the file's
  // escaping.
  for (int i = 0; i < 256; ++i) all_bytes.push_back(static_cast<char>(i));
  const std::vector<std::string> strings = {
      "", "plain", "with \"quotes\" and %25 and %", "line\r\nbreak\ttab", all_bytes,
      "UTF-8: \xE4\xB8\xAD\xE6\x96\x87", std::string("nul\0inside", 10)};
  // Covers zero, both signs, both ends of int64 and a value just past 32 bits.
  const std::vector<int64_t> integers = {0, 1, -1, 0xFFFFFFFFLL, INT64_MIN, INT64_MAX};
  const std::vector<std::string> blobs = {"", all_bytes, "\x01\x02"};

  Registry writer = Fresh();
  for (size_t i = 0; i < strings.size(); ++i) {
    ASSERT_TRUE(writer.WriteString(kKey, "s" + std::to_string(i), strings[i]));
  }
  for (size_t i = 0; i < integers.size(); ++i) {
    ASSERT_TRUE(writer.WriteInteger(kKey, "i" + std::to_string(i), integers[i]));
  }
  for (size_t i = 0; i < blobs.size(); ++i) {
    ASSERT_TRUE(writer.WriteBinary(kKey, "b" + std::to_string(i), blobs[i]));
  }

  Registry reader = Fresh();
  for (size_t i = 0; i < strings.size(); ++i) {
    EXPECT_EQ(reader.ReadString(kKey, "s" + std::to_string(i)), strings[i]) << i;
  }
  for (size_t i = 0; i < integers.size(); ++i) {
    EXPECT_EQ(reader.FindInteger(kKey, "i" + std::to_string(i)), integers[i]) << i;
  }
  for (size_t i = 0; i < blobs.size(); ++i) {
    EXPECT_EQ(reader.ReadBinary(kKey, "b" + std::to_string(i)), blobs[i]) << i;
  }

  // The file stays a readable text file: one line per value, no raw control bytes.
  std::string raw = RawFile();
  EXPECT_NE(raw.find("[Software\\Quillvane\\Normal]\n"), std::string::npos);
  EXPECT_NE(raw.find("\"i0\"=integer:0\n"), std::string::npos);
  // Shows the escaping: a quote becomes %22 and a percent sign becomes %25, so the "%25" inside
  // the value is written as "%2525" and the lone "%" as "%25".
  EXPECT_NE(raw.find("\"s2\"=string:\"with %22quotes%22 and %2525 and %25\"\n"), std::string::npos);
  // Each byte must be a newline or at least 0x20, so CR, tab, NUL and the other control bytes have
  // to be escaped.
  for (char c : raw) {
    EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
  }
}

// When a value is absent, ReadString gives "" and ReadInteger gives -1, while the Find functions
// give nullopt. A value stored as another type counts as absent.
TEST_F(RegistryTest, MissingKeysAndValuesFollowTheReadConventions) {
  Registry r = Fresh();
  // No file at all.
  EXPECT_EQ(r.ReadString(kKey, "x"), "");
  EXPECT_EQ(r.ReadInteger(kKey, "x"), -1);
  EXPECT_FALSE(r.KeyExists(kKey));
  EXPECT_FALSE(r.ValueExists(kKey, "x"));

  ASSERT_TRUE(r.WriteString(kKey, "Name", "v"));
  ASSERT_TRUE(r.WriteInteger(kKey, "Count", 7));
  // Key present, value missing; values of the other type.
  EXPECT_EQ(r.FindString(kKey, "missing"), std::nullopt);
  EXPECT_EQ(r.ReadInteger(kKey, "missing"), -1);
  EXPECT_EQ(r.FindInteger(kKey, "missing"), std::nullopt);
  EXPECT_EQ(r.ReadString(kKey, "Count"), "");
  EXPECT_EQ(r.FindInteger(kKey, "Name"), std::nullopt);
  EXPECT_EQ(r.ReadBinary(kKey, "Name"), std::nullopt);
  // Keys and names ignore letter case and stray separators; parents exist.
  EXPECT_EQ(r.ReadString("software\\QUILLVANE\\normal\\", "NAME"), "v");
  EXPECT_TRUE(r.KeyExists("Software\\Quillvane"));
  // Keys are compared whole level by level, so a name that is only a text prefix of a level is not
  // a key.
  EXPECT_FALSE(r.KeyExists("Software\\Quill"));
  EXPECT_EQ(r.TypeOf(kKey, "count"), ValueType::kInteger);
  // Rewriting under another spelling keeps one value.
  ASSERT_TRUE(r.WriteString(kKey, "NAME", "w"));
  // The value keeps its first spelling "Name", and the names are listed in the order they were
  // first written.
  EXPECT_EQ(r.ValueNames(kKey), (std::vector<std::string>{"Name", "Count"}));
  EXPECT_EQ(r.ReadString(kKey, "Name"), "w");
  EXPECT_FALSE(r.WriteString("", "x", "y"));
}

TEST_F(RegistryTest, DeletingValuesAndKeys) {
  Registry r = Fresh();
  ASSERT_TRUE(r.WriteString("A\\B", "v", "1"));
  ASSERT_TRUE(r.WriteString("A\\B\\C", "v", "2"));
  ASSERT_TRUE(r.WriteString("A\\D", "v", "3"));
  ASSERT_TRUE(r.WriteString("AB", "v", "4"));
  // Only direct children of A are listed: C belongs to B, and "AB" is a separate top-level key.
  EXPECT_EQ(r.SubKeyNames("A"), (std::vector<std::string>{"B", "D"}));

  EXPECT_TRUE(r.DeleteValue("A\\D", "v"));
  EXPECT_FALSE(r.ValueExists("A\\D", "v"));
  EXPECT_TRUE(r.KeyExists("A\\D"));
  // Deleting a value that never existed still reports success.
  EXPECT_TRUE(r.DeleteValue("A\\D", "never there"));

  // Deleting a key matches case-insensitively and removes its subkey C too, but not its sibling D.
  EXPECT_TRUE(r.DeleteKey("a\\b"));
  EXPECT_FALSE(r.KeyExists("A\\B"));
  EXPECT_FALSE(r.KeyExists("A\\B\\C"));
  EXPECT_TRUE(r.KeyExists("A\\D"));
  EXPECT_EQ(r.ReadString("AB", "v"), "4");  // a name sharing the prefix is another key
}

TEST_F(RegistryTest, DamagedFilesReadWhatTheyCanAndAreKeptAside) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected_a;  // value "a" of key K
  };
  // expected_a is "" when the damage costs the value "a". Only the last case still yields "ok":
  // its bad lines are skipped and its CRLF ending is accepted.
  const std::vector<Case> cases = {
      {"binary garbage", std::string("\x00\xFF\x13[\x80\n\"a\"=", 9) + "\x01\x02", ""},
      {"value before any key", "\"a\"=string:\"x\"\n", ""},
      {"bad escape", "[K]\n\"a\"=string:\"%G1\"\n", ""},
      {"cut-off line", "[K]\n\"a\"=string:\"unterminated", ""},
      {"bad integer", "[K]\n\"a\"=integer:12x\n", ""},
      {"odd hex", "[K]\n\"a\"=binary:abc\n", ""},
      {"good line after bad ones", "junk\n[K]\n\"b\"=nonsense\n\"a\"=string:\"ok\"\r\n", "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw(c.text);
    Registry r = Fresh();
    EXPECT_EQ(r.ReadString("K", "a"), c.expected_a);
    // A write keeps the damaged original aside and leaves a clean file.
    ASSERT_TRUE(r.WriteInteger("K", "n", 5));
    std::string aside;
    EXPECT_TRUE(ReadWholeFile(Path() + ".damaged", &aside));
    EXPECT_EQ(aside, c.text);
    int damaged = -1;
    // ParseRegistry reports the count of bad lines through its second argument; starting at -1
    // shows that it really set the count.
    ParseRegistry(RawFile(), &damaged);
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(r.ReadInteger("K", "n"), 5);
    EXPECT_EQ(r.ReadString("K", "a"), c.expected_a);
  }
}

// Two forked children each write 60 integers of their own and overwrite one string of their own 60
// times, so a lost update shows as a missing integer or a stale string.
TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kWrites = 60;
  ASSERT_TRUE(Fresh().CreateKey("Start"));
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = ::fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      Registry r(Path());
      bool ok = true;
      for (int i = 0; i < kWrites; ++i) {
        // The first child writes names "a0" to "a59", the second "b0" to "b59".
        std::string name = std::string(1, static_cast<char>('a' + p)) + std::to_string(i);
        // The write comes before "&& ok", so it still runs after an earlier failure.
        ok = r.WriteInteger("Race", name, i) && ok;
        ok = r.WriteString("Race", p == 0 ? "shared0" : "shared1", name) && ok;
      }
      ::_exit(ok ? 0 : 1);
    }
  }
  // Meanwhile every read sees a whole file.
  int torn = 0;
  // While the children run, the parent reads the file 200 times. A read that finds no file is
  // skipped, and any damaged line counts as torn.
  for (int i = 0; i < 200; ++i) {
    std::string text;
    if (!ReadWholeFile(Path(), &text)) continue;
    int damaged = 0;
    ParseRegistry(text, &damaged);
    torn += damaged;
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(torn, 0);
  Registry r = Fresh();
  // 2 × 60 integers plus the two shared strings gives 122 names; the "Start" key is separate and
  // adds none.
  EXPECT_EQ(r.ValueNames("Race").size(), 2u * kWrites + 2);
  for (int i = 0; i < kWrites; ++i) {
    EXPECT_EQ(r.FindInteger("Race", "a" + std::to_string(i)), i);
    EXPECT_EQ(r.FindInteger("Race", "b" + std::to_string(i)), i);
  }
  // Each child's last write is index 59, so the file must end with that value for each shared
  // string.
  EXPECT_EQ(r.ReadString("Race", "shared0"), "a" + std::to_string(kWrites - 1));
  EXPECT_EQ(r.ReadString("Race", "shared1"), "b" + std::to_string(kWrites - 1));
}

// QV_REGISTRY_FILE overrides the location. Otherwise the file is "quillvane/registry" under
// XDG_CONFIG_HOME, and DefaultPath ignores the override.
TEST(RegistryPathTest, OverrideAndDefaultLocation) {
  testing_support::ScopedEnv env;
  env.Set("XDG_CONFIG_HOME", "/cfg");
  env.Unset("QV_REGISTRY_FILE");
  EXPECT_EQ(Registry().path(), "/cfg/quillvane/registry");
  env.Set("QV_REGISTRY_FILE", "/elsewhere/reg");
  EXPECT_EQ(Registry().path(), "/elsewhere/reg");
  EXPECT_EQ(Registry::DefaultPath(), "/cfg/quillvane/registry");
}

}  // namespace
}  // namespace core::platform
