// delete_restore_bench.cc
//
// Deleting a branch of 10,000 items into the recycle bin and restoring all
// of them, on a database whose tree lives in external index files: the bin
// lists and record, the tree index written at the delete, the dialog's
// listing of the 10,000 records, the restore, the lists written back and
// the tree index written by Save.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/database/database_session.h"
#include "core/database/item_operations.h"
#include "core/database/recycle_bin.h"
#include "core/database/tree_index.h"

namespace {

using core::database::DatabaseSession;
using core::database::EditResult;
using core::database::RecycleBin;
using core::database::TreeEditor;
using core::database::TreeNode;

constexpr int kBranchItems = 10000;

// Says Yes to every question.
class YesPrompter : public core::platform::Prompter {
 public:
  void Inform(std::string_view) override {}
  void Error(std::string_view) override {}
  core::platform::Answer Ask(std::string_view, bool) override { return core::platform::Answer::kYes; }
  std::optional<std::string> AskPassword(std::string_view) override { return std::nullopt; }
};

// A database with other items around a branch of 10,000 items: one top
// node, 99 chapters, about 100 notes each.
struct Fixture {
  std::string dir;
  DatabaseSession session;
  YesPrompter prompter;
  std::unique_ptr<TreeEditor> editor;
  core::database::TreeLists shape;  // the tree with the branch in place

  Fixture() {
    dir = (std::filesystem::temp_directory_path() /
           ("qv-ops-bench-" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "index");
    core::database::SessionOptions options;
    options.index_dir = dir + "index/";
    options.new_database_id = [] { return std::string("3e1c5a94-7d2b-4f60-8a1e-b5c4d3e2f100"); };
    session.Open(dir + "bench.qvnb", options, prompter);
    editor = std::make_unique<TreeEditor>(session, prompter);
    for (int i = 0; i < 50; ++i) Add(nullptr, "Other " + std::to_string(i), "some text");
    TreeNode* top = Add(nullptr, "Branch", "the branch");
    int made = 1;
    for (int c = 0; made < kBranchItems; ++c) {
      TreeNode* chapter = Add(top, "Chapter " + std::to_string(c), "chapter text");
      ++made;
      for (int n = 0; n < 100 && made < kBranchItems; ++n, ++made) {
        Add(chapter, "Note " + std::to_string(n), "note text " + std::to_string(n));
      }
    }
    if (!session.SaveTree().ok()) std::exit(1);  // a half-built database measures nothing
    shape = core::database::BuildTreeLists(session.tree());
  }
  ~Fixture() {
    editor.reset();
    session.Close();
    std::filesystem::remove_all(dir);
  }
  TreeNode* Add(TreeNode* parent, const std::string& title, const std::string& content) {
    TreeNode* node = nullptr;
    editor->CreateItemWithContent(parent, title, ".txt", content, &node);
    return node;
  }
  TreeNode* Branch() {
    for (const auto& n : session.tree().top()) {
      if (n->title == "Branch") return n.get();
    }
    return nullptr;
  }
  bool Delete() { return editor->Delete(Branch()) == EditResult::kDone; }
  bool RestoreAll() {
    RecycleBin bin(*editor, core::database::FindRecycleBin(session.store(), session.tree()));
    if (!bin.Load() || bin.entries().size() != kBranchItems) return false;
    if (bin.RestoreAll() != EditResult::kDone || !bin.Close()) return false;
    return editor->Save() == EditResult::kDone;
  }
  // The branch back in its place (the restore left its items at the top).
  void Reshape() {
    core::database::TreeFromLists(shape, &session.tree(), nullptr);
    if (!session.SaveTree().ok()) std::exit(1);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_DeleteThenRestoreBranch(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    if (!f.Delete() || !f.RestoreAll()) state.SkipWithError("delete or restore failed");
    state.PauseTiming();
    f.Reshape();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBranchItems);
}
BENCHMARK(BM_DeleteThenRestoreBranch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DeleteBranch(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    if (!f.Delete()) state.SkipWithError("delete failed");
    state.PauseTiming();
    f.RestoreAll();
    f.Reshape();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteBranch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RestoreBranch(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    f.Delete();
    state.ResumeTiming();
    if (!f.RestoreAll()) state.SkipWithError("restore failed");
    state.PauseTiming();
    f.Reshape();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RestoreBranch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
