// write_failure_test.cc
//
// A device that takes no more writes (full, or gone read-only): every
// change of the file layer fails from the operation's first write on. Each
// operation that copies, saves or adds must say so with the cause (the
// file it wrote and the system error) and leave the database file's bytes
// as they were; once the device works again the window closes, and the
// database opens with every item as it was.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include "core/crash/crash_fixture.h"
#include "core/crash/known_database.h"
#include "core/database/transfer.h"
#include "core/platform/file_faults.h"

namespace crash_test {
namespace {

using core::Status;

struct Case {
  const char* name;
  // Runs the operation in an open window; returns its cause of failure.
  std::function<Status(Sandbox&, Window&)> run;
  // The file the failed write was for.
  std::function<std::string(Sandbox&)> written;
};

std::string ReadBytes(const std::string& path) {
  std::string bytes;
  core::platform::ReadWholeFile(path, &bytes);
  return bytes;
}

const Case kCases[] = {
    {"a copy of the database (Save a copy)",
     [](Sandbox& box, Window& w) { return w.session.store().SaveCopyAs(box.Work("copy.qvnb")); },
     [](Sandbox& box) { return box.Work("copy.qvnb.qvtmp"); }},
    {"an item copied into another database",
     [](Sandbox& box, Window& w) {
       // The target is made before the device fills up.
       core::platform::FileFaults::Stop();
       Store target;
       Status made = target.Create(box.Work("other.qvnb"), Store::Mode::kCreate);
       if (!made.ok()) return made;
       core::platform::FileFaults::Start(FaultMode::kKillFrom, 1);
       Store& source = w.session.store();
       const std::optional<ItemRecord> beta = source.ReadItemRecord(w.Find("Beta")->offset);
       if (!beta) return Status::NotFound("Beta's record");
       ItemRecord copy;
       return target.CopyItemFrom(source, *beta, /*as_new=*/true, &copy);
     },
     [](Sandbox& box) { return box.Work("other.qvnb"); }},
    {"a branch exported as a database",
     [](Sandbox& box, Window& w) {
       Status cause;
       core::database::ExportBranchAsDatabase(w.session.store(), *w.Find("Alpha"),
                                              box.Work("branch.qvnb"), 2, 8, nullptr, &cause);
       return cause;
     },
     [](Sandbox& box) { return box.Work("branch.qvnb~"); }},
    {"a tree save",
     [](Sandbox&, Window& w) {
       w.session.tree().Attach(w.session.tree().Detach(w.Find("Gamma")), w.Find("Alpha"));
       w.session.store().set_tree_changed(true);
       return w.session.SaveTree(&w.prompter);
     },
     [](Sandbox& box) { return box.Db(); }},
    {"an attachment added",
     [](Sandbox& box, Window& w) {
       const int32_t gamma = w.Find("Gamma")->offset;
       core::window::AttachmentList list(w.session.store(), w.prompter);
       list.Load(gamma);
       if (list.Add(gamma, {box.Work("src/notes.bin")}) != EditResult::kFailed) {
         return Status::Ok();
       }
       return list.failure();
     },
     [](Sandbox& box) { return box.Db(); }},
};

TEST(WriteFailureTest, FailedWritesReportTheirCauseAndChangeNothing) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    ASSERT_TRUE(box.ok());
    box.Wipe();
    BuildKnownDatabase(box);
    {
      Window w(box.Db(), box.Options());
      ASSERT_TRUE(w.opened) << w.prompter.Told();
      const std::string opened = ReadBytes(box.Db());

      core::platform::FileFaults::Start(FaultMode::kKillFrom, 1);
      const Status cause = c.run(box, w);
      core::platform::FileFaults::Stop();

      EXPECT_TRUE(cause.IsIoError()) << cause.ToString();
      EXPECT_EQ(EIO, cause.system_error()) << cause.ToString();
      EXPECT_EQ(c.written(box), cause.path()) << cause.ToString();
      EXPECT_TRUE(opened == ReadBytes(box.Db())) << "the database file changed";
      // What the window would have written is given up: it is closed
      // without saving, as after a failure the user left.
      w.session.store().set_tree_changed(false);
      w.editor.reset();
      core::Status closed;
      w.session.Close(nullptr, &closed);
      EXPECT_TRUE(closed.ok()) << closed.ToString();
    }
    for (const std::string& problem : VerifyDatabase(box, box.Db(), "db.qvnb", {KnownOutcome()})) {
      ADD_FAILURE() << problem;
    }
  }
}

}  // namespace
}  // namespace crash_test
