// file_crash_test.cc
//
// Kills at every write point of the operations that write whole database
// files: compaction in place and to a target, "Backup Database", the
// "AutoBackup" copy at close, importing another database, the reader's
// write-back into an EXE database, and a registry write.

#include <gtest/gtest.h>

#include "core/crash/crash_fixture.h"
#include "core/crash/known_database.h"
#include "core/database/compaction.h"
#include "core/database/life_cycle.h"
#include "core/database/transfer.h"
#include "core/platform/registry.h"
#include "core/platform/registry_format.h"
#include "core/reader/exe_database.h"
#include "core/reader/reader_fixture.h"
#include "core/reader/reader_session.h"

namespace crash_test {
namespace {

// The known database without the recycle bin's items: what compaction keeps.
Outcome CompactedOutcome() {
  // Only the item titled "Deleted" changes, to absent; every other expected item keeps its known
  // state.
  Outcome o = KnownOutcome();
  In(o, "Deleted").state = Absent();
  return o;
}

// Opens the known database, runs fn on the window and closes it.
// True when fn and the close succeeded.
std::function<bool(Sandbox&)> InWindow(
    std::function<bool(Sandbox&, Window&)> fn,
    std::function<void(Sandbox&, SessionOptions&)> tune = {}) {
  // fn and tune are captured by value, so the returned run outlives this call; tune edits a
  // per-run copy of the sandbox's options before the window opens, which is how AutoBackupAtClose
  // switches its backup on.
  return [fn, tune](Sandbox& box) {
    SessionOptions options = box.Options();
    if (tune) tune(box, options);
    Window w(box.Db(), options);
    // A window that fails to open makes the run count as failed, and fn is not called.
    if (!w.opened) return false;
    // fn runs before Close, and Close is still called when fn failed, so an opened window is
    // always closed; the result needs both to succeed.
    const bool ok = fn(box, w);
    return w.Close() && ok;
  };
}

// A copy written by the operation: missing after an interrupted run, else
// a database of its own with outcome; the original is checked again after
// the copy was opened, which must not have touched it.
std::vector<std::string> VerifyCopy(Sandbox& box, const std::string& copy, const std::string& label,
                                    const Outcome& outcome, bool finished) {
  std::vector<std::string> problems;
  // No copy is only a problem once the run finished; an interrupted run may leave none.
  if (!core::platform::FileExists(copy)) {
    if (finished) problems.push_back(label + ": missing after the operation finished");
    return problems;
  }
  // A copy that exists has just one accepted outcome, so a kill must never leave a half-written
  // copy under its final name.
  problems = VerifyDatabase(box, copy, label, {outcome});
  // The original is checked after the copy, so opening the copy must not have changed db.qvnb.
  for (const std::string& p :
       VerifyDatabase(box, box.Db(), "db.qvnb after opening " + label, {KnownOutcome()})) {
    problems.push_back(p);
  }
  return problems;
}

TEST(FileCrashTest, CompactionInPlace) {
  Operation op;
  op.name = "compaction in place";
  op.build = BuildKnownDatabase;
  // The whole write happens inside the window, between opening and Close.
  op.run = InWindow([](Sandbox&, Window& w) {
    return core::database::OptimizeForSize(w.session, w.prompter, false).ok();
  });
  op.verify = [](Sandbox& box, bool finished) {
    std::vector<Outcome> outcomes;
    // An interrupted run may leave either the untouched database or the compacted one; a finished
    // run only the compacted one.
    if (!finished) outcomes.push_back(KnownOutcome());
    outcomes.push_back(CompactedOutcome());
    return VerifyDatabase(box, box.Db(), "db.qvnb", outcomes);
  };
  ExpectSurvivesEveryKill(op);
}

TEST(FileCrashTest, CompactionToATarget) {
  Operation op;
  op.name = "compaction to a target";
  op.build = BuildKnownDatabase;
  op.run = InWindow([](Sandbox& box, Window& w) {
    core::database::CompactOptions options;
    options.index_dir = box.IndexDir();
    options.new_database_id = box.Options().new_database_id;
    options.bin_icon = 8;
    return core::database::CompactDatabase(w.session.store(), w.session.tree(),
                                           box.Work("compacted.qvnb"), options, &w.prompter)
        .ok();
  });
  op.verify = [](Sandbox& box, bool finished) {
    // Compacting to a target never writes the original, so db.qvnb must hold the known outcome
    // whether or not the run finished.
    std::vector<std::string> problems =
        VerifyDatabase(box, box.Db(), "db.qvnb", {KnownOutcome()});
    for (const std::string& p : VerifyCopy(box, box.Work("compacted.qvnb"), "compacted.qvnb",
                                           CompactedOutcome(), finished)) {
      problems.push_back(p);
    }
    return problems;
  };
  ExpectSurvivesEveryKill(op);
}

TEST(FileCrashTest, BackupDatabase) {
  Operation op;
  op.name = "copy (Backup Database)";
  op.build = BuildKnownDatabase;
  op.run = InWindow([](Sandbox& box, Window& w) {
    // The backup goes into the "backup" folder; the copy is then checked under the database's own
    // file name, backup/db.qvnb.
    return core::database::BackupDatabase(w.session, box.Work("backup"), w.prompter) ==
           core::database::CopyStatus::kCopied;
  });
  op.verify = [](Sandbox& box, bool finished) {
    std::vector<std::string> problems =
        VerifyDatabase(box, box.Db(), "db.qvnb", {KnownOutcome()});
    for (const std::string& p : VerifyCopy(box, box.Work("backup/db.qvnb"), "backup/db.qvnb",
                                           KnownOutcome(), finished)) {
      problems.push_back(p);
    }
    return problems;
  };
  ExpectSurvivesEveryKill(op);
}

TEST(FileCrashTest, AutoBackupAtClose) {
  Operation op;
  op.name = "copy (AutoBackup at close)";
  op.build = BuildKnownDatabase;
  // fn does nothing: the write under test is the copy made by Close, with auto_backup forced on
  // and the folder set inside the sandbox.
  op.run = InWindow([](Sandbox&, Window&) { return true; },
                    [](Sandbox& box, SessionOptions& o) {
                      const std::string folder = box.Work("auto");
                      o.auto_backup = [] { return true; };
                      o.backup_folder = [folder] { return folder; };
                    });
  op.verify = [](Sandbox& box, bool finished) {
    std::vector<std::string> problems;
    // The backup keeps the database's file name with ".bak" added.
    const std::string backup = box.Work("auto/db.qvnb.bak");
    std::string db_bytes, backup_bytes;
    // A failed read here is not reported; the check of db.qvnb below reports its damage.
    core::platform::ReadWholeFile(box.Db(), &db_bytes);
    if (!core::platform::ReadWholeFile(backup, &backup_bytes)) {
      if (finished) problems.push_back("auto/db.qvnb.bak: missing after the close finished");
    } else if (backup_bytes != db_bytes) {
      problems.push_back("auto/db.qvnb.bak: " + std::to_string(backup_bytes.size()) +
                         " bytes that differ from the closed database's " +
                         std::to_string(db_bytes.size()));
    }
    for (const std::string& p : VerifyDatabase(box, box.Db(), "db.qvnb", {KnownOutcome()})) {
      problems.push_back(p);
    }
    return problems;
  };
  ExpectSurvivesEveryKill(op);
}

TEST(FileCrashTest, ImportDatabase) {
  Operation op;
  op.name = "import-db (Source.qvnb into db.qvnb)";
  // Both the target database and Source.qvnb are built before each run.
  op.build = [](Sandbox& box) {
    BuildKnownDatabase(box);
    BuildSourceDatabase(box);
  };
  op.run = InWindow([](Sandbox& box, Window& w) {
    return core::database::ImportDatabaseFile(w.session, SourceDb(box), w.prompter) ==
           core::database::ImportStatus::kImported;
  });
  op.verify = [](Sandbox& box, bool finished) {
    Outcome before = KnownOutcome();
    Outcome after = KnownOutcome();
    // After the import db.qvnb holds a new top-level item "Source" followed by the source's items
    // as SourceOutcome("Source") gives them.
    after.push_back(Item(0, "Source", "", ""));
    for (ExpectedItem& e : SourceOutcome("Source")) after.push_back(e);
    // As in the edit tests, every item only the imported outcome has is expected absent in the
    // outcome of an interrupted run.
    for (size_t i = before.size(); i < after.size(); ++i) {
      before.push_back(after[i]);
      before.back().state = Absent();
    }
    std::vector<Outcome> outcomes;
    if (!finished) outcomes.push_back(before);
    outcomes.push_back(after);
    std::vector<std::string> problems = VerifyDatabase(box, box.Db(), "db.qvnb", outcomes);
    for (const std::string& p :
         VerifyDatabase(box, SourceDb(box), "Source.qvnb", {SourceOutcome()})) {
      problems.push_back(p);
    }
    return problems;
  };
  ExpectSurvivesEveryKill(op);
}

// ---- The reader's EXE write-back ----------------------------------------------

constexpr char kNotesOld[] = "plain notes";
constexpr char kNotesNew[] = "notes edited in the reader";

std::string Exe(Sandbox& box) { return box.Work("Garden.exe"); }

// Walks the whole tree and keeps the first node with the title; later matches are ignored, and the
// result is null when none matches.
const core::database::TreeNode* FindNode(const ItemTree& tree, const std::string& title) {
  const TreeNode* found = nullptr;
  tree.ForEach([&](TreeNode* n) {
    if (n->title == title && found == nullptr) found = n;
    return true;
  });
  return found;
}

TEST(FileCrashTest, ExeWriteBack) {
  Operation op;
  op.name = "EXE write-back (reader edits Notes)";
  // Builds a three-item database, then writes Garden.exe as a fake program image followed by the
  // database's bytes; reader-temp is the folder the run passes to OpenExeDatabase.
  op.build = [](Sandbox& box) {
    reader_test::DatabaseBuilder b(box.Work("garden.qvnb"));
    auto* garden = b.Add(nullptr, "Garden", "garden text");
    b.Add(garden, "Roses", "{\\rtf1 red}");
    b.Add(nullptr, "Notes", kNotesOld, ".txt");
    ASSERT_TRUE(b.Finish());
    ASSERT_TRUE(reader_test::WriteAll(
        Exe(box), reader_test::FakeImage('r') + reader_test::ReadAll(box.Work("garden.qvnb"))));
    ::mkdir(box.Work("reader-temp").c_str(), 0700);
  };
  op.run = [](Sandbox& box) {
    YesPrompter prompter;
    core::reader::ReaderSession session;
    if (session.OpenExeDatabase(Exe(box), box.Work("reader-temp/"), prompter) !=
        core::reader::ReaderOpenStatus::kOpened) {
      return false;
    }
    const TreeNode* notes = FindNode(session.tree(), "Notes");
    // The && chain commits only after Notes was found and read as the current item.
    const bool written = notes != nullptr && session.ReadCurrent(*notes) &&
                         session.CommitText(kNotesNew) == core::reader::CommitResult::kWritten;
    const core::reader::ReaderCloseResult closed = session.Close();
    // Success needs the commit written, the close reporting a rebuild and no failure; Close is
    // called even when the commit failed.
    return written && closed.rebuilt && !closed.failed;
  };
  op.verify = [](Sandbox& box, bool finished) -> std::vector<std::string> {
    const std::string whole = reader_test::ReadAll(Exe(box));
    const std::string image = reader_test::FakeImage('r');
    // The program image must stay unchanged at the front of the file in every outcome; a shorter
    // file or changed prefix ends the check at once.
    if (whole.size() < image.size() || whole.compare(0, image.size(), image) != 0) {
      return {"Garden.exe: the program part is damaged (" + std::to_string(whole.size()) +
              " bytes)"};
    }
    // Opened as the reader opens an EXE database, from a folder of its own.
    ::mkdir(box.Work("verify-temp").c_str(), 0700);
    // verify-temp is separate from the run's reader-temp, so whatever an interrupted run left
    // there is not reused.
    YesPrompter prompter;
    core::reader::ReaderSession session;
    const auto status = session.OpenExeDatabase(Exe(box), box.Work("verify-temp/"), prompter);
    if (status != core::reader::ReaderOpenStatus::kOpened) {
      // Told() adds whatever the prompter was told to the problem.
      return {"Garden.exe: does not open in the reader " + prompter.Told()};
    }
    std::vector<std::string> problems;
    // Every fault the structural check finds is one problem.
    for (const auto& fault : core::database::CheckDatabase(session.store(), session.tree())) {
      problems.push_back("Garden.exe: check: " + core::database::FormatFault(fault));
    }
    // Garden and Roses are never edited, so each allows only its built text; Notes may hold the
    // old or new text after an interrupted run, only the new one after a finished run.
    const std::pair<const char*, std::vector<std::string>> items[] = {
        {"Garden", {"garden text"}},
        {"Roses", {"{\\rtf1 red}"}},
        {"Notes", finished ? std::vector<std::string>{kNotesNew}
                            : std::vector<std::string>{kNotesOld, kNotesNew}},
    };
    for (const auto& [title, allowed] : items) {
      const TreeNode* node = FindNode(session.tree(), title);
      std::string content;
      // A missing node, a failed selection or a failed content read all report the item as
      // unreadable.
      if (node == nullptr || !session.ReadCurrent(*node) || !session.ReadContent(&content)) {
        problems.push_back(std::string("Garden.exe: item '") + title + "' cannot be read");
      } else if (std::find(allowed.begin(), allowed.end(), content) == allowed.end()) {
        problems.push_back(std::string("Garden.exe: item '") + title + "' holds " + Shown(content));
      }
    }
    // The verifying session is closed before returning so it does not outlive this check.
    session.Close();
    return problems;
  };
  ExpectSurvivesEveryKill(op);
}

// ---- Registry ------------------------------------------------------------------

constexpr char kKey[] = "Software\\Quillvane\\Normal";

TEST(FileCrashTest, RegistryWrite) {
  Operation op;
  op.name = "registry write";
  op.build = [](Sandbox& box) {
    core::platform::Registry registry(box.Work("config/registry"));
    // Three values are written at build; the run only overwrites Name, so the other two test that
    // rewriting one value keeps the rest.
    ASSERT_TRUE(registry.WriteString(kKey, "LastFile", "/home/u/Notes.qvnb"));
    ASSERT_TRUE(registry.WriteInteger(kKey, "Width", 800));
    ASSERT_TRUE(registry.WriteString(kKey, "Name", "old"));
  };
  op.run = [](Sandbox& box) {
    core::platform::Registry registry(box.Work("config/registry"));
    return registry.WriteString(kKey, "Name", "new value");
  };
  op.verify = [](Sandbox& box, bool finished) {
    std::vector<std::string> problems;
    std::string text;
    int damaged = 0;
    // A missing registry file fails whether or not the write finished.
    if (!core::platform::ReadWholeFile(box.Work("config/registry"), &text)) {
      return std::vector<std::string>{"registry: the file is gone"};
    }
    // Only the count of damaged lines is used; it must be zero, so a kill may never leave a torn
    // line.
    core::platform::ParseRegistry(text, &damaged);
    if (damaged != 0) problems.push_back("registry: " + std::to_string(damaged) + " damaged lines");
    // A registry.damaged file beside the registry counts as a problem in every run.
    if (core::platform::FileExists(box.Work("config/registry.damaged"))) {
      problems.push_back("registry: a damaged copy was set aside");
    }
    core::platform::Registry registry(box.Work("config/registry"));
    // The new Registry reads the file the run left, not the build's object.
    if (registry.ReadString(kKey, "LastFile") != "/home/u/Notes.qvnb") {
      problems.push_back("registry: LastFile lost");
    }
    if (registry.ReadInteger(kKey, "Width") != 800) problems.push_back("registry: Width lost");
    const std::string name = registry.ReadString(kKey, "Name");
    // "new value" is always accepted, "old" only after an interrupted write; for example a
    // finished run still holding "old" is reported, as is any third value.
    if (name != "new value" && (finished || name != "old")) {
      problems.push_back("registry: Name is " + Shown(name));
    }
    return problems;
  };
  ExpectSurvivesEveryKill(op);
}

}  // namespace
}  // namespace crash_test
