// Runs the qvnb program's attachment, bookmark, related-item and category
// commands against a database in a temporary folder, and checks that every
// database they write passes "qvnb check".

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "core/platform/atomic_file.h"
#include "core/util/files.h"
#include "support/command_line.h"
#include "support/temp_dir.h"

namespace {

// Standard output and standard error of one run, and its exit status.
using Output = testing_support::CommandRun;

// Each test gets a fresh folder with db.qvnb, Alpha as ID 3, Beta as ID 4, a 5000-byte a.txt and
// Photo.JPG.
class QvnbListsCommandsTest : public ::testing::Test {
 protected:
  // qvnb COMMAND --index-dir idx REST in the temporary folder, with its own
  // settings file and home.
  Output Run(const std::string& command, const std::string& rest) {
    // QV_BINARY_DIR locates the built program; if it is unset the test fails and the path is built
    // from an empty prefix.
    const char* binary_dir = std::getenv("QV_BINARY_DIR");
    EXPECT_NE(nullptr, binary_dir);
    const std::string dir = dir_.path();
    // The line changes into the folder so relative names resolve, and points the home, config,
    // data, temp and registry settings inside it; stdin from /dev/null leaves no terminal to
    // answer prompts, and 2>&1 merges errors into the output.
    const std::string line = "cd '" + dir + "' && HOME='" + dir + "home' XDG_CONFIG_HOME='" + dir +
                             "home/.config' XDG_DATA_HOME='" + dir + "home/.local' QV_TEMP_DIR='" +
                             dir + "tmp' QV_REGISTRY_FILE='" + dir + "registry' '" +
                             std::string(binary_dir ? binary_dir : "") + "/src/app/qvnb/qvnb' " +
                             command + " --index-dir idx " + rest + " < /dev/null 2>&1";
    return testing_support::RunCommandLine(line);
  }

  // A changing command that must succeed and leave a clean database.
  std::string Change(const std::string& command, const std::string& rest) {
    // A change must exit 0, and "check" is then run on db.qvnb; each failure prints the command
    // and its output.
    const Output out = Run(command, rest);
    EXPECT_EQ(0, out.status) << command << " " << rest << "\n" << out.output;
    const Output check = Run("check", "db.qvnb");
    EXPECT_EQ(0, check.status) << "after " << command << " " << rest << "\n" << check.output;
    return out.output;
  }
  // Used for commands that only read, so no check follows.
  std::string Show(const std::string& command, const std::string& rest) {
    const Output out = Run(command, rest);
    EXPECT_EQ(0, out.status) << command << " " << rest << "\n" << out.output;
    return out.output;
  }

  void SetUp() override {
    // These folders are made before any run: idx is passed to every command, tmp is the temp
    // folder and out receives exports.
    for (const char* sub : {"idx", "home", "tmp", "out"}) ::mkdir(dir_.File(sub).c_str(), 0700);
    Change("new", "db.qvnb");
    EXPECT_TRUE(core::platform::ReplaceFileAtomically(dir_.File("a.txt"), std::string(5000, 'a')).ok());
    EXPECT_TRUE(core::platform::ReplaceFileAtomically(dir_.File("Photo.JPG"), "jpeg bytes").ok());
    // Item IDs: the categories root takes 1 (stored as 0), the bin 2.
    Change("mkdir", "db.qvnb Alpha");  // ID 3
    Change("mkdir", "db.qvnb Beta");   // ID 4
  }

