// Tests of the MIME database look-ups, the shell over them and the file
// type registration, all inside a temporary XDG tree.

#include "core/platform/mime_database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "core/platform/atomic_file.h"
#include "core/platform/file_type_registration.h"
#include "core/platform/folders.h"
#include "core/platform/process.h"
#include "core/platform/scoped_env.h"
#include "core/platform/shell.h"
#include "support/fake_shell.h"
#include "support/temp_dir.h"

namespace core::platform {
namespace {

using testing_support::FakeShell;

// Each test gets a fresh XDG tree inside its own temporary folder: user data under "data", one
// system data folder "sys", user config under "config" and one system config folder "etc". Only
// env_ describes it; the process environment is left alone except in the shell test.
class MimeDatabaseTest : public ::testing::Test {
 protected:
  // The globs2 lines are weight:type:pattern with an optional flags field. The two *.pdf globs,
  // weighted 50 and 40, test that the higher weight wins, and the "cs" flag makes *.C match only
  // in that case.
  MimeDatabaseTest() {
    env_.data_home = dir_.File("data");
    env_.data_dirs = {dir_.File("sys")};
    env_.config_home = dir_.File("config");
    env_.config_dirs = {dir_.File("etc")};
    Put("sys/mime/globs2",
        "# comment\n50:application/pdf:*.pdf\n40:text/x-low:*.pdf\n"
        "50:text/html:*.htm\n50:text/html:*.html\n50:text/x-CaseSensitive:*.C:cs\n");
    Put("sys/bin/viewer", "#!/bin/sh\n", 0755);
    Desktop("sys/applications/viewer.desktop", "Viewer", dir_.File("sys/bin/viewer") + " %U");
    Desktop("sys/applications/other.desktop", "Other", "\"" + dir_.File("sys/bin/viewer") + "\" --other %f");
    // The program of broken.desktop exists nowhere, so the entry can be listed but gives no
    // program to run (the empty entry in the shell test).
    Desktop("sys/applications/broken.desktop", "Broken", "no-such-program-anywhere %f");
    // An entry in a subfolder is known by the id "vendor-nested.desktop", the subfolder joined to
    // the file name with "-".
    Desktop("sys/applications/vendor/nested.desktop", "Nested", dir_.File("sys/bin/viewer"));
    Put("sys/applications/hidden.desktop", "[Desktop Entry]\nName=Hidden\nExec=x\nHidden=true\n");
    Put("sys/applications/mimeinfo.cache",
        "[MIME Cache]\ntext/html=broken.desktop;other.desktop;viewer.desktop;removed.desktop;\n");
    // removed.desktop is a real file, so its absence from the list after the mimeapps.list is
    // written comes from the Removed Associations section alone.
    Desktop("sys/applications/removed.desktop", "Removed", dir_.File("sys/bin/viewer"));
  }

