// Runs "qvnb retitle" and "qvnb replace" against a database in a temporary
// folder; every database they write must pass "qvnb check".

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "core/platform/atomic_file.h"
#include "support/command_line.h"
#include "support/temp_dir.h"

namespace {

class QvnbBatchCommandsTest : public ::testing::Test {
 protected:
  // Runs one qvnb command in the temporary folder and returns its exit status and merged output.
  // HOME, the XDG folders and the registry file all point inside that folder, so the command reads
  // and writes nothing outside it. The input is written to a file and fed on stdin. The paths
  // assume dir_.path() ends in a separator.
  testing_support::CommandRun Run(const std::string& command, const std::string& rest,
                                  const std::string& input = "") {
    const char* binary_dir = std::getenv("QV_BINARY_DIR");
    // If QV_BINARY_DIR is unset, this fails the test, and the command line is built with an empty
    // binary folder.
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
  std::string Change(const std::string& command, const std::string& rest,
                     const std::string& input = "") {
    // A changing command must exit 0. Then "check" must also pass on db.qvnb, so every write
    // leaves a database that checks out.
    const testing_support::CommandRun out = Run(command, rest, input);
    EXPECT_EQ(0, out.status) << command << " " << rest << "\n" << out.output;
    const testing_support::CommandRun check = Run("check", "db.qvnb");
    EXPECT_EQ(0, check.status) << "after " << command << " " << rest << "\n" << check.output;
    return out.output;
  }
  // Every Run passes "--index-dir idx", and HOME points at "home", so both folders have to exist
  // before the first command.
  void SetUp() override {
    ::mkdir((dir_.path() + "idx").c_str(), 0700);
    ::mkdir((dir_.path() + "home").c_str(), 0700);
  }
  testing_support::TempDir dir_;
};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(QvnbBatchCommandsTest, RetitleAndReplaceChangeTheNamedItems) {
  Change("new", "db");
  Change("mkdir", "db.qvnb Chapter");                            // ID 3
  Change("add", "db.qvnb --parent 3 -", "a note\n");             // ID 4 "new item"
  Change("add", "db.qvnb --parent 3 -", "no match here\n");      // ID 5
  // ID 5 is listed first yet gets 02, so numbers follow tree order, not the order of the ids. Both
  // items are titled "new item".
  EXPECT_TRUE(Has(Change("retitle", "db.qvnb --number --width 2 --ids 5,4"),
                  "ID 5: \"new item\" -> \"02 new item\""));
  // "--cut 1 3" drops three characters from the first, so "Chapter" becomes "pter".
  EXPECT_TRUE(Has(Change("retitle", "db.qvnb --cut 1 3 --branch 3"), "\"Chapter\" -> \"pter\""));
  EXPECT_TRUE(Has(Change("retitle", "db.qvnb --prefix [ --suffix ] --ids 3"), "\"[pter]\""));
  // The case of "PTER" does not match "[pter]", so no title changes, yet the command still exits
  // 0.
  EXPECT_TRUE(Has(Change("retitle", "db.qvnb --replace PTER ter --ids 3"), "No title changed"));
  // Each of these four fails with status 1: a fractional start, two kinds of edit at once, no
  // items chosen, and an unknown ID.
  EXPECT_EQ(1, Run("retitle", "db.qvnb --number --start 1.5 --ids 3").status);
  EXPECT_EQ(1, Run("retitle", "db.qvnb --number --cut 1 2 --ids 3").status);  // two edits
  EXPECT_EQ(1, Run("retitle", "db.qvnb --number").status);                   // no items
  EXPECT_EQ(1, Run("retitle", "db.qvnb --number --ids 99").status);

  // The upper-case "NOTE" still matches "a note", so finding ignores case. A dry run reports
  // "Would change", and cat shows the text unchanged.
  const std::string dry = Change("replace", "db.qvnb --dry-run NOTE memo");
  EXPECT_TRUE(Has(dry, "Would change ID 4")) << dry;
  EXPECT_TRUE(Has(dry, "1 of"));
  EXPECT_TRUE(Has(Run("cat", "--text db.qvnb 4").output, "a note"));
  EXPECT_TRUE(Has(Change("replace", "db.qvnb --branch 3 note memo"), "Changed ID 4"));
  EXPECT_TRUE(Has(Run("cat", "--text db.qvnb 4").output, "a memo"));
  // An empty find text is refused with status 1.
  EXPECT_EQ(1, Run("replace", "db.qvnb '' x").status);
}

}  // namespace
