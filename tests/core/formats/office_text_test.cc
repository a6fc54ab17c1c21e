// The text of Office packages: Word and OpenDocument text made by
// LibreOffice, a spreadsheet's shared and inline strings in sheet order,
// and damaged or hostile packages that give nothing.

#include "core/formats/office_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/platform/atomic_file.h"

namespace core::formats {
namespace {

std::string Fixture(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(platform::ReadWholeFile(std::string(std::getenv("QV_TEST_DATA")) + "/office/" + name,
                                      &bytes))
      << name;
  return bytes;
}

TEST(OfficeTextTest, PackagesGiveTheirTextLineByLine) {
  const std::string lines = "Quarterly garden report\nThe quasar tomatoes did well.\tTabbed\n";
  EXPECT_EQ(lines, OfficeDocumentText(Fixture("report.docx"), ".DOCX").value_or("-"));
  EXPECT_EQ(lines, OfficeDocumentText(Fixture("report.odt"), ".odt").value_or("-"));
  // Sheets in their numbered order (1, 2, 10); a shared string index out of
  // range gives nothing, not a crash.
  EXPECT_EQ("Bed\tCrop\n1\tKale quasar\nSeeds\t12.5\nTenth\n",
            OfficeDocumentText(Fixture("plan.xlsx"), ".xlsx").value_or("-"));
}

TEST(OfficeTextTest, DamagedHostileAndUnknownPackagesGiveNothing) {
  const std::string docx = Fixture("report.docx");
  struct Case {
    const char* what;
    std::string bytes;
    const char* extension;
  } cases[] = {
      {"a part that inflates beyond the limit", Fixture("bomb.docx"), ".docx"},
      {"a truncated package", docx.substr(0, docx.size() / 2), ".docx"},
      {"no zip at all", "PK\x03\x04 junk", ".xlsx"},
      {"an empty file", "", ".odt"},
      {"a package without its part", Fixture("plan.xlsx"), ".docx"},
      {"a legacy binary format", docx, ".doc"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(OfficeDocumentText(c.bytes, c.extension).has_value()) << c.what;
  }
  EXPECT_TRUE(KeepsOfficeText(".DOC"));
  EXPECT_TRUE(KeepsOfficeText(".wps"));
  EXPECT_FALSE(ReadsOfficeText(".doc"));
  EXPECT_FALSE(KeepsOfficeText(".rtf"));
}

}  // namespace
}  // namespace core::formats
