// The batch content walks over a small database: what they change, what
// they leave alone, and how they stop.

#include "core/batch/content_batch.h"

#include <gtest/gtest.h>

#include "core/database/operations/editor_fixture.h"
#include "core/formats/rtf_reader.h"
#include "core/util/settings_keys.h"
#include "core/util/text_utils.h"

namespace core::batch {
namespace {

using database::EditorTest;
using database::TreeNode;

// Only "bold note" sits in the bold group, while "plain" and " end" are not bold. So a replaced
// word must keep the bold of the text it replaced.
constexpr char kBoldRtf[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\b bold note} end\\par}";

// Stops the walk once it has reported `after` items.
struct StoppingPrompter : testing_support::ScriptedPrompter {
  int64_t after = 0;
  // The walk is cancelled as soon as reported progress reaches after.
  bool Cancelled() override { return last_progress >= after; }
};

class ContentBatchTest : public EditorTest {
 protected:
  ContentBatchResult Replace(std::string_view find, std::string_view replacement,
                             const ContentBatchOptions& options = {}) {
    // Passes the default allowed extensions and an empty second list, so only the options vary
    // between calls.
    return ReplaceInItems(*editor_, find, replacement, util::kDefaultAllowExt, {}, options);
  }
  std::string Titles(const ContentBatchResult& r) {
    std::string out;
    // Each changed title is followed by a comma, so "" means no item changed.
    for (const TreeNode* n : r.changed) out += n->title + ",";
    return out;
  }
};

TEST_F(ContentBatchTest, ReplaceKeepsBoldAndLeavesOtherItemsAlone) {
  // Of these, only the .rtf and .txt items are changed. The page, the picture, the link and the
  // item in the bin keep their content, as checked below.
  TreeNode* rich = Add(nullptr, "rich", kBoldRtf, ".rtf");
  TreeNode* plain = Add(nullptr, "plain", "a Note here", ".txt");
  TreeNode* page = Add(nullptr, "page", "<html>note</html>", ".htm");
  TreeNode* picture = Add(nullptr, "picture", "note", ".jpg");
  TreeNode* link = Add(nullptr, "link", "/home/note.txt", ".txt");
  storage::ItemRecord r = Record(*link);
  // Marking the record as a link and writing it back makes the item a link, whose path text must
  // not be edited.
  r.set_link(true);
  ASSERT_TRUE(store().WriteItem(&r).ok());
  TreeNode* gone = Add(nullptr, "gone note", "note", ".txt");
  ASSERT_EQ(database::EditResult::kDone,
            editor_->Delete(gone, database::Confirmation::kConfirmed));
  // This snapshot of the bin shows afterwards that the deleted item's "note" was not replaced.
  const std::string bin_before = Content(*Bin());

  ContentBatchOptions dry_run;
  dry_run.dry_run = true;
  ContentBatchResult dry = Replace("note", "memo", dry_run);
  // "a Note here" counts although its case differs, so finding ignores case.
  EXPECT_EQ("rich,plain,", Titles(dry));
  EXPECT_EQ(kBoldRtf, Content(*rich));  // a dry run writes nothing

  ContentBatchResult done = Replace("note", "memo");
  EXPECT_EQ("rich,plain,", Titles(done));
  EXPECT_FALSE(done.stopped_early());
  formats::RtfDocument doc;
  ASSERT_TRUE(formats::ReadRtf(Content(*rich), &doc));
  bool bold_memo = false;
  for (const auto& paragraph : doc.paragraphs) {
    for (const auto& span : paragraph.spans) {
      if (span.text.find("memo") != std::string::npos) bold_memo = span.format.bold;
      if (span.text.find("plain") != std::string::npos) {
        EXPECT_FALSE(span.format.bold);
      }
    }
  }
  EXPECT_TRUE(bold_memo);
  // After the replace, the plain-text item is stored as RTF.
  EXPECT_TRUE(formats::IsRtf(Content(*plain)));  // stored as rich text
  EXPECT_NE(std::string::npos, Content(*plain).find("memo"));
  EXPECT_EQ("<html>note</html>", Content(*page));
  EXPECT_EQ("note", Content(*picture));
  EXPECT_EQ("/home/note.txt", Content(*link));
  EXPECT_EQ(bin_before, Content(*Bin()));

  // Persisted: the file holds the new content after a reopen.
  Reopen();
  // NodeAt(2) is the first item added ("rich"), since the categories root and the bin come before
  // it in tree order.
  EXPECT_NE(std::string::npos, Content(*tree().NodeAt(2)).find("memo"));
}

TEST_F(ContentBatchTest, EmptyFindReadOnlyAndBranchScope) {
  TreeNode* a = Add(nullptr, "a", "note", ".txt");
  TreeNode* b = Add(nullptr, "b", "note", ".txt");
  // An empty find changes nothing and is not refused.
  EXPECT_TRUE(Replace("", "x").changed.empty());
  editor_->set_read_only(true);
  EXPECT_TRUE(Replace("note", "x").refused);
  // Both the replace and the HTML stripping are refused while the editor is read-only, and nothing
  // is written.
  EXPECT_TRUE(StripHtmlInItems(*editor_).refused);
  EXPECT_EQ("note", Content(*a));
  editor_->set_read_only(false);
  ContentBatchOptions branch;
  branch.branch = b;
  // With a branch set, only that branch is walked, so item a keeps its text.
  EXPECT_EQ("b,", Titles(Replace("note", "x", branch)));
  EXPECT_EQ("note", Content(*a));
}

TEST_F(ContentBatchTest, CancelStopsBetweenItemsAndCountsTheChanged) {
  std::vector<TreeNode*> items;
  for (int i = 0; i < 5; ++i) items.push_back(Add(nullptr, "i" + std::to_string(i), "note", ".txt"));
  StoppingPrompter stopping;
  // Progress counts the categories root and the bin as well. With after at 4, the walk stops after
  // i1, and i2 to i4 keep their text.
  stopping.after = 4;  // the categories root, the bin, i0, i1
  // A second editor on the same session carries the stopping prompter, so the walk runs against
  // the fixture's data.
  database::TreeEditor editor(session_, stopping);
  ContentBatchResult r = ReplaceInItems(editor, "note", "memo", util::kDefaultAllowExt);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ("i0,i1,", Titles(r));
  EXPECT_EQ("note", Content(*items[2]));
  EXPECT_EQ("note", Content(*items[4]));
}

TEST_F(ContentBatchTest, DeleteHtmlMarksTurnsPagesIntoText) {
  TreeNode* page = Add(nullptr, "page", "<html><body><p>Hello</p></body></html>", ".htm");
  TreeNode* fragment = Add(nullptr, "fragment", "<p>Hello</p>", ".htm");
  TreeNode* shouting = Add(nullptr, "shouting", "<HTML>Hi</HTML>", ".txt");
  TreeNode* picture = Add(nullptr, "picture", "<html>x</html>", ".png");
  ContentBatchResult r = StripHtmlInItems(*editor_);
  // Only the two items with an html element are changed, whatever their extension, and both become
  // .txt. The bare fragment and the .png are left alone.
  EXPECT_EQ("page,shouting,", Titles(r));
  EXPECT_EQ(".txt", Record(*page).extension());
  EXPECT_EQ("Hello", util::TrimBlanks(Content(*page)));
  EXPECT_EQ("<p>Hello</p>", Content(*fragment));
  EXPECT_EQ(".htm", Record(*fragment).extension());
  EXPECT_EQ(".txt", Record(*shouting).extension());
  EXPECT_EQ("Hi", util::TrimBlanks(Content(*shouting)));
  EXPECT_EQ("<html>x</html>", Content(*picture));
}

}  // namespace
}  // namespace core::batch
