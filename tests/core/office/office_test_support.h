// office_test_support.h
//
// What the Office tests share: the fixtures, a fresh database with one
// item, and the item's extracted text block.

#ifndef QV_TESTS_CORE_OFFICE_OFFICE_TEST_SUPPORT_H_
#define QV_TESTS_CORE_OFFICE_OFFICE_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/platform/atomic_file.h"
#include "core/storage/store.h"
#include "support/temp_dir.h"

namespace office_test {

inline std::string Fixture(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(core::platform::ReadWholeFile(
      std::string(std::getenv("QV_TEST_DATA")) + "/office/" + name, &bytes))
      << name;
  return bytes;
}

// A database in its own folder, which is also the private temporary folder
// (QV_TEMP_DIR) while the test runs.
class OfficeDatabase {
 public:
  OfficeDatabase() {
    ::setenv("QV_TEMP_DIR", (dir_.path() + "temp").c_str(), 1);
    EXPECT_TRUE(store_.Create(dir_.File("Garden.qvnb"), core::storage::Store::Mode::kCreate).ok());
  }
  ~OfficeDatabase() { ::unsetenv("QV_TEMP_DIR"); }

  core::storage::Store& store() { return store_; }
  const testing_support::TempDir& dir() const { return dir_; }

  // A new item of extension with content (none when empty).
  core::storage::ItemRecord AddItem(const std::string& extension, const std::string& content) {
    core::storage::ItemRecord record = core::storage::Store::NewItemRecord();
    if (content.empty()) {
      record.set_extension(extension);
      EXPECT_TRUE(store_.AppendItem(&record).ok());
      record.set_extension(extension);
      EXPECT_TRUE(store_.WriteItem(&record).ok());
    } else {
      EXPECT_TRUE(store_.AppendItemWithContent(content, extension, &record).ok());
    }
    return record;
  }

  core::storage::ItemRecord Reread(const core::storage::ItemRecord& record) {
    return store_.ReadItemRecord(record.own_offset()).value();
  }

  std::string Content(const core::storage::ItemRecord& record) {
    std::string content;
    if (!store_.ReadContent(Reread(record), &content, true)) return "<none>";
    return content;
  }

  // The extracted text block; "<none>" when the record has none.
  std::string ExtractedText(const core::storage::ItemRecord& record) {
    const core::storage::ItemRecord now = Reread(record);
    if (now.aux_offset() <= 0 || now.extracted_text_size() <= 0) return "<none>";
    std::string text;
    if (!store_.ReadBlock(now.aux_offset(), now.extracted_text_size(), true, &text)) {
      return "<unreadable>";
    }
    return text;
  }

 private:
  testing_support::TempDir dir_;
  core::storage::Store store_;
};

}  // namespace office_test

#endif  // QV_TESTS_CORE_OFFICE_OFFICE_TEST_SUPPORT_H_
