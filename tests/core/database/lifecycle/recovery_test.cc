// Recovery of damaged databases: for each kind of damage, which tree the
// recovery follows, what the recovered database holds (titles, item IDs,
// contents, attachments, related items, the recycle bin), that it passes the
// integrity check and that the damaged file is left as it was; then the
// refusals, cancelling, and the qvnb command.

#include "core/database/recovery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/database/database_check.h"
#include "core/database/file_copy.h"
#include "core/database/history.h"
#include "core/database/item_operations.h"
#include "core/database/lifecycle/lifecycle_fixture.h"
#include "support/command_line.h"

namespace core::database {
namespace {

// Beta's RTF content. Its first text line, "Beta first line", is the title a record scan gives
// Beta, and every case expects this text back unchanged.
constexpr char kBetaRtf[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Beta first line\\par more\\par}";

// SetUp builds db.qvnb with a folder, Alpha (text, an attachment, Beta as related item, an entry
// of category "Cat"), Beta (RTF with a brief), a bookmark on Folder, "Gone" in the recycle bin and
// "Last". It then makes sure all three tree sources exist.
class RecoveryTest : public LifecycleTest {
 public:
  // The damage verbs reach these from the table's functions.
  using LifecycleTest::AddItem;
  using LifecycleTest::dir_;
  using LifecycleTest::FileBytes;
  using LifecycleTest::index_dir_;
  using LifecycleTest::IndexFile;
  using LifecycleTest::Open;

  void SetUp() override {
    // The base SetUp creates dir_/index/ first; mkdir makes one level only, so index/sub/ needs
    // it.
    LifecycleTest::SetUp();
    // Two folders deep, so that a Database ID "../../x" would name dir_/x.
    index_dir_ = dir_.path() + "index/sub/";
    ::mkdir(index_dir_.c_str(), 0700);

    auto s = Open("db.qvnb");
    TreeNode* folder = AddItem(*s, nullptr, "Folder");
    TreeNode* alpha = AddItem(*s, folder, "Alpha", "alpha text");
    TreeNode* beta = AddItem(*s, folder, "Beta", kBetaRtf, ".rtf");
    AddAttachment(*s, alpha, "a.bin", "attached");
    SetBrief(*s, beta, "brief of beta");
    SetRelated(*s, alpha, {beta});
    AddCategory(*s, "Cat", {alpha});
    SetBookmarks(*s, {folder});
    // Only the ID is kept, since the node is deleted in the next session.
    gone_id_ = AddItem(*s, nullptr, "Gone", "deleted text")->item_id;
    TreeNode* last = AddItem(*s, nullptr, "Last", "last text");
    // IDs and offsets are kept so that damage can be aimed and results found after the session is
    // gone.
    alpha_ = {alpha->item_id, alpha->offset};
    beta_ = {beta->item_id, beta->offset};
    last_ = {last->item_id, last->offset};
    ASSERT_TRUE(s->Close());
    // "Gone" goes to the recycle bin as a window deletes it; each close
    // leaves a snapshot in the index history.
    s = Open("db.qvnb");
    // Delete is given a Yes to consume for any question it asks.
    prompter_.answers.push_back(platform::Answer::kYes);
    TreeEditor editor(*s, prompter_);
    ASSERT_EQ(EditResult::kDone, editor.Delete(s->tree().FindById(gone_id_)));
    // Taken after the deletion, so the expected shapes hold "Gone" only through the recycle bin's
    // list.
    shape_ = Shape(s->tree());
    id_ = s->database_id();
    s->Close();
    // Every source of the tree is there: external index, embedded tree, history.
    Store t(Db(), Store::Mode::kOpen);
    ItemTree tree;
    ASSERT_TRUE(LoadTree(t, &tree, index_dir_, id_, nullptr));
    ASSERT_TRUE(EmbedTree(t, tree));
    ASSERT_FALSE(ReadSnapshots(HistoryFilePath(index_dir_, id_)).empty());
  }

