// Tests of the office suite detection, against a fake LibreOffice folder.

#include "core/util/office.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/temp_dir.h"

namespace core::util {
namespace {

// OfficeAppPathIn decides from the library files in a folder, not from soffice alone: with
// libswlo.so the Writer-based numbers answer, and Calc is found only once libsclo.so appears.
TEST(OfficeTest, ApplicationsFromTheComponentsInstalled) {
  testing_support::TempDir dir;
  std::string program = dir.File("program/");
  ASSERT_EQ(::mkdir(program.c_str(), 0755), 0);
  std::ofstream(program + "soffice") << "#!/bin/sh\necho 'LibreOffice 7.4.7.2 40(Build:2)'\n";
  ASSERT_EQ(::chmod((program + "soffice").c_str(), 0755), 0);
  std::ofstream(program + "libswlo.so") << "";
  // Folders are tried in order; the first does not exist, so the match comes from the second,
  // returned with a trailing slash.
  std::vector<std::string> folders = {dir.File("nothing-here"), dir.File("program")};

  EXPECT_EQ(OfficeAppPathIn(1, folders), program);  // Word: Writer
  EXPECT_EQ(OfficeAppPathIn(3, folders), program);  // FrontPage: Writer/Web
  EXPECT_EQ(OfficeAppPathIn(2, folders), "");       // Excel: no Calc here
  EXPECT_EQ(OfficeAppPathIn(5, folders), "");       // Outlook: no counterpart
  // Numbers outside the known applications give an empty path, like one with no counterpart.
  EXPECT_EQ(OfficeAppPathIn(0, folders), "");
  EXPECT_EQ(OfficeAppPathIn(9, folders), "");
  std::ofstream(program + "libsclo.so") << "";
  EXPECT_EQ(OfficeAppPathIn(2, folders), program);

  EXPECT_EQ(LibreOfficeVersion(program), 7);
  std::ofstream(program + "soffice") << "#!/bin/sh\necho 'LibreOffice 24.2.1.2'\n";
  EXPECT_EQ(LibreOfficeVersion(program), 24);
  std::ofstream(program + "soffice") << "#!/bin/sh\necho 'garbage'\n";
  EXPECT_EQ(LibreOfficeVersion(program), -1);
  EXPECT_EQ(LibreOfficeVersion(dir.File("nothing-here")), -1);
}

// Against the real machine only consistency is checked: the Word and Excel flags follow whether a
// path was found, and a found Writer reports version 12 or higher.
TEST(OfficeTest, InstalledSuiteAnswersConsistently) {
  std::string writer = OfficeAppPath(1);
  EXPECT_EQ(WordInstalled(), !writer.empty());
  EXPECT_EQ(ExcelInstalled(), !OfficeAppPath(2).empty());
  if (writer.empty()) {
    EXPECT_EQ(OfficeVersion(), -1);
  } else {
    EXPECT_GE(OfficeVersion(), 12);
  }
}

}  // namespace
}  // namespace core::util
