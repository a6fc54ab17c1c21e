// Searching a small database: which items are hits, in tree order, for
// each field, the branch scope, item passwords, threads and cancelling.

#include <gtest/gtest.h>

#include "core/database/operations/editor_fixture.h"
#include "core/platform/atomic_file.h"
#include "core/search/database_search.h"
#include "core/storage/password.h"
#include "core/window/attachments.h"
#include "support/command_line.h"

namespace core::search {
namespace {

using database::TreeNode;

class DatabaseSearchTest : public database::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ResetToFixedTop();
    ASSERT_TRUE(platform::ReplaceFileAtomically(dir_.File("linked.txt"), "a linkedword here").ok());
    ASSERT_TRUE(platform::ReplaceFileAtomically(dir_.File("memo.txt"), "attachedword inside").ok());

    notes_ = Add(nullptr, "Notes", "the quick brown fox");
    rtf_ = Add(notes_, "Rich", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 hello \\b World\\b0\\par}",
               ".rtf");
    deep_ = Add(rtf_, "Deep", "nested fox");
    briefed_ = Add(nullptr, "Briefed", "");
    storage::ItemRecord r = Record(*briefed_);
    ASSERT_TRUE(store().WriteBrief(&r, "An Important Remark").ok());
    link_ = Add(nullptr, "Link", dir_.File("linked.txt"));
    r = Record(*link_);
    r.set_link(true);
    ASSERT_TRUE(store().WriteItem(&r).ok());
    attached_ = Add(nullptr, "Attached", "");
    window::AttachmentList list(store(), prompter_);
    ASSERT_EQ(database::EditResult::kDone, list.Add(attached_->offset, {dir_.File("memo.txt")}));
    locked_ = Add(nullptr, "Locked", "secret fox");
    r = Record(*locked_);
    int32_t offset = 0, size = 0;
    ASSERT_TRUE(store().AppendEncoded("xyz", &offset, &size).ok());
    r.set_password(offset, 3);
    ASSERT_TRUE(store().WriteItem(&r).ok());
    under_lock_ = Add(locked_, "Under lock", "more fox");
    picture_ = Add(nullptr, "Picture", "fox pixels", ".jpg");
  }

  std::vector<std::string> TitlesOf(const SearchResult& result) {
    std::vector<std::string> titles;
    for (const SearchHit& hit : result.hits) titles.push_back(hit.title);
    return titles;
  }

  std::vector<std::string> Find(const std::string& text, SearchFields fields = {},
                                MatchOptions match = {}) {
    SearchOptions options;
    options.text = text;
    options.fields = fields;
    options.match = match;
    options.text_extensions = ".txt.rtf";
    return TitlesOf(SearchDatabase(store(), WholeTreeScope(tree()), options));
  }

  TreeNode *notes_, *rtf_, *deep_, *briefed_, *link_, *attached_, *locked_, *under_lock_,
      *picture_;
};

using Titles = std::vector<std::string>;

// Each call searches the whole tree with default fields and match options unless told otherwise,
// so a missing title here means that item's text is either skipped or lacks the word.
TEST_F(DatabaseSearchTest, FindsItemsInTreeOrderByField) {
  EXPECT_EQ((Titles{"Notes", "Deep"}), Find("fox"));  // not the locked, not the picture
  // The RTF item's plain text matches across the bold markup, while its control words such as the
  // font table never count as content.
  EXPECT_EQ((Titles{"Rich"}), Find("hello world"));   // the plain text of rich text
  EXPECT_EQ(Titles{}, Find("fonttbl"));
  EXPECT_EQ((Titles{"Briefed"}), Find("important"));
  // Match options are {match case, whole word}. With case on, "Important" hits the brief and
  // lowercase "important" misses it.
  EXPECT_EQ((Titles{"Briefed"}), Find("Important", {}, {true, false}));
  EXPECT_EQ(Titles{}, Find("important", {}, {true, false}));
  // The Link item's content is a file path, and the hit comes from the linked file's text, which
  // is "a linkedword here".
  EXPECT_EQ((Titles{"Link"}), Find("linkedword"));
  EXPECT_EQ((Titles{"Locked"}), Find("locked"));      // titles are always searched
  EXPECT_EQ((Titles{"Under lock"}), Find("under"));

  // Links and titles are on by default, so each one is turned off alone and the rest of the
  // default fields are restored between checks.
  SearchFields off;
  off.links = false;
  EXPECT_EQ(Titles{}, Find("linkedword", off));
  off = {};
  off.title = false;
  EXPECT_EQ(Titles{}, Find("Deep", off));

  // Attachment names and attachment content are off by default, so the attached memo is found only
  // when the matching field is switched on.
  EXPECT_EQ(Titles{}, Find("attachedword"));
  EXPECT_EQ(Titles{}, Find("memo"));
  SearchFields attachments;
  attachments.attachment_content = true;
  EXPECT_EQ((Titles{"Attached"}), Find("attachedword", attachments));
  attachments = {};
  attachments.attachment_names = true;
  EXPECT_EQ((Titles{"Attached"}), Find("memo", attachments));
  // An empty search text yields no hits rather than matching everything.
  EXPECT_EQ(Titles{}, Find(""));
}

