// Runs the qvnb program's tree-editing commands against a database in a
// temporary folder, and checks that every database they write passes
// "qvnb check".

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/platform/atomic_file.h"
#include "support/command_line.h"
#include "support/temp_dir.h"

namespace {

// Standard output and standard error of one run, and its exit status.
using Output = testing_support::CommandRun;

class QvnbEditCommandsTest : public ::testing::Test {
 protected:
  // qvnb COMMAND --index-dir idx REST, in the temporary folder, with its
  // own settings file and home, standard input from `input`.
  Output Run(const std::string& command, const std::string& rest, const std::string& input = "") {
    const char* binary_dir = std::getenv("QV_BINARY_DIR");
    EXPECT_NE(nullptr, binary_dir);
    const std::string dir = dir_.path();
    EXPECT_TRUE(core::platform::ReplaceFileAtomically(dir + "stdin", input).ok());
    const std::string line = "cd '" + dir + "' && HOME='" + dir + "home' XDG_CONFIG_HOME='" + dir +
                             "home/.config' XDG_DATA_HOME='" + dir + "home/.local' QV_REGISTRY_FILE='" +
                             dir + "registry' '" + std::string(binary_dir ? binary_dir : "") +
                             "/src/app/qvnb/qvnb' " + command + " --index-dir idx " + rest +
                             " < stdin 2>&1";
    return testing_support::RunCommandLine(line);
  }

  // A changing command that must succeed and leave a clean database.
  std::string Change(const std::string& command, const std::string& rest,
                     const std::string& input = "", const std::string& password = "") {
    const Output out = Run(command, rest, input);
    EXPECT_EQ(0, out.status) << command << " " << rest << "\n" << out.output;
    const std::string pw = password.empty() ? "" : "--password " + password + " ";
    const Output check = Run("check", pw + "db.qvnb");
    EXPECT_EQ(0, check.status) << "after " << command << " " << rest << "\n" << check.output;
    return out.output;
  }

  void SetUp() override {
    ::mkdir((dir_.path() + "idx").c_str(), 0700);
    ::mkdir((dir_.path() + "home").c_str(), 0700);
  }

  testing_support::TempDir dir_;
};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(QvnbEditCommandsTest, EveryChangingCommandLeavesACleanDatabase) {
  EXPECT_TRUE(Has(Change("new", "db"), "Created db.qvnb"));
  EXPECT_EQ(1, Run("new", "db.qvnb").status);  // exists
  EXPECT_TRUE(Has(Change("new", "--force db.qvnb"), "Created db.qvnb"));

  // Item IDs: the categories root takes 1 (stored as 0), the bin 2.
  EXPECT_TRUE(Has(Change("mkdir", "db.qvnb Projects"), "Added item ID 3 \"Projects\""));
  EXPECT_TRUE(Has(Change("mkdir", "db.qvnb --parent 3 Garden"), "ID 4 \"Garden\""));
  EXPECT_TRUE(Has(Change("add", "db.qvnb --parent 3 -", "hello\n"), "ID 5 \"new item\" (.txt, 6 bytes)"));
  EXPECT_TRUE(core::platform::ReplaceFileAtomically(dir_.path() + "Report.final.HTML", "<p>x</p>").ok());
  EXPECT_TRUE(Has(Change("add", "db.qvnb Report.final.HTML"), "ID 6 \"Report.final\" (.htm, 8 bytes)"));
  EXPECT_EQ(1, Run("add", "db.qvnb missing.txt").status);

  EXPECT_TRUE(Has(Change("rename", "db.qvnb 4 Orchard"), "to \"Orchard\""));
  EXPECT_EQ(1, Run("rename", "db.qvnb 1 X").status);  // no such item: the root's ID is 0
  EXPECT_EQ(1, Run("rename", "db.qvnb 0 X").status);  // the categories root

  Change("mv", "db.qvnb 6 --into 4");
  EXPECT_EQ(1, Run("mv", "db.qvnb 3 --into 6").status);  // into its own branch
  EXPECT_EQ(1, Run("mv", "db.qvnb 2 --top").status);     // the recycle bin stays
  Change("mv", "db.qvnb 5 --before 4");
  Change("mv", "db.qvnb 6 --top");
  Change("sort", "db.qvnb");
  Change("sort", "db.qvnb 3");
  Output tree = Run("tree", "db.qvnb");
  EXPECT_EQ("Custom Categories\n\tRecycle Bin\nProjects\n\tnew item\n\tOrchard\nReport.final\n",
            tree.output);

  EXPECT_EQ(1, Run("rm", "db.qvnb 3").status);  // no terminal to answer the question
  EXPECT_EQ(1, Run("rm", "--yes db.qvnb 0").status);
  EXPECT_TRUE(Has(Change("rm", "--yes db.qvnb 3"), "with 2 items below it"));
  const Output bin = Run("bin", "--json db.qvnb");
  EXPECT_TRUE(Has(bin.output, "\"id\": 3")) << bin.output;
  EXPECT_TRUE(Has(bin.output, "\"id\": 5")) << bin.output;

  EXPECT_TRUE(Has(Change("bin", "db.qvnb --restore 5"), "Restored item ID 5"));
  EXPECT_TRUE(Has(Change("bin", "db.qvnb --purge 4"), "Removed item ID 4"));
  EXPECT_EQ(1, Run("bin", "db.qvnb --restore 4").status);  // gone for good
  EXPECT_TRUE(Has(Change("bin", "--yes db.qvnb --empty"), "Removed 1 entries"));
  EXPECT_TRUE(Has(Run("bin", "db.qvnb").output, "The recycle bin is empty."));
  EXPECT_TRUE(Has(Run("cat", "db.qvnb 5").output, "hello"));
  tree = Run("tree", "db.qvnb");
  EXPECT_EQ("Custom Categories\n\tRecycle Bin\nReport.final\nnew item\n", tree.output);
}

TEST_F(QvnbEditCommandsTest, PasswordsAreSetChangedAndRemoved) {
  Change("new", "db");
  Change("mkdir", "db.qvnb Private");

  EXPECT_TRUE(Has(Change("passwd", "db.qvnb --new secret", "", "secret"), "was set"));
  EXPECT_EQ(1, Run("check", "db.qvnb").status);  // the database now asks
  const Output wrong = Run("passwd", "--password secret db.qvnb --old guess --new x");
  EXPECT_EQ(1, wrong.status);
  EXPECT_TRUE(Has(wrong.output, "Password incorrect"));
  const Output no_terminal = Run("passwd", "--password secret db.qvnb --old secret");
  EXPECT_EQ(1, no_terminal.status);
  EXPECT_TRUE(Has(Change("passwd", "--password secret db.qvnb --old - --new -", "secret\nnext\n",
                         "next"),
                  "was changed"));
  EXPECT_TRUE(Has(Change("passwd", "--password next db.qvnb --old next --new ''"), "was removed"));

  EXPECT_TRUE(Has(Change("passwd", "db.qvnb 3 --new pw"), "item ID 3 \"Private\" was set"));
  EXPECT_EQ(1, Run("cat", "db.qvnb 3").status);  // the item asks now
  EXPECT_EQ(1, Run("passwd", "db.qvnb 3 --old nope --new x").status);
  EXPECT_TRUE(Has(Change("passwd", "db.qvnb 3 --old pw --new ''"), "was removed"));
  EXPECT_EQ(0, Run("cat", "db.qvnb 3").status);
}

}  // namespace
