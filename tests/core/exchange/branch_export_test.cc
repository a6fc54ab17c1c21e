// Items written out as a folder tree: names, extensions, duplicates, the
// existing-file question, and a round trip with the folder import.

#include "core/exchange/branch_export.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/database/operations/editor_fixture.h"
#include "core/exchange/file_import.h"
#include "core/platform/atomic_file.h"
#include "core/util/settings_keys.h"
#include "core/window/attachments.h"

namespace core::exchange {
namespace {

namespace fs = std::filesystem;

class BranchExportTest : public database::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ResetToFixedTop();
    // out_ is not created here. ExportBranch makes the folder itself.
    out_ = dir_.path() + "out/";
  }
  std::string Read(const std::string& path) {
    std::string bytes;
    platform::ReadWholeFile(path, &bytes);
    return bytes;
  }
  // Every file below folder, as "relative/path=content" lines, sorted.
  std::string Files(const std::string& folder) {
    std::vector<std::string> lines;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      if (e.is_regular_file()) {
        lines.push_back(fs::relative(e.path(), folder).string() + "=" + Read(e.path().string()));
      }
    }
    // Sorting makes the expected text independent of the order in which the directory is walked.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
  }
  std::string out_;
};

TEST_F(BranchExportTest, FoldersFilesExtensionsAndSafeNames) {
  // The item named "Top/../x" has children, so it becomes the folder "Top..x" with its own file
  // inside. The slashes are removed, and its .txt extension is written as .rtf.
  database::TreeNode* top = Add(nullptr, "Top/../x", "{\\rtf1 top}", ".txt");
  Add(top, "Page", "<p>", ".htm");
  Add(top, "Twin", "one", ".jpg");
  // The second item with the same name and extension is written as "Twin (2).jpg".
  Add(top, "Twin", "two", ".jpg");
  // ".." becomes the folder "__". Its content is empty, so only the folder appears, holding
  // Leaf.rtf.
  database::TreeNode* sub = Add(top, "..", "", ".rtf");
  Add(sub, "Leaf", "leaf", ".txt");

  BranchExporter exporter(store(), prompter_, util::kDefaultAllowExt);
  const BranchExportReport report = exporter.ExportBranch(*top, out_);
  ASSERT_TRUE(report.failure.ok()) << report.failure.ToString();
  EXPECT_EQ(5, report.files);
  EXPECT_EQ(
      "Top..x/Page.htm=<p>\n"
      "Top..x/Top..x.rtf={\\rtf1 top}\n"
      "Top..x/Twin (2).jpg=two\n"
      "Top..x/Twin.jpg=one\n"
      "Top..x/__/Leaf.rtf=leaf\n",
      Files(out_));

  // Again: the files exist; No keeps each one, and nothing is replaced.
  const BranchExportReport again = exporter.ExportBranch(*top, out_);
  // Each of the five existing files gets one question, and with the answer No each one lands in
  // not_written. The count of lines shows that no "(2)" copies were made either.
  EXPECT_EQ(0, again.files);
  EXPECT_EQ(5u, again.not_written.size());
  EXPECT_EQ(5u, prompter_.questions.size());
  const std::string files = Files(out_);
  EXPECT_EQ(5, std::count(files.begin(), files.end(), '\n'));
}

TEST_F(BranchExportTest, SaveItemAsWritesTheChosenFileAndItsAttachmentsBesideIt) {
  database::TreeNode* item = Add(nullptr, "Plan: March", "{\\rtf1 plan}", ".txt");
  const std::string attachment = dir_.path() + "seeds.csv";
  ASSERT_TRUE(platform::ReplaceFileAtomically(attachment, "kale,chard").ok());
  window::AttachmentList list(store(), prompter_);
  list.Load(item->offset);
  int added = 0;
  ASSERT_EQ(database::EditResult::kDone, list.Add(item->offset, {attachment}, &added));
  fs::create_directories(out_);
  ASSERT_TRUE(platform::ReplaceFileAtomically(out_ + "chosen.rtf", "older").ok());

  BranchExporter exporter(store(), prompter_, util::kDefaultAllowExt);
  // A .txt item is written with the .rtf extension. This is why the chosen name "chosen.rtf" fits
  // the item.
  EXPECT_EQ(".rtf", exporter.FileExtension(".txt"));
  // The user chose the file and agreed to replace it: no further question.
  const BranchExportReport report = exporter.ExportItemAs(*item, out_ + "chosen.rtf");
  ASSERT_TRUE(report.failure.ok()) << report.failure.ToString();
  // Two files are written: the item's own file, and the attachment in a folder named after the
  // title. The ':' is removed from that name, giving "Plan March_Attachment".
  EXPECT_EQ(2, report.files);
  EXPECT_TRUE(prompter_.questions.empty());
  EXPECT_EQ("Plan March_Attachment/seeds.csv=kale,chard\nchosen.rtf={\\rtf1 plan}\n", Files(out_));

  // A folder that cannot be written reports its cause.
  const BranchExportReport failed = exporter.ExportItemAs(*item, out_ + "none/x.rtf");
  // The folder "none" does not exist and is not created, so the write fails and the report carries
  // the cause.
  EXPECT_FALSE(failed.failure.ok());
}

TEST_F(BranchExportTest, ImportThenExportGivesTheSameFiles) {
  const std::string src = dir_.path() + "notes/";
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"photo.jpg", "jpeg"}, {"page.htm", "<p>x</p>"}, {"sub/data.csv", "a,b"},
           {"sub/deeper/pic.png", "png"}}) {
    fs::create_directories(fs::path(src + name).parent_path());
    ASSERT_TRUE(platform::ReplaceFileAtomically(src + name, bytes).ok());
  }
  FileImporter importer(*editor_);
  database::TreeNode* folder = nullptr;
  ASSERT_TRUE(importer.ImportFolder(src, "*.*", nullptr, false, &folder).failure.ok());
  // Only .txt and .rtf are treated as text here, so the imported pictures, pages and data keep
  // their own extensions when they are written back.
  BranchExporter exporter(store(), prompter_, ".txt.rtf");
  ASSERT_TRUE(exporter.ExportDatabase(tree(), out_, "Notes").failure.ok());
  // The import put the folder "notes" under the database's top, so the export nests it under
  // "Notes/notes/".
  EXPECT_EQ(Files(src), Files(out_ + "Notes/notes/"));
}

}  // namespace
}  // namespace core::exchange
