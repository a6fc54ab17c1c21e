// Tests of the settings: defaults, immediate writes, the first-start
// writer, the data folders and the recent-files list. Each test gets its own
// registry file, home and XDG folders.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "core/platform/folders.h"
#include "core/platform/registry.h"
#include "core/platform/scoped_env.h"
#include "core/util/data_folders.h"
#include "core/util/interface_settings.h"
#include "core/util/paths.h"
#include "core/util/reader_settings.h"
#include "core/util/recent_files.h"
#include "core/util/registry_values.h"
#include "core/util/settings.h"
#include "core/util/settings_defaults.h"
#include "support/temp_dir.h"

namespace core::util {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() {
    home_ = dir_.File("home");
    platform::MakeFolders(home_);
    env_.Set("HOME", home_);
    env_.Set("XDG_CONFIG_HOME", dir_.File("config"));
    env_.Set("XDG_DATA_HOME", dir_.File("data"));
    env_.Set("QV_REGISTRY_FILE", dir_.File("registry"));
  }
  platform::Registry Reg() const { return platform::Registry(dir_.File("registry")); }
  std::string File(const std::string& name, const std::string& text = "x") {
    std::string path = dir_.File(name);
    std::ofstream(path) << text;
    return path;
  }

  testing_support::TempDir dir_;
  testing_support::ScopedEnv env_;
  std::string home_;
};

TEST_F(SettingsTest, DefaultsWhenNothingIsStored) {
  EXPECT_EQ(AllowExt(), kDefaultAllowExt);
  EXPECT_EQ(AppPath(), "");
  EXPECT_FALSE(AutoBackup());
  EXPECT_TRUE(AutoLoadLast());
  EXPECT_EQ(AutoSaveTime(), kDefaultAutoSaveMinutes);  // on, so a crash loses little
  EXPECT_EQ(BackupPath(), "");
  EXPECT_EQ(InitialPath(), "");  // file dialogs start in the user data folder
  EXPECT_EQ(LastFile(), "");
  EXPECT_EQ(PasswordKey(), 0x5A3C9E17u);
  EXPECT_EQ(LegacyCodePage(), "WINDOWS-1252");
  EXPECT_TRUE(AutoDetect());
  EXPECT_TRUE(WordSelect());
  EXPECT_TRUE(WordWrap());
  EXPECT_EQ(EdColor(), 0xFFFFFFu);
  EXPECT_EQ(EdFontColor(), 0u);
  // No font chosen: the desktop's default font.
  EXPECT_EQ(EdFontName(), "");
  EXPECT_EQ(EdFontSize(), 9);
  EXPECT_EQ(TvColor(), 0xFFFFFFu);
  EXPECT_EQ(TvFontColor(), 0u);
  EXPECT_EQ(TvFontName(), "");
  EXPECT_TRUE(FloatForm());
  EXPECT_EQ(FloatLeft(), 920);
  EXPECT_EQ(FloatTop(), 140);
  EXPECT_EQ(AutoLeft(), 1);
  EXPECT_EQ(ImageSeconds(), 3);
  EXPECT_EQ(ReaderPasswordKey(), 0x5A3C9E17u);
  EXPECT_EQ(ReaderCurrent(), "");
  EXPECT_EQ(RecentFiles(), std::vector<std::string>(10));
  struct stat st;
  EXPECT_NE(::stat(dir_.File("registry").c_str(), &st), 0);  // reading writes nothing
}