  // Writes rel under the temporary folder, making its parent folders first. The mode is applied
  // after the write; 0755 makes the viewer script executable.
  void Put(const std::string& rel, const std::string& text, mode_t mode = 0644) {
    std::string path = dir_.File(rel);
    ASSERT_TRUE(MakeFolders(path.substr(0, path.find_last_of('/'))));
    ASSERT_TRUE(ReplaceFileAtomically(path, text));
    ::chmod(path.c_str(), mode);
  }
  void Desktop(const std::string& rel, const std::string& name, const std::string& exec) {
    Put(rel, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n");
  }
  // Builds a new database on each call, so files written after an earlier Db() are read by the
  // next one.
  MimeDatabase Db() const { return MimeDatabase(env_); }

  testing_support::TempDir dir_;
  XdgEnvironment env_;
};

TEST_F(MimeDatabaseTest, ExtensionToType) {
  MimeDatabase db = Db();
  // Both *.pdf globs match; weight 50 beats 40.
  EXPECT_EQ(db.MimeTypeForExtension(".pdf"), "application/pdf");  // higher weight wins
  // The leading dot is optional, and a glob without "cs" ignores case.
  EXPECT_EQ(db.MimeTypeForExtension("PDF"), "application/pdf");
  EXPECT_EQ(db.MimeTypeForExtension(".C"), "text/x-CaseSensitive");
  EXPECT_EQ(db.MimeTypeForExtension(".c"), "");
  EXPECT_EQ(db.MimeTypeForExtension(".nothing"), "");
  EXPECT_EQ(db.MimeTypeForExtension(""), "");
  // The user's own database is asked first.
  Put("data/mime/globs2", "10:application/x-mine:*.pdf\n");
  EXPECT_EQ(Db().MimeTypeForExtension(".pdf"), "application/x-mine");
}

TEST_F(MimeDatabaseTest, DefaultsAddedAndRemovedAssociations) {
  // Without a mimeapps.list: the programs of the cache, in its order.
  EXPECT_EQ(Db().DefaultApplicationForType("text/html"), "broken.desktop");
  EXPECT_EQ(Db().ApplicationsForType("text/html"),
            (std::vector<std::string>{"broken.desktop", "other.desktop", "viewer.desktop",
                                      "removed.desktop"}));

  Put("config/mimeapps.list",
      "[Default Applications]\ntext/html=missing.desktop;hidden.desktop;vendor-nested.desktop;\n"
      "[Added Associations]\ntext/html=viewer.desktop;\n"
      "[Removed Associations]\ntext/html=removed.desktop;\n");
  MimeDatabase db = Db();
  // The defaults are tried in order: missing.desktop has no file and hidden.desktop is hidden, so
  // the third one is chosen.
  EXPECT_EQ(db.DefaultApplicationForType("text/html"), "vendor-nested.desktop");
  // The defaults come first, then the added associations, then cache entries not already listed.
  // viewer appears once, and removed.desktop is dropped by the Removed Associations section.
  EXPECT_EQ(db.ApplicationsForType("text/html"),
            (std::vector<std::string>{"vendor-nested.desktop", "viewer.desktop", "broken.desktop",
                                      "other.desktop"}));
  EXPECT_EQ(db.DefaultApplicationForType("application/unknown"), "");

  DesktopEntry entry;
  ASSERT_TRUE(db.FindDesktopEntry("other.desktop", &entry));
  EXPECT_EQ(entry.name, "Other");
  // The quotes around the program are removed and the %f field code is dropped.
  EXPECT_EQ(entry.exec, (std::vector<std::string>{dir_.File("sys/bin/viewer"), "--other"}));
  EXPECT_FALSE(db.FindDesktopEntry("hidden.desktop", nullptr));
  // An id that climbs out of the applications folders is refused, whether or not the file exists.
  EXPECT_FALSE(db.FindDesktopEntry("../escape.desktop", nullptr));
}

// Field codes are dropped even when glued to an argument ("--x=%U" gives "--x="), "%%" gives "%",
// and inside double quotes a backslash escapes quote, dollar, backquote and backslash.
TEST(SplitExecLineTest, QuotingAndFieldCodes) {
  struct Case {
    std::string exec;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"prog %f", {"prog"}},
      {"prog --x=%U -y", {"prog", "--x=", "-y"}},
      {"\"/opt/My App/run\" %F", {"/opt/My App/run"}},
      {"\"a \\\"b\\\" \\$c \\`d\\` \\\\e\"", {"a \"b\" $c `d` \\e"}},
      {"prog 100%%", {"prog", "100%"}},
      {"\"/a b/100%%\" %f", {"/a b/100%"}},
      {"  spaced   out  ", {"spaced", "out"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitExecLine(c.exec), c.args) << c.exec;
}

TEST_F(MimeDatabaseTest, SystemShellOffersProgramsInPlace) {
  // SystemShell takes no environment, so the real XDG variables point it at the temporary tree.
  // XDG_CURRENT_DESKTOP is unset so the result does not depend on the desktop the test runs in.
  testing_support::ScopedEnv env;
  env.Set("XDG_DATA_HOME", env_.data_home);
  env.Set("XDG_DATA_DIRS", env_.data_dirs[0]);
  env.Set("XDG_CONFIG_HOME", env_.config_home);
  env.Set("XDG_CONFIG_DIRS", env_.config_dirs[0]);
  env.Unset("XDG_CURRENT_DESKTOP");
  Put("config/mimeapps.list", "[Default Applications]\ntext/html=broken.desktop;\n");
  SystemShell shell;
  EXPECT_EQ(shell.MimeTypeForExtension(".HTM"), "text/html");
  EXPECT_EQ(shell.DefaultAppForExtension(".htm"), "broken.desktop");
  // A program that cannot be found keeps its place as an empty entry.
  std::string viewer = dir_.File("sys/bin/viewer");
  // One program per entry: broken (default, program not found, so ""), then other, viewer and
  // removed from the cache, each running the viewer script. The duplicate broken is not listed
  // twice.
  EXPECT_EQ(shell.OpenWithPrograms(".htm"),
            (std::vector<std::string>{"", viewer, viewer, viewer}));
  EXPECT_TRUE(shell.HasAssociatedProgram(".html"));
  // application/pdf is known from globs2, but no cache or list names a program for it.
  EXPECT_FALSE(shell.HasAssociatedProgram(".pdf"));  // a type, but no program
  EXPECT_FALSE(shell.HasAssociatedProgram(".unknown"));
}

TEST_F(MimeDatabaseTest, RegisterFileTypeWritesTypeDesktopEntryAndDefault) {
  // Quotes, a dollar, spaces and a percent sign in the path test the escaping of the Exec line;
  // the parsed entry must give the path back unchanged.
  const std::string program = dir_.File("bin/quill \"vane\" $HOME 100%");
  // ".QVNB" is written in capitals, yet the files are named and matched with "qvnb".
  ASSERT_TRUE(RegisterFileTypeIn(env_, ".QVNB", "Quillvane <database> & more", program, false));

  std::string xml, desktop, list;
  ASSERT_TRUE(ReadWholeFile(dir_.File("data/mime/packages/quillvane-qvnb.xml"), &xml));
  EXPECT_NE(xml.find("<mime-type type=\"application/x-qvnb\">"), std::string::npos);
  EXPECT_NE(xml.find("<glob pattern=\"*.qvnb\"/>"), std::string::npos);
  // The description is XML-escaped in the package file.
  EXPECT_NE(xml.find("Quillvane &lt;database&gt; &amp; more"), std::string::npos);
  ASSERT_TRUE(ReadWholeFile(dir_.File("config/mimeapps.list"), &list));
  EXPECT_EQ(list, "[Default Applications]\napplication/x-qvnb=quillvane-qvnb.desktop;\n");

  // The Exec line gives back exactly the program path.
  DesktopEntry entry;
  ASSERT_TRUE(Db().FindDesktopEntry("quillvane-qvnb.desktop", &entry));
  EXPECT_EQ(entry.exec, std::vector<std::string>{program});
  ASSERT_TRUE(ReadWholeFile(entry.path, &desktop));
  EXPECT_NE(desktop.find("MimeType=application/x-qvnb;\n"), std::string::npos);

  // Registering again changes nothing; an extension that has a type and a
  // default program keeps both.
  ASSERT_TRUE(RegisterFileTypeIn(env_, ".qvnb", "Quillvane <database> & more", program, false));
  std::string list_again;
  ASSERT_TRUE(ReadWholeFile(dir_.File("config/mimeapps.list"), &list_again));
  EXPECT_EQ(list_again, list);
  // .html already has a type and a default program, so no package file is written and the list is
  // unchanged.
  ASSERT_TRUE(RegisterFileTypeIn(env_, ".html", "Pages", program, false));
  EXPECT_FALSE(FileExists(dir_.File("data/mime/packages/quillvane-html.xml")));
  ASSERT_TRUE(ReadWholeFile(dir_.File("config/mimeapps.list"), &list_again));
  EXPECT_EQ(list_again, list);
}

TEST_F(MimeDatabaseTest, RegisterFileTypeRefusesBadInput) {
  // Rejected: no leading dot, nothing after the dot, too long, a slash, a space, a newline, "..",
  // empty.
  const std::vector<std::string> bad_extensions = {"qvnb", ".", ".toolongext", ".a/b", ".a b",
                                                   ".a\nb", "..", ""};
  for (const std::string& ext : bad_extensions) {
    EXPECT_FALSE(RegisterFileTypeIn(env_, ext, "d", "/bin/prog", false)) << ext;
  }
  // The program must be an absolute path without a newline.
  EXPECT_FALSE(RegisterFileTypeIn(env_, ".qvnb", "d", "relative/prog", false));
  EXPECT_FALSE(RegisterFileTypeIn(env_, ".qvnb", "d", "/bin/pro\ng", false));
  struct stat st;
  // Every registration was refused before anything was written, so no applications folder was
  // created.
  EXPECT_NE(::stat(dir_.File("data/applications").c_str(), &st), 0);
}

TEST_F(MimeDatabaseTest, RegisteredTypeIsFoundAfterTheDatabaseUpdate) {
  if (FindProgram("update-mime-database").empty()) GTEST_SKIP() << "shared-mime-info missing";
  // With true the database update follows the registration, after which the type is found by
  // extension.
  ASSERT_TRUE(RegisterFileTypeIn(env_, ".qvnb", "Quillvane database", "/usr/bin/quillvane", true));
  MimeDatabase db = Db();
  EXPECT_EQ(db.MimeTypeForExtension(".qvnb"), "application/x-qvnb");
  EXPECT_EQ(db.DefaultApplicationForType("application/x-qvnb"), "quillvane-qvnb.desktop");
}

TEST(FakeShellTest, RecordsActionsAndAnswersFromItsTables) {
  FakeShell fake;
  fake.default_apps[".pdf"] = "viewer.desktop";
  fake.programs[".htm"] = {"/usr/bin/editor", ""};
  // SetCurrentShell returns the shell it replaces, which is put back before the end of the test.
  Shell* old = SetCurrentShell(&fake);
  Shell& shell = CurrentShell();
  EXPECT_TRUE(shell.Open("/tmp/a b.pdf"));
  EXPECT_TRUE(shell.StartProgram("/usr/bin/editor", {"/tmp/x.htm"}));
  // The extension matches the ".pdf" key of default_apps regardless of case.
  EXPECT_TRUE(shell.HasAssociatedProgram(".PDF"));
  EXPECT_TRUE(shell.HasAssociatedProgram(".htm"));
  EXPECT_FALSE(shell.HasAssociatedProgram(".doc"));
  // A failing fake still records the call, as the last entry of calls shows.
  fake.succeed = false;
  EXPECT_FALSE(shell.Open("x"));
  SetCurrentShell(old);
  EXPECT_NE(&CurrentShell(), &fake);
  EXPECT_EQ(fake.calls, (std::vector<FakeShell::Call>{{"open", {"/tmp/a b.pdf"}},
                                                      {"start", {"/usr/bin/editor", "/tmp/x.htm"}},
                                                      {"open", {"x"}}}));
}

}  // namespace
}  // namespace core::platform
