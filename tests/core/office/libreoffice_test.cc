// Conversions through a headless LibreOffice: a Word document to PDF
// pages, a legacy .doc to the text the search keeps, damaged and empty
// documents and a cancel that fail without leaving a file behind. Skipped
// when LibreOffice is not installed.

#include "core/office/libreoffice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "core/office/document_text.h"
#include "core/office/office_test_support.h"

namespace core::office {
namespace {

using office_test::Fixture;
using office_test::OfficeDatabase;

class LibreOfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!LibreOfficeInstalled()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  }

  // Everything left in the private temporary folder.
  int LeftOver() {
    int count = 0;
    std::error_code ignored;
    for (auto it = std::filesystem::directory_iterator(db_.dir().path() + "temp", ignored);
         it != std::filesystem::directory_iterator(); ++it) {
      ++count;
    }
    return count;
  }

  OfficeDatabase db_;
};

TEST_F(LibreOfficeTest, WordDocumentBecomesPdfPages) {
  std::string pdf;
  const Status s = ConvertDocumentBytes(Fixture("report.docx"), ".docx", kPdfFormat, &pdf);
  ASSERT_TRUE(s.ok()) << s.ToString();
  EXPECT_EQ(0u, pdf.rfind("%PDF", 0));
  EXPECT_EQ(0, LeftOver());
}

TEST_F(LibreOfficeTest, LegacyDocumentTextIsStoredForTheSearch) {
  // A .doc made from the Word fixture by LibreOffice itself.
  std::string doc;
  ASSERT_TRUE(ConvertDocumentBytes(Fixture("report.docx"), ".docx", "doc", &doc).ok());
  const storage::ItemRecord item = db_.AddItem(".doc", doc);
  ASSERT_TRUE(StoreLegacyText(db_.store(), item.own_offset(), ".doc", doc).ok());
  const std::string text = db_.ExtractedText(item);
  EXPECT_NE(std::string::npos, text.find("The quasar tomatoes did well.")) << text;
  EXPECT_NE(0u, text.rfind("\xEF\xBB\xBF", 0)) << "no byte order mark";
  EXPECT_EQ(0, LeftOver());
}

TEST_F(LibreOfficeTest, DamagedAndEmptyDocumentsFailWithoutLeftOvers) {
  const std::string docx = Fixture("report.docx");
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a truncated package", docx.substr(0, docx.size() / 3)},
      {"an empty file", ""},
  };
  for (const Case& c : cases) {
    std::string pdf = "stale";
    const Status s = ConvertDocumentBytes(c.bytes, ".docx", kPdfFormat, &pdf);
    EXPECT_FALSE(s.ok()) << c.what;
    EXPECT_TRUE(pdf.empty()) << c.what;
  }
  EXPECT_EQ(0, LeftOver());
}

TEST_F(LibreOfficeTest, CancelAndTimeOutStopTheConversionAndLeaveNothing) {
  std::atomic<bool> cancelled{true};
  ConversionOptions options;
  options.cancelled = &cancelled;
  std::string pdf;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(ConvertDocumentBytes(Fixture("report.docx"), ".docx", kPdfFormat, &pdf, options)
                  .IsCancelled());
  options.cancelled = nullptr;
  options.timeout_ms = 200;
  EXPECT_TRUE(ConvertDocumentBytes(Fixture("report.docx"), ".docx", kPdfFormat, &pdf, options)
                  .IsCancelled());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(pdf.empty());
  EXPECT_EQ(0, LeftOver());
}

}  // namespace
}  // namespace core::office
