// Tests of the whole-file and stream helpers.

#include "core/util/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "core/util/guid.h"
#include "core/util/paths.h"
#include "support/temp_dir.h"

namespace core::util {
namespace {

TEST(FilesTest, StringToFileAndBack) {
  testing_support::TempDir dir;
  std::string path = dir.File("f.bin");
  // The length constructor keeps the embedded NUL.
  std::string bytes("a\0b\r\n\xFF", 6);
  ASSERT_TRUE(StringToFile(bytes, path));
  EXPECT_EQ(FileToString(path), bytes);
  ASSERT_TRUE(StringToFile("new", path));  // replaces the whole file
  EXPECT_EQ(FileToString(path), "new");
  // An empty text returns true but leaves the old file as it was.
  EXPECT_TRUE(StringToFile("", path));     // nothing written for an empty text
  EXPECT_EQ(FileToString(path), "new");
  EXPECT_TRUE(StringToFile("", dir.File("never")));
  std::string out = "stale";
  EXPECT_FALSE(ReadFileToString(dir.File("never"), &out));
  EXPECT_EQ(out, "");
  // Missing folders are not created.
  EXPECT_FALSE(StringToFile("x", dir.File("no/such/folder/f")));
  EXPECT_EQ(FileToString(dir.File("missing")), "");
}

TEST(FilesTest, RelativePathsLandInTheProgramFolder) {
  // The GUID keeps the name from clashing with any other file in the program folder.
  std::string name = "files_test_" + GuidText() + ".tmp";
  ASSERT_TRUE(StringToFile("here", name));
  // AppFolder ends with a separator, so the name can be appended directly.
  EXPECT_EQ(FileToString(AppFolder() + name), "here");
  ::unlink((AppFolder() + name).c_str());
}

TEST(FilesTest, StreamsStartAndEndAtPositionZero) {
  std::stringstream stream;
  stream << "old content that is longer";
  // Only the first three characters are overwritten and the older bytes remain, which is why just
  // the prefix is compared; the stream is left at position 0.
  StringToStream("new", stream);
  EXPECT_EQ(stream.tellg(), 0);
  EXPECT_EQ(StreamToString(stream).substr(0, 3), "new");
  stream.seekg(5);
  // Reads all 26 bytes from the start despite seekg(5), then returns to position 0.
  std::string all = StreamToString(stream);
  EXPECT_EQ(all.size(), 26u);
  EXPECT_EQ(stream.tellg(), 0);
}

}  // namespace
}  // namespace core::util
