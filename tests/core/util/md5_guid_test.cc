// Tests of the MD5 digests and GUID texts.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "core/util/guid.h"
#include "core/util/md5.h"
#include "support/temp_dir.h"

namespace core::util {
namespace {

TEST(Md5Test, KnownDigestsOfBytesAndFiles) {
  // RFC 1321 test suite.
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
            "57edf4a22be3c955ac49da2e2107b67a");
  testing_support::TempDir dir;
  std::string big(200000, 'q');  // more than one read buffer
  std::ofstream(dir.File("big"), std::ios::binary) << big;
  std::ofstream(dir.File("empty"), std::ios::binary);
  // FileMd5 must agree with Md5Hex on the same bytes, and an empty file gives the digest of empty
  // input.
  EXPECT_EQ(FileMd5(dir.File("big")), Md5Hex(big));
  EXPECT_EQ(FileMd5(dir.File("empty")), "d41d8cd98f00b204e9800998ecf8427e");
  // A missing path or a folder yields an empty string rather than a digest, so callers test for
  // failure with empty().
  EXPECT_EQ(FileMd5(dir.File("missing")), "");
  EXPECT_EQ(FileMd5(dir.path()), "");  // a folder has no digest
}

TEST(GuidTest, StandardFormUpperCaseAndUnique) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    std::string id = GuidText();
    // A GUID text is 36 characters: 32 upper-case hex digits in groups of 8-4-4-4-12, with hyphens
    // at 8, 13, 18 and 23.
    ASSERT_EQ(id.size(), 36u);
    for (size_t k = 0; k < id.size(); ++k) {
      if (k == 8 || k == 13 || k == 18 || k == 23) {
        EXPECT_EQ(id[k], '-');
      } else {
        EXPECT_TRUE((id[k] >= '0' && id[k] <= '9') || (id[k] >= 'A' && id[k] <= 'F')) << id;
      }
    }
    seen.insert(id);
  }
  // All 1000 texts must differ; the set drops duplicates, so any repeat makes its size smaller.
  EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace core::util
