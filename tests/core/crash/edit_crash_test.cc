// edit_crash_test.cc
//
// Kills at every write point of the edits a database window makes: a tree
// save, adding an item, writing content (in place and grown), attaching a
// file, deleting into the recycle bin and restoring from it. Each run opens
// the database, makes the edit and closes as a window does.

#include <gtest/gtest.h>

#include <optional>

#include "core/crash/crash_fixture.h"
#include "core/crash/known_database.h"
#include "core/database/item_operations.h"
#include "core/database/recycle_bin.h"
#include "core/window/attachments.h"

namespace crash_test {
namespace {

constexpr char kAddedText[] = "content of the added item";
constexpr char kBetaShort[] = "beta, shorter";

// An operation on the known database whose outcomes are the known one and
// the known one changed by finish. An item that only the finished outcome
// has must be missing in the other.
Operation Edit(const std::string& name, std::function<bool(Window&)> edit,
               std::function<void(Outcome&)> finish) {
  Operation op;
  op.name = name;
  op.build = BuildKnownDatabase;
  op.run = [edit](Sandbox& box) {
    Window w(box.Db(), box.Options());
    if (!w.opened) return false;
    const bool ok = edit(w);
    return w.Close() && ok;
  };
  op.verify = [finish](Sandbox& box, bool finished) {
    Outcome before = KnownOutcome();
    Outcome after = KnownOutcome();
    finish(after);
    for (size_t i = before.size(); i < after.size(); ++i) {
      before.push_back(after[i]);
      before.back().state = Absent();
    }
    std::vector<Outcome> outcomes;
    if (!finished) outcomes.push_back(before);
    outcomes.push_back(after);
    return VerifyDatabase(box, box.Db(), "db.qvnb", outcomes);
  };
  return op;
}

// Writes content into beta's record as the rich text editor commits it.
bool WriteBetaContent(Window& w, const std::string& content) {
  Store& store = w.session.store();
  TreeNode* beta = w.Find("Beta");
  if (beta == nullptr) return false;
  std::optional<ItemRecord> record = store.ReadItemRecord(beta->offset);
  return record && store.WriteContent(&*record, content).ok();
}

std::string LongBeta() {
  std::string text;
  for (int i = 0; text.size() < 6000; ++i) text += "line " + std::to_string(i * 7919 % 1000) + " of beta; ";
  return text;
}

TEST(EditCrashTest, TreeSave) {
  ExpectSurvivesEveryKill(Edit(
      "tree save (move Gamma below Alpha)",
      [](Window& w) {
        return w.editor->Drop(w.Find("Gamma"), w.Find("Alpha")) == EditResult::kDone;
      },
      [](Outcome& o) { In(o, "Gamma").state.parent = "Alpha"; }));
}

TEST(EditCrashTest, AddItemWithContent) {
  ExpectSurvivesEveryKill(Edit(
      "add (item with content)",
      [](Window& w) {
        TreeNode* node = nullptr;
        return w.editor->CreateItemWithContent(nullptr, "Added", ".txt", kAddedText, &node) ==
               EditResult::kDone;
      },
      [](Outcome& o) { o.push_back(Item(0, "Added", "", kAddedText)); }));
}

TEST(EditCrashTest, ContentWriteInPlace) {
  ExpectSurvivesEveryKill(Edit(
      "content write (shorter: in place)", [](Window& w) { return WriteBetaContent(w, kBetaShort); },
      [](Outcome& o) { In(o, "Beta").state.content = kBetaShort; }));
}

TEST(EditCrashTest, ContentWriteGrown) {
  ExpectSurvivesEveryKill(Edit(
      "content write (longer: appended)", [](Window& w) { return WriteBetaContent(w, LongBeta()); },
      [](Outcome& o) { In(o, "Beta").state.content = LongBeta(); }));
}

TEST(EditCrashTest, Attach) {
  ExpectSurvivesEveryKill(Edit(
      "attach (a file to Gamma)",
      [](Window& w) {
        TreeNode* gamma = w.Find("Gamma");
        Store& store = w.session.store();
        if (gamma == nullptr || !store.ReadItemRecord(gamma->offset)) return false;
        core::window::AttachmentList list(store, w.prompter);
        list.Load(gamma->offset);
        // The sandbox of this run: the attachment's source file is in it.
        const std::string db = w.session.path();
        int added = 0;
        return list.Add(gamma->offset, {db.substr(0, db.find_last_of('/') + 1) + "src/notes.bin"},
                        &added) == EditResult::kDone &&
               added == 1;
      },
      [](Outcome& o) { In(o, "Gamma").state.attachments = {kNotesData}; }));
}

TEST(EditCrashTest, DeleteIntoRecycleBin) {
  ExpectSurvivesEveryKill(Edit(
      "rm (Alpha with its child into the recycle bin)",
      [](Window& w) { return w.editor->Delete(w.Find("Alpha")) == EditResult::kDone; },
      [](Outcome& o) {
        In(o, "Alpha").state.in_bin = true;
        In(o, "Alpha child").state.in_bin = true;
      }));
}

TEST(EditCrashTest, RestoreFromRecycleBin) {
  ExpectSurvivesEveryKill(Edit(
      "restore (Deleted from the recycle bin)",
      [](Window& w) {
        TreeNode* bin_node = core::database::FindRecycleBin(w.session.store(), w.session.tree());
        if (bin_node == nullptr) return false;
        core::database::RecycleBin bin(*w.editor, bin_node);
        if (!bin.Load()) return false;
        bin.CheckAll(false);
        for (size_t i = 0; i < bin.entries().size(); ++i) {
          if (bin.entries()[i].title == "Deleted") bin.ToggleCheck(i);
        }
        const bool restored = bin.RestoreChecked() == EditResult::kDone;
        return bin.Close() && restored;
      },
      [](Outcome& o) { In(o, "Deleted").state.in_bin = false; }));
}

}  // namespace
}  // namespace crash_test
