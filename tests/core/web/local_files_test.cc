// local_files_test.cc
//
// Saving a page: which local files become attachments, under which names,
// and how the page's references are rewritten, malformed pages included.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/util/files.h"
#include "core/web/local_files.h"
#include "support/temp_dir.h"

namespace core::web {
namespace {

// Fixture with a temporary tree: "work" is the page's working folder, "img" and "other" each hold
// an "a.png" so that names collide, and ".ssh" is a hidden folder; every file holds the four bytes
// "data".
class LocalFilesTest : public ::testing::Test {
 protected:
  // Folders are made first because Write only writes the file. "other/id_rsa" and ".ssh/key.png"
  // exist on disk, so when they are not attached, that follows from their kind or place and not
  // from their absence.
  void SetUp() override {
    std::filesystem::create_directories(dir_.File("work"));
    std::filesystem::create_directories(dir_.File("img"));
    std::filesystem::create_directories(dir_.File("other"));
    std::filesystem::create_directories(dir_.File(".ssh"));
    Write("img/a.png");
    Write("other/a.png");
    Write("img/My Pic.JPG");
    Write("work/inside.png");
    Write("other/id_rsa");
    Write(".ssh/key.png");
  }
  // An ASSERT inside a void helper returns from the helper only, so a failed write is reported but
  // SetUp goes on to the next file.
  void Write(const std::string& name) { ASSERT_TRUE(util::StringToFile("data", dir_.File(name))); }
  // The trailing slash makes this the page's folder, so "../img/a.png" in a page resolves to the
  // fixture's "img/a.png".
  std::string Work() const { return dir_.File("work/"); }
  // Expected paths are normalised lexically, with no symlinks resolved, so they compare equal to
  // the normalised paths that FindLocalFiles reports.
  std::string Path(const std::string& name) const {
    return std::filesystem::path(dir_.File(name)).lexically_normal().string();
  }

  testing_support::TempDir dir_;
};

// A picture one folder up is attached under its absolute, normalised path, and both the attachment
// and the rewritten src use the bare file name, without "../img/".
TEST_F(LocalFilesTest, ParentFolderPictureIsAttachedAndNamedAlone) {
  const std::string page = "<p><img src=\"../img/a.png\"></p>";
  const auto files = FindLocalFiles(page, Work(), {});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].path, Path("img/a.png"));
  EXPECT_EQ(files[0].file_name, "a.png");
  EXPECT_EQ(RewriteLocalReferences(page, Work(), files), "<p><img src=\"a.png\"></p>");
}

// The "%20" in the file URL is decoded to find "My Pic.JPG" on disk, while the rewritten src is
// escaped again, so "My Pic.jpg" becomes "My%20Pic.jpg".
TEST_F(LocalFilesTest, FileUrlWithEscapesGivesTheExportedName) {
  const std::string page = "<img src='file://" + Path("img/My%20Pic.JPG") + "'>";
  const auto files = FindLocalFiles(page, Work(), {});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].path, Path("img/My Pic.JPG"));
  // The attachment is written out with a lower-case extension; the page
  // must name that file on a case-sensitive disk.
  EXPECT_EQ(files[0].file_name, "My Pic.jpg");
  EXPECT_EQ(RewriteLocalReferences(page, Work(), files), "<img src='My%20Pic.jpg'>");
}

// "A.png" is taken and counts against "a.png" regardless of case, so the two distinct files become
// "a (2)" and "a (3)". The third reference repeats the first file: it adds no attachment and is
// rewritten to "a%20(2).png".
TEST_F(LocalFilesTest, TakenNamesAreNumbered) {
  const std::string page = "<img src=\"../img/a.png\"><img src=\"../other/a.png\">"
                           "<img src=\"../img/a.png\">";
  const auto files = FindLocalFiles(page, Work(), {"A.png"});
  ASSERT_EQ(files.size(), 2u);
  // display_name holds the numbered name without its extension, and file_name holds it with the
  // extension.
  EXPECT_EQ(files[0].display_name, "a (2)");
  EXPECT_EQ(files[1].file_name, "a (3).png");
  EXPECT_EQ(RewriteLocalReferences(page, Work(), files),
            "<img src=\"a%20(2).png\"><img src=\"a%20(3).png\"><img src=\"a%20(2).png\">");
}

