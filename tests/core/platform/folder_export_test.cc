// Tests of writing files named from a database into a chosen folder: the
// numbered names of duplicates, and names that are no single file name.

#include "core/platform/folder_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/platform/atomic_file.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace core::platform {
namespace {

TEST(FolderExportTest, NumberedNamesKeepTheExtension) {
  const struct {
    const char* name;
    const char* second;
  } cases[] = {
      {"report.txt", "report (2).txt"},
      {"archive.tar.gz", "archive.tar (2).gz"},
      {".bashrc", ".bashrc (2)"},
      {"README", "README (2)"},
      {"a.", "a (2)."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, NumberedFileName(c.name, 2)) << c.name;
  EXPECT_EQ("report (10).txt", NumberedFileName("report.txt", 10));
}

TEST(FolderExportTest, NamesThatAreNoFileNameAreNotWritten) {
  testing_support::TempDir dir;
  testing_support::ScriptedPrompter prompter;
  FolderExport out(dir.File("out"), prompter);
  ASSERT_EQ(0, ::mkdir(dir.File("out").c_str(), 0700));
  const std::string data = "bytes";
  for (const char* name : {"", ".", "..", "../escape", "sub/x"}) {
    EXPECT_TRUE(out.Add(name, &data)) << name;
  }
  EXPECT_TRUE(out.Add("fine.txt", nullptr));  // unreadable data
  EXPECT_TRUE(out.report().written.empty());
  EXPECT_EQ(6u, out.report().failed.size());
  EXPECT_FALSE(out.report().error.empty());
  EXPECT_FALSE(FileExists(dir.File("escape")));
  EXPECT_FALSE(FileExists(dir.File("out/fine.txt")));
  EXPECT_TRUE(prompter.questions.empty());
}

}  // namespace
}  // namespace core::platform