// A branch scope covers only the items below the given node. Notes' own "the quick brown fox" is
// left out, while Deep, two levels down, is kept.
TEST_F(DatabaseSearchTest, BranchScopeIsEverythingBelowTheItem) {
  SearchOptions options;
  options.text = "fox";
  EXPECT_EQ((Titles{"Deep"}), TitlesOf(SearchDatabase(store(), BranchScope(store(), *notes_), options)));
  // Below a password only titles count.
  EXPECT_EQ(Titles{}, TitlesOf(SearchDatabase(store(), BranchScope(store(), *locked_), options)));
  // "lock" would also match the title "Locked", but the scope excludes the branch's own item. So
  // only the child's title is a hit, even though the child sits under a password.
  options.text = "lock";
  EXPECT_EQ((Titles{"Under lock"}),
            TitlesOf(SearchDatabase(store(), BranchScope(store(), *locked_), options)));
}

TEST_F(DatabaseSearchTest, ThreadsKeepTreeOrderAndCancelKeepsEarlierHits) {
  // Item i gets "fox" when i is a multiple of 7: 0, 7, …, 1196 makes 171 items. Adding Notes and
  // Deep from the fixture gives 173 hits, which is the size expected below.
  for (int i = 0; i < 1200; ++i) {
    storage::ItemRecord r;
    ASSERT_TRUE(store().AppendItemWithContent(i % 7 ? "x" : "fox", ".txt", &r).ok());
    tree().Add(nullptr, "Item " + std::to_string(i), r.own_offset(), r.item_id());
  }
  SearchOptions options;
  options.text = "fox";
  options.threads = 1;
  const SearchResult one = SearchDatabase(store(), WholeTreeScope(tree()), options);
  options.threads = 4;
  const SearchResult four = SearchDatabase(store(), WholeTreeScope(tree()), options);
  ASSERT_EQ(2u + 1200 / 7 + 1, one.hits.size());
  // Four threads must return the same titles in the same tree order as one thread.
  EXPECT_EQ(TitlesOf(one), TitlesOf(four));

  size_t calls = 0, last_done = 0;
  // The progress callback returns true to continue. Returning false on its second call stops the
  // search, so exactly two calls happen and done stays below the node count.
  const SearchResult cancelled = SearchDatabase(
      store(), WholeTreeScope(tree()), options,
      [&](size_t done, size_t total, std::string_view) {
        EXPECT_EQ(tree().size(), total);
        last_done = done;
        return ++calls < 2;
      });
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(2u, calls);
  EXPECT_LT(last_done, tree().size());
  ASSERT_FALSE(cancelled.hits.empty());
  EXPECT_LT(cancelled.hits.size(), one.hits.size());
  // Hits found before the cancel are kept, and the earliest in tree order, Notes, comes first.
  EXPECT_EQ("Notes", cancelled.hits.front().title);
}

// qvnb search over the same database, closed first as the desktop program
// would hold it.
TEST_F(DatabaseSearchTest, CommandPrintsHitsAndExitStatus) {
  // The ids are read from the tree nodes before the editor is reset and the session closed,
  // because the command below must open the database file itself.
  const std::string deep_id = std::to_string(deep_->item_id);
  const std::string notes_id = std::to_string(notes_->item_id);
  editor_.reset();
  session_.Close();
  const std::string dir = dir_.path();
  // HOME, the XDG directories and the registry file all point into the temp directory, so the
  // command-line run reads and writes only there. 2>&1 folds error text into the captured output.
  auto qvnb = [&](const std::string& rest) {
    return testing_support::RunCommandLine(
        "HOME='" + dir + "home' XDG_CONFIG_HOME='" + dir + "home/.config' XDG_DATA_HOME='" + dir +
        "home/.local' QV_REGISTRY_FILE='" + dir + "registry' '" + std::getenv("QV_BINARY_DIR") +
        "/src/app/qvnb/qvnb' search --index-dir '" + dir + "index' " + rest + " 2>&1");
  };
  // By default matching ignores case, so "FOX" finds the same two items. Each hit prints as id,
  // tab, title, one per line in tree order.
  auto run = qvnb("'" + dir + "db.qvnb' FOX");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(notes_id + "\tNotes\n" + deep_id + "\tDeep\n", run.output);

  // With --case and --branch Notes, only Deep matches. The JSON path lists the titles from the top
  // of the tree down to the hit.
  run = qvnb("--json --case --branch " + notes_id + " '" + dir + "db.qvnb' fox");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("[\n  {\"id\": " + deep_id +
                ", \"title\": \"Deep\", \"path\": [\"Notes\", \"Rich\", \"Deep\"]}\n]\n",
            run.output);

  // Whole-word "fo" matches nothing, which gives status 1 and no output. A bad --in field name or
  // a missing file gives status 2.
  run = qvnb("--word '" + dir + "db.qvnb' fo");
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("", run.output);
  run = qvnb("--in title,bogus '" + dir + "db.qvnb' fox");
  EXPECT_EQ(2, run.status);
  run = qvnb("'" + dir + "missing.qvnb' fox");
  EXPECT_EQ(2, run.status);
}

}  // namespace
}  // namespace core::search
