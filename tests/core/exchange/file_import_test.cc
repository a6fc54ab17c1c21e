// Files and folders brought in as items: type lists, names, the large file
// question, skipped files, the folder walk's order and placement.

#include "core/exchange/file_import.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/database/operations/editor_fixture.h"
#include "core/platform/atomic_file.h"
#include "core/search/database_search.h"

namespace core::exchange {
namespace {

TEST(FileImportTypesTest, ListsAndMatches) {
  // An empty selection turns into the "*.*" list, which matches every file.
  EXPECT_EQ("*.*", TypeList(FileTypes{}));
  // The two flags set here add ".htm" and the image filter, in that order. In the next case the
  // second flag adds ".txt.rtf" and the custom patterns are appended last.
  FileTypes web_and_images{false, false, false, true, true, ""};
  EXPECT_EQ(".htmimage files|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.ico;*.emf;*.wmf;", TypeList(web_and_images));
  FileTypes text_and_custom{false, true, false, false, false, "*.md*.csv"};
  EXPECT_EQ(".txt.rtf*.md*.csv", TypeList(text_and_custom));

  struct Case {
    const char* path;
    const char* list;
    bool matches;
  } cases[] = {
      {"/x/photo.tiff", ".htmimage files|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.ico;*.emf;*.wmf;", false},
      {"/x/photo.JPG", ".htmimage files|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.ico;*.emf;*.wmf;", true},
      {"/x/Report.final.HTML", ".htm", true},
      {"/x/README", ".txt.rtf", false},
      {"/x/README", "*.*", true},
      {"/x/notes.md", ".txt.rtf*.md", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.matches, MatchesTypeList(c.path, c.list)) << c.path << " in " << c.list;
  }
  // Thumbs.db is known by its name alone, and a similar name does not count.
  EXPECT_TRUE(IsThumbsDb("/pics/Thumbs.db"));
  EXPECT_FALSE(IsThumbsDb("/pics/thumbnails.txt"));
}

class FileImportTest : public database::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ResetToFixedTop();
    src_ = dir_.path() + "src/";
    std::filesystem::create_directories(src_);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(src_ + name).parent_path());
    ASSERT_TRUE(platform::ReplaceFileAtomically(src_ + name, bytes).ok());
  }
  std::string src_;
};

TEST_F(FileImportTest, FilesBecomeItemsAndTheUnreadableAreNamed) {
  Write("a.txt", "alpha");
  Write("Report.final.HTML", "<p>report</p>");
  Write("Thumbs.db", "cache");
  // A sparse file just over 20 MB: asked about, No skips it, Yes brings it.
  const std::string big = src_ + "big.bin";
  { std::ofstream(big).close(); }
  std::filesystem::resize_file(big, kLargeFileBytes + 1);
  prompter_.answers = {platform::Answer::kNo};

  FileImporter importer(*editor_);
  const std::vector<std::string> files = {src_ + "a.txt", src_ + "Report.final.HTML",
                                          src_ + "Thumbs.db", src_ + "missing.txt", big};
  // a.txt and Report.final.HTML become items. Thumbs.db is skipped without being reported,
  // missing.txt lands in unreadable, and big.bin is asked about and refused.
  ImportReport report = importer.ImportFiles(files, nullptr);
  EXPECT_TRUE(report.failure.ok()) << report.failure.ToString();
  EXPECT_EQ(2, report.items);
  EXPECT_EQ(std::vector<std::string>{src_ + "missing.txt"}, report.unreadable);
  ASSERT_EQ(1u, prompter_.questions.size());
  EXPECT_EQ("'big.bin' is more than 20 MB, are you sure you want to import it?",
            prompter_.questions[0]);
  // Titles drop only the last extension, so "Report.final.HTML" gives "Report.final". Its
  // extension is kept as ".htm".
  EXPECT_EQ("a(0)Report.final(0)", Shape());
  database::TreeNode* report_node = tree().top().back().get();
  EXPECT_EQ(".htm", Record(*report_node).extension());
  EXPECT_EQ("<p>report</p>", Content(*report_node));

  prompter_.answers = {platform::Answer::kYes};
  // This time the answer is Yes, and the file goes below the first top-level item, "a".
  report = importer.ImportFiles({big}, tree().top().front().get());
  EXPECT_EQ(1, report.items);
  EXPECT_EQ(static_cast<size_t>(kLargeFileBytes + 1), Content(*tree().top().front()->children.back()).size());

  // Answered before the import (as the window does, before the tree
  // changes): no question during it; only the accepted file comes.
  const std::string big2 = src_ + "sub/big2.bin";
  Write("sub/big2.bin", "");
  std::filesystem::resize_file(big2, kLargeFileBytes + 1);
  // Only the two files over kLargeFileBytes are returned, in the order they were given.
  EXPECT_EQ((std::vector<std::string>{big, big2}), LargeFiles({src_ + "a.txt", big, big2}));
  int matching = 0;
  EXPECT_EQ((std::vector<std::string>{big, big2}), LargeFilesInFolder(src_, "*.*", &matching));
  // The count includes every file that matches "*.*" in the subfolder too, while only the two
  // large ones are returned.
  EXPECT_EQ(5, matching);  // a.txt, big.bin, Report.final.HTML, Thumbs.db, sub/big2.bin
  prompter_.questions.clear();
  FileImporter answered(*editor_);
  // Only big2 is accepted in advance. big is then skipped without a question, which leaves one
  // item.
  answered.SetLargeFileAnswers({big2});
  report = answered.ImportFiles({big, big2}, nullptr);
  EXPECT_EQ(1, report.items);
  EXPECT_TRUE(prompter_.questions.empty());
  EXPECT_EQ("big2", tree().top().back()->title);

  editor_->set_read_only(true);
  // The editor is read-only, so the import fails and creates nothing.
  report = importer.ImportFiles({src_ + "a.txt"}, nullptr);
  EXPECT_FALSE(report.failure.ok());
  EXPECT_EQ(0, report.items);
}

