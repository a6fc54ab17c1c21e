// The document viewer's working file: its path in the temporary folder,
// where it comes from (a left-over edit, the shipped empty document, the
// item's content), when it counts as changed, and its commit into the item
// with its text.

#include "core/office/document_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/office/document_text.h"
#include "core/platform/folders.h"
#include "core/platform/atomic_file.h"
#include "core/util/files.h"
#include "core/util/md5.h"
#include "core/office/office_test_support.h"

namespace core::office {
namespace {

using office_test::Fixture;
using office_test::OfficeDatabase;

TEST(DocumentTempPathTest, NamesTheItemInsideTheTemporaryFolder) {
  struct Case {
    const char* database;
    const char* title;
    int32_t id;
    const char* extension;
    const char* expected;
  } cases[] = {
      {"/home/u/Garden.qvnb", "Budget", 40, ".xls", "/t/_Garden_Budget_40.xls"},
      {"Garden.qvnb", "Plan: a \"new\" one?", 7, ".docx", "/t/_Garden_Plan a new one_7.docx"},
      // Nothing read from the file leads out of the folder.
      {"/x/../Notes.qvnb", "../../etc/passwd", 3, ".doc", "/t/_Notes_....etcpasswd_3.doc"},
      {"/x/db.qvnb", "t", 5, "/../../x", "/t/_db_t_5....x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, DocumentTempPath("/t/", c.database, c.title, c.id, c.extension))
        << c.title;
  }
  EXPECT_EQ("", DocumentTempPath("", "Garden.qvnb", "Budget", 40, ".xls"));
}

class DocumentFileTest : public ::testing::Test {
 protected:
  DocumentFileTest() {
    shared_ = db_.dir().path() + "shared/";
    platform::MakeFolders(shared_ + "office");
    util::StringToFile("EMPTY-DOCX", shared_ + "office/empty.docx");
    path_ = db_.dir().path() + "work.docx";
  }

  Status Prepare(const storage::ItemRecord& record) {
    return PrepareDocumentFile(db_.store(), record, path_, shared_, &source_, &md5_);
  }

  OfficeDatabase db_;
  std::string shared_;
  std::string path_;
  DocumentSource source_ = DocumentSource::kContent;
  std::string md5_;
};

TEST_F(DocumentFileTest, NewItemStartsFromTheShippedEmptyDocument) {
  const storage::ItemRecord item = db_.AddItem(".docx", "");
  ASSERT_TRUE(Prepare(item).ok());
  EXPECT_EQ(DocumentSource::kTemplate, source_);
  EXPECT_EQ("EMPTY-DOCX", util::FileToString(path_));
  // The empty document alone is no change; writing in it is.
  EXPECT_FALSE(DocumentChanged(path_, md5_));
  util::StringToFile("written", path_);
  EXPECT_TRUE(DocumentChanged(path_, md5_));

  // A format without a shipped document gets an empty file, which never
  // counts as a change.
  path_ = db_.dir().path() + "work.odt";
  ASSERT_TRUE(Prepare(db_.AddItem(".odt", "")).ok());
  EXPECT_EQ(DocumentSource::kContent, source_);
  EXPECT_TRUE(platform::FileExists(path_));
  EXPECT_EQ("", util::FileToString(path_));
  EXPECT_FALSE(DocumentChanged(path_, md5_));
}

TEST_F(DocumentFileTest, ContentIsWrittenOnceAndALeftOverEditIsKept) {
  const storage::ItemRecord item = db_.AddItem(".docx", "stored bytes");
  ASSERT_TRUE(Prepare(item).ok());
  EXPECT_EQ(DocumentSource::kContent, source_);
  EXPECT_EQ("stored bytes", util::FileToString(path_));
  EXPECT_FALSE(DocumentChanged(path_, md5_));

  // An edit not stored yet is shown again and still counts as a change.
  util::StringToFile("edited bytes", path_);
  ASSERT_TRUE(Prepare(item).ok());
  EXPECT_EQ(DocumentSource::kLeftOver, source_);
  EXPECT_EQ("edited bytes", util::FileToString(path_));
  EXPECT_TRUE(DocumentChanged(path_, md5_));
}

TEST_F(DocumentFileTest, UnreadableContentFailsAndWritesNothing) {
  storage::ItemRecord item = db_.AddItem(".docx", "stored bytes");
  item.set_content(item.content_offset(), 1 << 30);  // beyond the end of the file
  EXPECT_FALSE(Prepare(item).ok());
  EXPECT_FALSE(platform::FileExists(path_));
}

TEST_F(DocumentFileTest, CommitStoresTheBytesAndTheTextOrClearsBlankText) {
  const std::string docx = Fixture("report.docx");
  const storage::ItemRecord item = db_.AddItem(".docx", "");
  ASSERT_TRUE(CommitDocument(db_.store(), item.own_offset(), docx, DocumentText(docx, ".docx")).ok());
  EXPECT_EQ(docx, db_.Content(item));
  EXPECT_NE(std::string::npos, db_.ExtractedText(item).find("quasar tomatoes"));
  EXPECT_EQ(".docx", db_.Reread(item).extension());

  // A document whose text is blank (or cannot be read) keeps no stale text.
  ASSERT_TRUE(CommitDocument(db_.store(), item.own_offset(), "other", std::string(" \r\n")).ok());
  EXPECT_EQ("other", db_.Content(item));
  EXPECT_EQ("<none>", db_.ExtractedText(item));
  ASSERT_TRUE(CommitDocument(db_.store(), item.own_offset(), docx, std::nullopt).ok());
  EXPECT_EQ("<none>", db_.ExtractedText(item));
}

TEST(DocumentTextTest, PackagesAreReadInProcessAndOtherFormatsGiveNothing) {
  EXPECT_NE(std::string::npos,
            DocumentText(Fixture("report.odt"), ".odt").value_or("").find("quasar"));
  EXPECT_FALSE(DocumentText("plain", ".txt").has_value());
  EXPECT_FALSE(DocumentText("", ".doc").has_value());
  EXPECT_FALSE(DocumentText(Fixture("bomb.docx"), ".docx").has_value());
  EXPECT_TRUE(ReadsLegacyText(".DOC"));
  EXPECT_TRUE(ReadsLegacyText(".xls"));
  EXPECT_FALSE(ReadsLegacyText(".docx"));
}

}  // namespace
}  // namespace core::office