  testing_support::TempDir dir_;
};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(QvnbListsCommandsTest, AttachListExportAndDetach) {
  // A missing file fails the command; the others are still added.
  const Output out = Run("attach", "db.qvnb 3 a.txt missing.bin Photo.JPG");
  // One missing file gives status 1, yet the database stays clean and the other two files are
  // attached.
  EXPECT_EQ(1, out.status);
  EXPECT_EQ(0, Run("check", "db.qvnb").status);
  const std::string& added = out.output;
  EXPECT_TRUE(Has(added, "File 'missing.bin' does not exist.")) << added;
  EXPECT_TRUE(Has(added, "Attached \"a.txt\" to ID 3 \"Alpha\"")) << added;
  // The extension is lower-cased: Photo.JPG is attached as "Photo.jpg".
  EXPECT_TRUE(Has(added, "Attached \"Photo.jpg\"")) << added;
  EXPECT_EQ(1, Run("attach", "db.qvnb 3 missing.bin").status);
  // ID 2 is the recycle bin, which takes no attachments.
  EXPECT_EQ(1, Run("attach", "db.qvnb 2 a.txt").status);  // the recycle bin

  const std::string json = Show("attachments", "--json db.qvnb 3");
  // Indexes start at 1, so Photo, attached second, is index 2.
  EXPECT_TRUE(Has(json, "\"index\": 2, \"name\": \"Photo\", \"ext\": \".jpg\"")) << json;
  EXPECT_TRUE(Has(Show("attachments", "db.qvnb 3"), "1\ta\t.txt\t"));
  // Beta has no attachments, so the JSON is an empty array.
  EXPECT_EQ("[]\n", Show("attachments", "--json db.qvnb 4"));

  EXPECT_TRUE(Has(Show("attachments", "--export out db.qvnb 3"), "Exported 2 of 2"));
  EXPECT_EQ("jpeg bytes", core::util::FileToString(dir_.File("out/Photo.jpg")));
  // Again into the same folder: nothing is replaced unasked (no terminal
  // to ask on), and --yes replaces.
  EXPECT_TRUE(core::platform::ReplaceFileAtomically(dir_.File("out/a.txt"), "mine").ok());
  // Without --yes and with no terminal, the existing a.txt is kept and the run exits 1.
  const Output again = Run("attachments", "--export out db.qvnb 3");
  EXPECT_EQ(1, again.status);
  EXPECT_TRUE(Has(again.output, "Kept the existing file a.txt")) << again.output;
  EXPECT_EQ("mine", core::util::FileToString(dir_.File("out/a.txt")));
  EXPECT_TRUE(Has(Show("attachments", "--export out --yes db.qvnb 3"),
                  "Exported 2 of 2 attachments into out: a.txt, Photo.jpg"));
  EXPECT_NE("mine", core::util::FileToString(dir_.File("out/a.txt")));

  EXPECT_EQ(1, Run("detach", "db.qvnb 3 1").status);  // not confirmed
  // Only two attachments exist, so index 3 fails.
  EXPECT_EQ(1, Run("detach", "--yes db.qvnb 3 3").status);
  EXPECT_TRUE(Has(Change("detach", "--yes db.qvnb 3 1"), "Deleted attachment 1 \"a.txt\""));
  // After the first detach the indexes close up, so index 1 now names Photo.jpg.
  EXPECT_TRUE(Has(Change("detach", "--yes db.qvnb 3 1"), "\"Photo.jpg\""));
  EXPECT_EQ("[]\n", Show("attachments", "--json db.qvnb 3"));
}

TEST_F(QvnbListsCommandsTest, BookmarksAndRelatedItemsFollowTheirItemsThroughCompaction) {
  EXPECT_TRUE(Has(Change("bookmarks", "db.qvnb --add 4"), "Bookmarked ID 4 \"Beta\""));
  Change("bookmarks", "db.qvnb --add 3");
  Change("related", "db.qvnb 3 --add 4");
  // An item cannot be related to itself.
  EXPECT_EQ(1, Run("related", "db.qvnb 3 --add 3").status);  // itself
  // Beta moves under Alpha and the file is compacted; the checks below show the ids still lead to
  // the items.
  Change("mv", "db.qvnb 4 --into 3");
  Change("compact", "db.qvnb");

  // Bookmarks list in the order added, as index, title, ID; related items put the ID before the
  // title.
  EXPECT_EQ("1\tBeta\tID 4\n2\tAlpha\tID 3\n", Show("bookmarks", "db.qvnb"));
  EXPECT_EQ("1\tID 4\tBeta\n", Show("related", "db.qvnb 3"));
  EXPECT_TRUE(Has(Change("bookmarks", "db.qvnb --remove 1"), "Removed bookmark 1 \"Beta\""));
  // One bookmark is left, so index 5 fails.
  EXPECT_EQ(1, Run("bookmarks", "db.qvnb --remove 5").status);
  EXPECT_TRUE(Has(Show("bookmarks", "--json db.qvnb"), "\"title\": \"Alpha\", \"offset\": "));

  // Clearing needs --yes to go ahead.
  EXPECT_EQ(1, Run("related", "db.qvnb 3 --clear").status);  // not confirmed
  Change("related", "--yes db.qvnb 3 --clear");
  EXPECT_EQ("", Show("related", "db.qvnb 3"));
}

TEST_F(QvnbListsCommandsTest, CategoriesAreCreatedFilledListedAndDeleted) {
  EXPECT_TRUE(Has(Change("category", "db.qvnb Reading --create"), "Created custom category"));
  // Names compare without case, so "reading" already exists.
  EXPECT_EQ(1, Run("category", "db.qvnb reading --create").status);  // exists
  Change("category", "db.qvnb reading --add 3 4");
  EXPECT_EQ("1\tAlpha\tID 3\n2\tBeta\tID 4\n", Show("category", "db.qvnb Reading"));
  // Reading takes ID 5, after Alpha and Beta.
  EXPECT_TRUE(Has(Show("categories", "--json db.qvnb"), "\"title\": \"Reading\", \"id\": 5, \"entries\": 2"));
  // The recycle bin cannot take category entries.
  EXPECT_EQ(1, Run("category", "db.qvnb \"Recycle Bin\" --add 3").status);

  Change("compact", "db.qvnb");
  EXPECT_EQ("1\tAlpha\tID 3\n2\tBeta\tID 4\n", Show("category", "db.qvnb Reading"));

  EXPECT_EQ(1, Run("category", "db.qvnb Reading --delete").status);  // not confirmed
  Change("category", "--yes db.qvnb Reading --delete");
  EXPECT_EQ("", Show("categories", "db.qvnb"));
  // The category is already gone, so a second delete fails.
  EXPECT_EQ(1, Run("category", "--yes db.qvnb Reading --delete").status);
}

}  // namespace