// No page here gives an attachment. A local path with a folder part is still rewritten to its bare
// name, even when the file is missing, is no picture or lies in a hidden folder; "gone.GIF?x=1"
// also loses its query and has its extension lowered. Web addresses, data URLs, the .php source
// with a query, bare names and folders are kept.
TEST_F(LocalFilesTest, WhatIsNotAttachedOrNotRewritten) {
  struct Case {
    const char* what;
    std::string page;
    std::string rewritten;  // the page after the rewrite
  };
  const Case cases[] = {
      {"web addresses", "<img src=\"http://x.org/a/b.png\"><img src=https://x.org/c/d.png>",
       "<img src=\"http://x.org/a/b.png\"><img src=https://x.org/c/d.png>"},
      {"a .php source", "<img src=\"../pic.php?id=1/2\">", "<img src=\"../pic.php?id=1/2\">"},
      {"a data URL", "<img src=\"data:image/png;base64,AAAA/BBB\">",
       "<img src=\"data:image/png;base64,AAAA/BBB\">"},
      {"a name without a folder", "<img src=\"a.png\">", "<img src=\"a.png\">"},
      {"a file in the working folder", "<img src=\"./inside.png\">", "<img src=\"inside.png\">"},
      {"a missing file is named alone all the same", "<img src=\"../img/gone.GIF?x=1\">",
       "<img src=\"gone.gif\">"},
      {"a folder is no file", "<img src=\"../img/\">", "<img src=\"../img/\">"},
      {"a file that is no picture", "<img src=\"../other/id_rsa\">", "<img src=\"id_rsa\">"},
      {"a picture in a hidden folder", "<img src=\"../.ssh/key.png\">",
       "<img src=\"key.png\">"},
  };
  // Rewriting is given an empty file list, so these results do not depend on what FindLocalFiles
  // attached.
  for (const Case& c : cases) {
    EXPECT_TRUE(FindLocalFiles(c.page, Work(), {}).empty()) << c.what;
    EXPECT_EQ(RewriteLocalReferences(c.page, Work(), {}), c.rewritten) << c.what;
  }
}

// A table's background attribute is found and rewritten just like an img src.
TEST_F(LocalFilesTest, BackgroundsAreAttachedAndRewrittenToo) {
  const std::string page = "<table background=\"file://" + Path("img/a.png") + "\"><tr><td>x";
  const auto files = FindLocalFiles(page, Work(), {});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(RewriteLocalReferences(page, Work(), files), "<table background=\"a.png\"><tr><td>x");
}

// Only attribute values of tags are rewritten; text, comments and scripts
// stay as written, and a broken tag is left alone, whatever the input.
TEST_F(LocalFilesTest, MalformedPagesAreLeftAsWritten) {
  // Each page must come back byte for byte. The last one is built with an explicit length of 24 so
  // that its NUL stays inside the value; it ends at the closing quote, so its tag has no ">".
  const std::string kept[] = {
      "",
      "<",
      "<img src=\"../img/a.png",            // unterminated quote
      "<img src=../img/a.png",              // tag without ">"
      "text src=../img/a.png more",         // not in a tag
      "<!-- <img src=\"../img/a.png\"> -->",  // a comment
      "<!-- unterminated <img src=\"../img/a.png\">",
      "<script>var s = '<img src=\"../img/a.png\">';</script>",
      "<style>x { } <img src=\"../img/a.png\"></style",
      "<img src>",
      "<img src=>",
      "<img ==== src = >",
      std::string("<img src=\"../im\0g/a.png\"", 24),
  };
  // FindLocalFiles's result is ignored here; the loop only requires that it returns on each page.
  for (const std::string& page : kept) {
    EXPECT_EQ(RewriteLocalReferences(page, Work(), {}), page) << page;
    (void)FindLocalFiles(page, Work(), {});  // must not fail on it either
  }
  // Spaces around "=" and upper-case names are still attributes.
  EXPECT_EQ(RewriteLocalReferences("<IMG SRC = '../x/y.png' >", Work(), {}), "<IMG SRC = 'y.png' >");
}

// Each of the 200,000 repeats holds an unquoted src with one folder and stray "<" and "<!x="
// fragments, and the final quote stays open to the end. Every rewrite drops "a/" (two bytes),
// hence the size minus 2 × 200,000. A megabyte of "<" checks FindLocalFiles the same way.
TEST_F(LocalFilesTest, HugeMalformedPageIsScannedInLinearTime) {
  std::string page;
  for (int i = 0; i < 200000; ++i) page += "<img src=a/b.png><<!x=";
  page += "<p x=\"";  // a quote that never ends
  const std::string out = RewriteLocalReferences(page, Work(), {});
  EXPECT_EQ(out.size(), page.size() - 2 * 200000);  // "a/b.png" -> "b.png" in every tag
  EXPECT_TRUE(FindLocalFiles(std::string(1 << 20, '<'), Work(), {}).empty());
}

// File URLs with an empty host or "localhost", and relative paths with a folder part, resolve to
// normalised absolute paths; a bare name or another scheme gives "". "%2Fetc%00/x" is decoded, and
// its leading slash then makes it absolute while the NUL is dropped, giving "/etc/x".
TEST_F(LocalFilesTest, ResolvesReferenceForms) {
  EXPECT_EQ(ResolveReference("file:///etc/x.png", "/w/"), "/etc/x.png");
  EXPECT_EQ(ResolveReference("file://localhost/etc/x.png", "/w/"), "/etc/x.png");
  // From "/w/f/": "sub" and then ".." return to "/w/f", and the second ".." reaches "/w", giving
  // "/w/x.png".
  EXPECT_EQ(ResolveReference("sub/../../x.png", "/w/f/"), "/w/x.png");
  EXPECT_EQ(ResolveReference("%2Fetc%00/x", "/w/"), "/etc/x");
  EXPECT_EQ(ResolveReference("x.png", "/w/"), "");
  EXPECT_EQ(ResolveReference("ftp://host/x.png", "/w/"), "");
}

}  // namespace
}  // namespace core::web