  // Starts again from the undamaged database and its index folder.
  void Rebuild() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path(), ec)) {
      std::filesystem::remove_all(entry.path(), ec);
    }
    SetUp();
  }

  std::string Db() const { return dir_.File("db.qvnb"); }
  std::string Out() const { return dir_.File("out.qvnb"); }

  // The ID generator shares the fixture's counter, so the recovered database's ID differs from
  // id_.
  RecoveryOptions RecoverOptions() {
    RecoveryOptions o;
    o.index_dir = index_dir_;
    o.new_database_id = Options().new_database_id;
    o.categories_icon = kTestCategoriesIcon;
    return o;
  }
  RecoveryReport Recover(platform::Prompter* prompter = nullptr) {
    // Without a prompter, the fixture's scripted one is used.
    return RecoverDatabase(Db(), Out(), RecoverOptions(), prompter ? *prompter : prompter_);
  }

  // ---- Damage ---------------------------------------------------------------

  Header ReadHeader() {
    Store t(Db(), Store::Mode::kOpen);
    return t.header();
  }
  template <typename Fn>
  void ChangeHeader(Fn fn) {
    // fn changes the header in memory; WriteHeader then stores it in the file.
    Store t(Db(), Store::Mode::kOpen);
    fn(t);
    ASSERT_TRUE(t.WriteHeader());
  }
  void Overwrite(int64_t offset, const std::string& bytes) {
    // Opening for input and output keeps the file's length and writes over bytes in place.
    std::fstream f(Db(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Keeps the 8-byte length prefix and spoils the zlib stream after it.
  void SpoilBlock(int32_t offset, int32_t size) {
    // For a 40-byte block, the 32 bytes from offset + 8 become 0xff.
    Overwrite(offset + 8, std::string(static_cast<size_t>(size - 8), '\xff'));
  }
  void DeleteExternalIndex() {
    // All four index extensions are removed, so the external index source is missing entirely.
    for (const char* ext : {".idxa", ".idxb", ".idxc", ".idxs"}) {
      ::unlink(IndexFile(id_, ext).c_str());
    }
  }
  ItemRecord RecordOf(int32_t offset) {
    Store t(Db(), Store::Mode::kOpen);
    ItemRecord r;
    // A missing record becomes a default record.
    r = t.ReadItemRecord(offset).value_or(storage::ItemRecord());
    return r;
  }

  // ---- The recovered database ---------------------------------------------------

  struct Recovered {
    Store store;
    ItemTree tree;
    // Returning !found ends the walk at the first node with the title.
    TreeNode* Find(const std::string& title) const {
      TreeNode* found = nullptr;
      tree.ForEach([&](TreeNode* n) {
        if (n->title == title) found = n;
        return !found;
      });
      return found;
    }
  };
  std::unique_ptr<Recovered> ReadBack() {
    auto r = std::make_unique<Recovered>();
    EXPECT_TRUE(r->store.Create(Out(), Store::Mode::kOpen));
    EXPECT_TRUE(LoadTree(r->store, &r->tree, "", "", nullptr));
    return r;
  }
  // The titles the recycle bin lists.
  static std::vector<std::string> BinTitles(Recovered& r) {
    // The bin's list block holds the deleted items' titles; no bin or no list gives an empty
    // result.
    TreeNode* bin = FindRecycleBin(r.store, r.tree);
    if (!bin) return {};
    ItemRecord rec;
    rec = r.store.ReadItemRecord(bin->offset).value_or(storage::ItemRecord());
    std::string bytes;
    if (rec.list_offset() <= 0 ||
        !r.store.ReadBlock(rec.list_offset(), rec.list_size(), true, &bytes)) {
      return {};
    }
    return storage::BytesToStringList(bytes);
  }
  // The title must match exactly and text must occur in the formatted note; an empty title matches
  // notes about the whole database, such as the password one.
  static bool Mentions(const std::vector<RecoveryNote>& notes, const std::string& title,
                       const std::string& text) {
    for (const RecoveryNote& n : notes) {
      if (n.title == title && FormatRecoveryNote(n).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Joins the message, the sources and all notes, for failure output.
  static std::string Dump(const RecoveryReport& report) {
    std::string out = report.message + "\n";
    for (const auto& s : report.sources_passed) out += "passed: " + s + "\n";
    for (const auto& n : report.remarks) out += "remark: " + FormatRecoveryNote(n) + "\n";
    for (const auto& n : report.left_out) out += "left out: " + FormatRecoveryNote(n) + "\n";
    return out;
  }

  struct Item {
    int32_t id = 0;
    int32_t offset = 0;
  };
  Item alpha_, beta_, last_;
  int32_t gone_id_ = 0;
  std::string shape_;
  std::string id_;
};

struct DamageCase {
  const char* damage;
  std::function<void(RecoveryTest&)> apply;
  TreeSource source;
  // The recovered tree, from the original's shape.
  std::function<std::string(const std::string& shape)> expected_shape;
  std::string alpha_content;
  std::vector<std::string> bin;
  // {title, words} of a note that must be among the left-out ones; empty
  // title and words: nothing may be left out.
  std::pair<std::string, std::string> left_out;
};

// For damage that must leave the recovered tree exactly like the original.
std::string Same(const std::string& shape) { return shape; }

// Replaces only the first occurrence and returns text unchanged when from is absent; Replace("A(1)
// A(2)", "A(", "B(") gives "B(1) A(2)".
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST_F(RecoveryTest, EachDamageRecoversWhatCanBeRead) {
  const std::vector<DamageCase> cases = {
      {"external index deleted", [](RecoveryTest& t) { t.DeleteExternalIndex(); },
       TreeSource::kEmbeddedTree, Same, "alpha text", {"Gone"}, {}},
      {"external index deleted, embedded tree damaged",
       [](RecoveryTest& t) {
         // With the index gone and the embedded tree's text block undecodable, only the history
         // snapshot is left to follow.
         t.DeleteExternalIndex();
         const Header h = t.ReadHeader();
         t.SpoilBlock(h.block_offset(Header::kTreeText), h.block_size(Header::kTreeText));
       },
       TreeSource::kHistorySnapshot, Same, "alpha text", {"Gone"}, {}},
      {"Database ID ../../x, with index files planted where it leads",
       [](RecoveryTest& t) {
         // From index/sub/, "../../x" names files in dir_ itself. The planted files there describe
         // one node titled "Planted" at Alpha's offset, and the expected embedded tree and
         // unchanged shape show they are never followed.
         t.ChangeHeader([](Store& s) {
           int32_t at, size;
           ASSERT_TRUE(s.AppendEncoded("../../x", &at, &size));
           s.header().set_database_id(at, size);
         });
         // An index naming one node that would show Alpha as "Planted".
         ASSERT_TRUE(platform::WriteFileSynced(t.dir_.File("x.idxa"),
                                               storage::Int32ListToBytes({t.alpha_.offset})));
         // Titles in the tree text end with CR LF, as in the .idxb file checked below.
         ASSERT_TRUE(platform::WriteFileSynced(t.dir_.File("x.idxb"), "Planted\r\n"));
         ASSERT_TRUE(platform::WriteFileSynced(t.dir_.File("x.idxc"),
                                               storage::Int32ListToBytes({t.alpha_.id})));
       },
       TreeSource::kEmbeddedTree, Same, "alpha text", {"Gone"}, {}},
      {"a backup put back: the index was written for later bytes",
       [](RecoveryTest& t) {
         // The index files are rewritten for the file with "Newer"; renaming the older copy over
         // it leaves an index that describes later bytes, and recovery must follow the embedded
         // tree, without "Newer".
         const std::string backup = t.dir_.File("backup.qvnb");
         ASSERT_TRUE(CopyFileDurably(t.Db(), backup));
         auto s = t.Open("db.qvnb");
         t.AddItem(*s, nullptr, "Newer", "newer text");
         s->Close();
         ASSERT_EQ(0, std::rename(backup.c_str(), t.Db().c_str()));
       },
       TreeSource::kEmbeddedTree, Same, "alpha text", {"Gone"}, {}},
      {"tree text shorter than the offsets list",
       [](RecoveryTest& t) {
         const std::string path = t.IndexFile(t.id_, ".idxb");
         std::string text = t.FileBytes(path);
         // The last 6 bytes must be Last's title line; cutting them leaves the offsets list one
         // entry longer than the titles.
         ASSERT_EQ("Last\r\n", text.substr(text.size() - 6));
         ASSERT_TRUE(platform::WriteFileSynced(path, text.substr(0, text.size() - 6)));
       },
       TreeSource::kExternalIndex,
       [](const std::string& shape) { return Replace(shape, "Last(", "last text("); },
       "alpha text", {"Gone"}, {}},
      {"a content block corrupted",
       [](RecoveryTest& t) {
         const ItemRecord r = t.RecordOf(t.alpha_.offset);
         // Alpha is still recovered, with empty content and a note saying why.
         t.SpoilBlock(r.content_offset(), r.content_size());
       },
       TreeSource::kExternalIndex, Same, "", {"Gone"}, {"Alpha", "content block does not decode"}},
      {"file cut off in the middle of the last record",
       [](RecoveryTest& t) { ASSERT_EQ(0, ::truncate(t.Db().c_str(), t.last_.offset + 60)); },
       TreeSource::kExternalIndex,
       [](const std::string& shape) { return shape.substr(0, shape.find("Last(")); },
       "alpha text", {}, {"Last", "lies outside the file"}},
      {"every tree source gone: a scan titled from lists and text",
       [](RecoveryTest& t) {
         t.DeleteExternalIndex();
         ::unlink(HistoryFilePath(t.index_dir_, t.id_).c_str());
         // Zeroing the three tree blocks removes the embedded tree, so only a scan of the records
         // is left.
         t.ChangeHeader([](Store& s) {
           for (Header::Block b : {Header::kTreeOffsets, Header::kTreeText, Header::kTreeIds}) {
             s.header().set_block(b, 0, 0);
           }
         });
       },
       TreeSource::kRecordScan,
       [](const std::string& shape) {
         // Flat, in file order; "Folder" from the bookmarks, "Alpha" from the
         // category's entries, "Gone" from the recycle bin's list, the others
         // from the first line of their text; the category below the root.
         std::string flat = shape;
         // Turns ".Cat(12) " into ".Category 12) ", then inserts "12(" after "Category ", giving
         // ".Category 12(12) ": the scan titles the category from its ID.
         flat = Replace(flat, ".Cat(", ".Category ");
         const size_t cat_id = flat.find(".Category ") + 10;
         flat.insert(cat_id, flat.substr(cat_id, flat.find(')', cat_id) - cat_id) + "(");
         // The scan is flat, so Alpha and Beta lose their depth dot, and Beta takes its title from
         // its RTF text.
         flat = Replace(flat, " .Alpha(", " Alpha(");
         flat = Replace(flat, " .Beta(", " Beta first line(");
         // "Gone" comes back from the bin's list just before Last, and Last is titled from its
         // text.
         flat = Replace(flat, "Last(", "Gone(@) last text(");
         return flat;
       },
       "alpha text", {}, {}},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.damage);
    Rebuild();
    c.apply(*this);
    // Read after the damage, so any write by recovery to the damaged file shows as a difference.
    const std::string before = FileBytes(Db());
    const RecoveryReport report = Recover();
    ASSERT_TRUE(report.ok()) << Dump(report);
    EXPECT_EQ(before, FileBytes(Db())) << "the damaged file was written to";
    EXPECT_EQ(c.source, report.source) << Dump(report);
    if (c.left_out.first.empty()) {
      EXPECT_TRUE(report.left_out.empty()) << Dump(report);
    } else {
      EXPECT_TRUE(Mentions(report.left_out, c.left_out.first, c.left_out.second)) << Dump(report);
    }
    // No temporary file with these suffixes may remain next to the output once recovery succeeds.
    EXPECT_FALSE(platform::FileExists(Out() + ".qvrecover~"));
    EXPECT_FALSE(platform::FileExists(Out() + ".qvsource~"));

    auto out = ReadBack();
    EXPECT_EQ(Replace(c.expected_shape(shape_), "@", std::to_string(gone_id_)), Shape(out->tree));
    // Each fault is reported on its own.
    for (const CheckFault& f : CheckDatabase(out->store, out->tree)) {
      ADD_FAILURE() << FormatFault(f);
    }
    EXPECT_NE(id_, out->store.ReadDatabaseID());
    EXPECT_EQ(c.bin, BinTitles(*out));
    TreeNode* alpha = out->tree.FindById(alpha_.id);
    TreeNode* beta = out->tree.FindById(beta_.id);
    ASSERT_TRUE(alpha && beta);
    EXPECT_EQ(c.alpha_content, Content(out->store, alpha->offset));
    // Beta's RTF and Alpha's attachment and related ID must come back in every case.
    EXPECT_EQ(kBetaRtf, Content(out->store, beta->offset));
    EXPECT_EQ(std::vector<std::string>{"attached"}, Attachments(out->store, alpha->offset));
    ItemRecord a;
    a = out->store.ReadItemRecord(alpha->offset).value_or(storage::ItemRecord());
    EXPECT_EQ(std::vector<int32_t>{beta_.id},
              Int32Block(out->store, a.related_ids_offset(), a.related_ids_size()));
  }
}

TEST_F(RecoveryTest, DatabasePasswordIsAskedForAndKept) {
  {
    auto s = Open("db.qvnb");
    ASSERT_TRUE(storage::ApplyDatabasePassword(s->store(), "secret", util::kDefaultPasswordKey));
    s->Close();
  }
  // Three wrong answers refuse the recovery, and nothing is written.
  prompter_.passwords = {"wrong", "wrong", "wrong"};
  RecoveryReport refused = Recover();
  EXPECT_EQ(RecoveryStatus::kPasswordRefused, refused.status);
  EXPECT_FALSE(platform::FileExists(Out()));

  prompter_.passwords = {"secret"};
  ASSERT_TRUE(Recover().ok());
  // The earlier recovery used up the password, so it is given again for opening the output, which
  // keeps the password.
  prompter_.passwords = {"secret"};
  auto s = std::make_unique<DatabaseSession>();
  ASSERT_EQ(OpenStatus::kOpened, s->Open(Out(), Options(), prompter_));
  EXPECT_EQ(shape_, Shape(s->tree()));
  EXPECT_TRUE(storage::HasDatabasePassword(s->store()));
  s->Close();

  // A password block that cannot be read can be neither checked nor kept:
  // the items are recovered and the report says the password is gone.
  const Header h = ReadHeader();
  // Spoiling the password block leaves nothing to check a password against; no password is queued,
  // and the recovery still succeeds.
  SpoilBlock(h.password_offset(), h.password_size());
  prompter_.passwords.clear();
  // A second target is used because out.qvnb already exists.
  const RecoveryReport report = RecoverDatabase(Db(), dir_.File("out2.qvnb"), RecoverOptions(),
                                                prompter_);
  ASSERT_TRUE(report.ok()) << Dump(report);
  EXPECT_TRUE(Mentions(report.left_out, "", "the recovered database has no password"));
  Store out(dir_.File("out2.qvnb"), Store::Mode::kOpen);
  EXPECT_FALSE(storage::HasDatabasePassword(out));
}

TEST_F(RecoveryTest, RefusalsAndCancellingLeaveNothingBehind) {
  ASSERT_TRUE(platform::WriteFileSynced(Out(), "mine"));
  // An existing target is refused and left with its own bytes; recovering onto the source itself
  // is refused too.
  EXPECT_EQ(RecoveryStatus::kTargetExists, Recover().status);
  EXPECT_EQ("mine", FileBytes(Out()));
  EXPECT_EQ(RecoveryStatus::kTargetRefused,
            RecoverDatabase(Db(), Db(), RecoverOptions(), prompter_).status);

  ::unlink(Out().c_str());
  // Cancelling at the second progress step must leave neither the output nor its temporary files.
  CancellingPrompter cancelling(2);
  EXPECT_EQ(RecoveryStatus::kCancelled, Recover(&cancelling).status);
  EXPECT_FALSE(platform::FileExists(Out()));
  EXPECT_FALSE(platform::FileExists(Out() + ".qvrecover~"));
  EXPECT_FALSE(platform::FileExists(Out() + ".qvsource~"));

  // A file without one readable record gives nothing and writes nothing.
  ASSERT_EQ(0, ::truncate(Db().c_str(), storage::kHeaderSize + 10));
  DeleteExternalIndex();
  ::unlink(HistoryFilePath(index_dir_, id_).c_str());
  EXPECT_EQ(RecoveryStatus::kNothingRecovered, Recover().status);
  EXPECT_FALSE(platform::FileExists(Out()));
}

TEST_F(RecoveryTest, QvnbRecoverReportsAndWritesACheckedDatabase) {
  const char* bin = std::getenv("QV_BINARY_DIR");
  ASSERT_NE(nullptr, bin);
  ::setenv("QV_REGISTRY_FILE", dir_.File("registry").c_str(), 1);
  ::setenv("HOME", dir_.path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", dir_.File("share").c_str(), 1);
  auto qvnb = [&](const std::string& args, int* status) {
    const testing_support::CommandRun run = testing_support::RunCommandLine(
        "'" + std::string(bin) + "/src/app/qvnb/qvnb' " + args + " --index-dir '" + index_dir_ +
        "' 2>&1");
    *status = run.status;
    return run.output;
  };
  const ItemRecord r = RecordOf(alpha_.offset);
  SpoilBlock(r.content_offset(), r.content_size());
  DeleteExternalIndex();

  int status = -1;
  const std::string recover = "recover '" + Db() + "' '" + Out() + "'";
  // With Alpha's content spoiled and the index removed, the program must follow the embedded tree
  // and report the index files as not found and Alpha as left out.
  std::string output = qvnb(recover, &status);
  EXPECT_EQ(0, status) << output;
  EXPECT_NE(std::string::npos, output.find("Recovered 7 items and 1 deleted item")) << output;
  EXPECT_NE(std::string::npos, output.find("Tree source: the embedded tree blocks")) << output;
  EXPECT_NE(std::string::npos, output.find("Not used: the external index files: not found"))
      << output;
  EXPECT_NE(std::string::npos,
            output.find("Left out: \"Alpha\" (ID " + std::to_string(alpha_.id) +
                        "): content block does not decode"))
      << output;
  output = qvnb("check '" + Out() + "'", &status);
  EXPECT_EQ(0, status) << output;
  EXPECT_NE(std::string::npos, output.find("no faults")) << output;

  // The first run made out.qvnb, so a second run without --yes is refused with a message; with
  // --yes it replaces the file.
  output = qvnb(recover, &status);
  EXPECT_NE(0, status);
  EXPECT_NE(std::string::npos, output.find("already exists. --yes replaces it.")) << output;
  output = qvnb(recover + " --yes", &status);
  EXPECT_EQ(0, status) << output;
}

}  // namespace
}  // namespace core::database