TEST_F(SettingsTest, EveryWriteIsSeenByTheNextRead) {
  // Each row: write through the accessor, check the stored value, read back.
  struct Row {
    const char* key;
    const char* name;
    std::function<bool()> write;
    std::function<bool()> read_back;
  };
  const std::vector<Row> rows = {
      {kNormalKey, "AllowExt", [] { return SetAllowExt(".md"); }, [] { return AllowExt() == ".md"; }},
      {kNormalKey, "AutoBackup", [] { return SetAutoBackup(true); }, [] { return AutoBackup(); }},
      {kNormalKey, "AutoLoadLast", [] { return SetAutoLoadLast(false); }, [] { return !AutoLoadLast(); }},
      {kNormalKey, "AutoSaveTime", [] { return SetAutoSaveTime(15); }, [] { return AutoSaveTime() == 15; }},
      {kNormalKey, "LastFile", [] { return SetLastFile("/d/a.qvnb"); }, [] { return LastFile() == "/d/a.qvnb"; }},
      {kNormalKey, "PasswordKey", [] { return SetPasswordKey(0xDEADBEEF); }, [] { return PasswordKey() == 0xDEADBEEF; }},
      {kInterfaceKey, "edColor", [] { return SetEdColor(0xFF000005); }, [] { return EdColor() == 0xFF000005; }},
      {kInterfaceKey, "edFontName", [] { return SetEdFontName(""); }, [] { return EdFontName().empty(); }},
      {kInterfaceKey, "edFontSize", [] { return SetEdFontSize(12); }, [] { return EdFontSize() == 12; }},
      {kInterfaceKey, "tvFontName", [] { return SetTvFontName("DejaVu Sans"); }, [] { return TvFontName() == "DejaVu Sans"; }},
      // The Windows fonts earlier versions wrote as defaults read as not chosen.
      {kInterfaceKey, "edFontName", [] { return SetEdFontName("Verdana"); }, [] { return EdFontName().empty(); }},
      {kInterfaceKey, "tvFontName", [] { return SetTvFontName("MS Sans Serif"); }, [] { return TvFontName().empty(); }},
      {kInterfaceKey, "WordWrap", [] { return SetWordWrap(false); }, [] { return !WordWrap(); }},
      {kInterfaceKey, "FloatLeft", [] { return SetFloatLeft(-5); }, [] { return FloatLeft() == -5; }},
      {kInterfaceKey, "AutoLeft", [] { return SetAutoLeft(0); }, [] { return AutoLeft() == 0; }},
      {kInterfaceKey, "Image", [] { return SetImageSeconds(7); }, [] { return ImageSeconds() == 7; }},
      {kReaderKey, "Current", [] { return SetReaderCurrent("/x/Garden"); }, [] { return ReaderCurrent() == "/x/Garden"; }},
      // Both programs use the one "PasswordKey", so protected databases open in both.
      {kNormalKey, "PasswordKey", [] { return SetReaderPasswordKey(7); }, [] { return ReaderPasswordKey() == 7u && PasswordKey() == 7u; }},
      {kNormalKey, "PasswordKey", [] { return SetPasswordKey(9); }, [] { return ReaderPasswordKey() == 9u; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(row.write());
    EXPECT_TRUE(Reg().ValueExists(row.key, row.name));
    EXPECT_TRUE(row.read_back());
  }
  // A flag is on only when the stored value is exactly 1.
  ASSERT_TRUE(RegWriteInteger("AutoBackup", kNormalKey, 2));
  EXPECT_FALSE(AutoBackup());
  // A value of the wrong type reads as the default.
  ASSERT_TRUE(RegWriteString("edFontSize", "big", kInterfaceKey));
  EXPECT_EQ(EdFontSize(), 9);
  // The registry helpers keep their conventions.
  EXPECT_EQ(RegReadInteger("Nothing", "Software\\Nowhere"), -1);
  EXPECT_EQ(RegReadString("Nothing", kNormalKey), "");
  EXPECT_TRUE(RegValueExists("LastFile", kNormalKey));
  EXPECT_FALSE(RegValueExists("LastFile", "Software\\Nowhere"));
}

TEST_F(SettingsTest, FirstStartWriterWritesEveryValueAndKeepsKeys) {
  ASSERT_TRUE(SetPasswordKey(1234));
  ASSERT_TRUE(SetMyDataPathSetting("/chosen/data/"));
  ASSERT_TRUE(SetAutoBackup(true));
  ASSERT_TRUE(SetEdFontName("Old"));
  ASSERT_TRUE(WriteFirstStartDefaults());

  platform::Registry reg = Reg();
  EXPECT_EQ(reg.ValueNames(kNormalKey).size(), 12u);
  EXPECT_EQ(reg.ValueNames(kInterfaceKey).size(), 15u);
  EXPECT_EQ(reg.ValueNames(kRecentFileKey).size(), 10u);
  EXPECT_EQ(reg.FindString(kRecentFileKey, "9"), "");
  EXPECT_EQ(reg.FindString(kNormalKey, "AllowExt"), kDefaultAllowExt);
  EXPECT_EQ(reg.FindString(kNormalKey, "AppPath"), AppFolder());
  EXPECT_EQ(reg.FindString(kNormalKey, "InitialPath"), "");
  EXPECT_EQ(reg.FindInteger(kNormalKey, "AutoSaveTime"), kDefaultAutoSaveMinutes);
  EXPECT_EQ(reg.FindString(kInterfaceKey, "edFontName"), "");
  EXPECT_EQ(reg.FindString(kInterfaceKey, "tvFontName"), "");
  EXPECT_EQ(reg.FindString(kNormalKey, "BackupPath"), "");
  EXPECT_EQ(reg.FindString(kNormalKey, "AppDataPath"), dir_.File("data/quillvane/"));
  EXPECT_EQ(reg.FindInteger(kInterfaceKey, "FloatTop"), 140);
  EXPECT_EQ(reg.FindInteger(kInterfaceKey, "edColor"), 0xFFFFFF);
  // Defaults replace ordinary values...
  EXPECT_FALSE(AutoBackup());
  EXPECT_EQ(EdFontName(), "");
  // ...but not the password key or a data folder chosen just before.
  EXPECT_EQ(PasswordKey(), 1234u);
  EXPECT_EQ(MyDataPath(), "/chosen/data/");
}

TEST_F(SettingsTest, DataFoldersAndDerivedFolders) {
  EXPECT_EQ(MyDataPath(), home_ + "/Documents/Quillvane/");
  EXPECT_EQ(AppDataPath(), dir_.File("data/quillvane/"));
  ASSERT_TRUE(SetMyDataPath(dir_.File("mydata")));
  EXPECT_EQ(MyDataPathSetting(), dir_.File("mydata/"));
  EXPECT_EQ(MyDataPath(), dir_.File("mydata/"));

  EXPECT_EQ(IndexFolder(), dir_.File("mydata/database/index/"));
  EXPECT_TRUE(FolderExists(dir_.File("mydata/database/index")));
  EXPECT_EQ(DatabaseFolder(), dir_.File("mydata/database/"));

  // An empty backup path becomes the default one, created and stored.
  EXPECT_EQ(BackupFolder(), dir_.File("mydata/backup/"));
  EXPECT_TRUE(FolderExists(dir_.File("mydata/backup")));
  EXPECT_EQ(BackupPath(), dir_.File("mydata/backup/"));
  ASSERT_TRUE(SetBackupPath("/somewhere/else"));
  EXPECT_EQ(BackupFolder(), "/somewhere/else/");

  // The remembered folder: "InitialPath" when it is a folder, else the user data folder.
  ASSERT_TRUE(SetInitialPath("/no/such/folder"));
  EXPECT_EQ(RememberedFolder(), dir_.File("mydata/"));
  EXPECT_TRUE(RememberFolder(dir_.File("some file.qvnb")));
  EXPECT_EQ(InitialPath(), dir_.path());
  EXPECT_EQ(RememberedFolder(), dir_.path());
  EXPECT_FALSE(RememberFolder("/no/such/folder/f.qvnb"));
  EXPECT_EQ(InitialPath(), dir_.path());
  // The program folder, written at the first start by earlier versions, is
  // not a remembered folder: dialogs never start in the build folder.
  ASSERT_TRUE(SetInitialPath(AppFolder()));
  EXPECT_EQ(RememberedFolder(), dir_.File("mydata/"));
  ASSERT_TRUE(SetInitialPath(dir_.path()));
  EXPECT_FALSE(ReaderRememberFolder("/no/such/folder/f.qvnb"));
  EXPECT_EQ(ReaderRememberedFolder(), AppFolder());
  EXPECT_TRUE(ReaderRememberFolder(dir_.File("x.qvnb")));
  EXPECT_EQ(ReaderRememberedFolder(), dir_.path());

  ASSERT_TRUE(SetAllowExt(""));
  EXPECT_EQ(TextExtensions(), kDefaultAllowExt);
  ASSERT_TRUE(SetAllowExt(".TXT.Md"));
  EXPECT_EQ(TextExtensions(), ".txt.md");
}

// A program run from its build tree finds the tree's data/ folder above it;
// an installed one finds none, whatever its build left behind.
TEST_F(SettingsTest, BuildTreeDataFolderIsFoundAboveTheProgram) {
  ASSERT_TRUE(platform::MakeFolders(dir_.File("build/src/app/qvnb")));
  ASSERT_TRUE(platform::MakeFolders(dir_.File("prefix/bin")));
  const std::string program = dir_.File("build/src/app/qvnb/");
  EXPECT_EQ("", BuildTreeDataFolder(program));
  File("build/CMakeCache.txt");
  EXPECT_EQ("", BuildTreeDataFolder(program));  // no data folder yet
  ASSERT_TRUE(platform::MakeFolders(dir_.File("build/data")));
  EXPECT_EQ(dir_.File("build/data/"), BuildTreeDataFolder(program));
  EXPECT_EQ(dir_.File("build/data/"), BuildTreeDataFolder(dir_.File("build")));
  EXPECT_EQ("", BuildTreeDataFolder(dir_.File("prefix/bin/")));
}

TEST_F(SettingsTest, DocumentsFolderComesFromTheUserDirs) {
  platform::MakeFolders(dir_.File("config"));
  std::ofstream(dir_.File("config/user-dirs.dirs")) << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
  EXPECT_EQ(DefaultMyDataPath(), home_ + "/Papers/Quillvane/");
}

TEST_F(SettingsTest, RecentFilesList) {
  std::vector<std::string> files;
  for (int i = 0; i < 12; ++i) files.push_back(File("db" + std::to_string(i) + ".qvnb"));
  EXPECT_FALSE(AddRecentFile(dir_.File("missing.qvnb")));
  EXPECT_EQ(RecentFiles(), std::vector<std::string>(10));

  ASSERT_TRUE(AddRecentFile(files[0]));
  ASSERT_TRUE(AddRecentFile(files[1]));
  ASSERT_TRUE(AddRecentFile(files[0]));  // moved to the top, not repeated
  EXPECT_EQ(RecentFile(0), files[0]);
  EXPECT_EQ(RecentFile(1), files[1]);
  EXPECT_EQ(RecentFile(2), "");
  EXPECT_EQ(RecentFile(10), "");
  EXPECT_EQ(RecentFile(-1), "");

  // Blank places are squeezed out and the list holds ten at most.
  ASSERT_TRUE(RegWriteString("5", "   ", kRecentFileKey));
  for (int i = 2; i < 12; ++i) ASSERT_TRUE(AddRecentFile(files[i]));
  std::vector<std::string> expected;
  for (int i = 11; i >= 2; --i) expected.push_back(files[i]);
  EXPECT_EQ(RecentFiles(), expected);

  // Removing keeps the others in order and frees places at the end.
  ASSERT_TRUE(RemoveRecentFile(files[9]));
  ASSERT_TRUE(RemoveRecentFile(dir_.File("never listed")));
  std::vector<std::string> after = {files[11], files[10], files[8], files[7], files[6],
                                    files[5],  files[4],  files[3], files[2], ""};
  EXPECT_EQ(RecentFiles(), after);
  ASSERT_TRUE(ClearRecentFiles());
  EXPECT_EQ(RecentFiles(), std::vector<std::string>(10));
  EXPECT_EQ(Reg().ValueNames(kRecentFileKey).size(), 10u);
}

TEST_F(SettingsTest, DisplayTextUsesTheLegacyCodePage) {
  EXPECT_EQ(DisplayText("caf\xE9"), "caf\xC3\xA9");
  ASSERT_TRUE(SetLegacyCodePage("CP936"));
  EXPECT_EQ(DisplayText("\xD6\xD0"), "\xE4\xB8\xAD");
  EXPECT_EQ(DisplayText("\xE4\xB8\xAD"), "\xE4\xB8\xAD");
}

}  // namespace
}  // namespace core::util