TEST_F(FileImportTest, OfficeDocumentsAreFoundByTheSearchAtOnce) {
  const std::string office = std::string(std::getenv("QV_TEST_DATA")) + "/office/";
  FileImporter importer(*editor_);
  ImportReport report =
      importer.ImportFiles({office + "report.docx", office + "plan.xlsx", office + "bomb.docx"},
                           nullptr);
  ASSERT_TRUE(report.failure.ok()) << report.failure.ToString();
  // All three documents become items, but only two of them are found by the search below.
  EXPECT_EQ(3, report.items);

  search::SearchOptions options;
  options.text = "quasar";
  options.fields.office = true;
  const search::SearchResult found =
      search::SearchDatabase(store(), search::WholeTreeScope(tree()), options);
  std::vector<std::string> hits;
  // The titles have no extension, so adding office_extension rebuilds the original file name.
  for (const auto& hit : found.hits) hits.push_back(hit.title + hit.office_extension);
  EXPECT_EQ((std::vector<std::string>{"report.docx", "plan.xlsx"}), hits);
  // "Office Item Content" alone finds them too (it found nothing while the
  // item's content was not asked for).
  search::SearchOptions office_only = options;
  // Only the seventh field is set.
  office_only.fields = {false, false, false, false, false, false, true};
  EXPECT_EQ(2u, search::SearchDatabase(store(), search::WholeTreeScope(tree()), office_only).hits.size());
  // Without "Office Item Content" the document's bytes are not words.
  options.fields.office = false;
  EXPECT_TRUE(search::SearchDatabase(store(), search::WholeTreeScope(tree()), options).hits.empty());
}

TEST_F(FileImportTest, FolderWalkTakesFilesFirstThenFoldersSortedByName) {
  Write("b.txt", "b");
  Write("a.txt", "a");
  Write("skip.jpg", "jpg");
  Write("zeta/inner.rtf", "{\\rtf1 inner}");
  Write("alpha/only.jpg", "no text here");  // a folder without files of the types still comes
  std::filesystem::create_directory_symlink(src_, src_ + "loop");  // never walked
  database::TreeNode* selected = Add(nullptr, "Selected", "x");

  FileImporter importer(*editor_);
  // Only the second flag is set, so only .txt and .rtf files become file items.
  const std::string list = TypeList(FileTypes{false, true, false, false, false, ""});
  database::TreeNode* created = nullptr;
  // true places the new folder item under selected. "src" gets a, b and the folders alpha and
  // zeta, with inner under zeta, which makes 6 items. skip.jpg and only.jpg are not imported.
  ImportReport report = importer.ImportFolder(src_, list, selected, true, &created);
  EXPECT_TRUE(report.failure.ok()) << report.failure.ToString();
  ASSERT_NE(nullptr, created);
  EXPECT_EQ("src", created->title);
  EXPECT_EQ(6, report.items);
  // a comes before b even though b was written first, and both come before the folders. The loop
  // link is not among the folders.
  EXPECT_EQ("Selected(0)src(1)a(2)b(2)alpha(2)zeta(2)inner(3)", Shape());

  // As a sibling, and a missing folder.
  report = importer.ImportFolder(src_ + "zeta/", "*.*", selected, false, &created);
  EXPECT_EQ(2, report.items);
  EXPECT_EQ("zeta", created->title);
  EXPECT_EQ(nullptr, created->ParentNode());
  report = importer.ImportFolder(src_ + "nowhere", "*.*", selected, false, &created);
  EXPECT_FALSE(report.failure.ok());
  // created is reset to null when the folder cannot be read.
  EXPECT_EQ(nullptr, created);
}

TEST_F(FileImportTest, CancelStopsKeepingWhatWasMade) {
  for (int i = 0; i < 5; ++i) Write("f" + std::to_string(i) + ".txt", "x");
  // The callback returns false once two files are done, which stops the walk with f2 to f4 unread.
  FileImporter importer(*editor_, [](int done, std::string_view) { return done < 2; });
  const ImportReport report = importer.ImportFolder(src_, "*.*", nullptr, false);
  EXPECT_TRUE(report.cancelled);
  EXPECT_EQ(3, report.items);  // the folder and two files
  EXPECT_EQ("src(0)f0(1)f1(1)", Shape());
}

}  // namespace
}  // namespace core::exchange
