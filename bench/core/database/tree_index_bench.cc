// tree_index_bench.cc
//
// Loading and saving a 100,000-node tree, from external index files and
// from embedded tree blocks.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/database/tree_index.h"
#include "core/storage/store.h"

namespace {

using core::database::ItemTree;
using core::database::TreeNode;
using core::storage::Store;

constexpr char kId[] = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr int kNodes = 100000;

// A database file with a tree of 100,000 nodes: 100 top-level branches of
// 10 children of 100 leaves (records are real; content is not needed).
// A step of building the benchmark's database that fails ends the
// program: a half-built database measures nothing.
void Require(const core::Status& s) {
  if (s.ok()) return;
  std::fprintf(stderr, "benchmark setup: %s\n", s.ToString().c_str());
  std::exit(1);
}

struct Fixture {
  std::string dir;
  std::string path;
  Store store;
  ItemTree tree;

  Fixture() {
    dir = (std::filesystem::temp_directory_path() / "qv-tree-bench").string() + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "index");
    path = dir + "bench.qvnb";
    Require(store.Create(path, Store::Mode::kCreate));
    Require(core::database::CreateFixedTop(store, &tree, 0, 0));
    int made = 2;
    for (int a = 0; made < kNodes; ++a) {
      TreeNode* top = Add(nullptr, "Branch " + std::to_string(a), &made);
      for (int b = 0; b < 10 && made < kNodes; ++b) {
        TreeNode* mid = Add(top, "Chapter " + std::to_string(b), &made);
        for (int c = 0; c < 98 && made < kNodes; ++c) Add(mid, "Note about item " + std::to_string(c), &made);
      }
    }
  }
  TreeNode* Add(TreeNode* parent, std::string title, int* made) {
    ++*made;
    core::storage::ItemRecord r;
    Require(store.AppendItem(&r));
    return tree.Add(parent, std::move(title), r.own_offset(), r.item_id());
  }
  std::string index_dir() const { return dir + "index/"; }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_SaveTreeExternal(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) Require(core::database::SaveTree(f.store, f.tree, f.index_dir(), kId, nullptr));
  state.counters["nodes"] = static_cast<double>(f.tree.size());
}
BENCHMARK(BM_SaveTreeExternal)->Unit(benchmark::kMillisecond);

void BM_LoadTreeExternal(benchmark::State& state) {
  Fixture& f = Shared();
  Require(core::database::SaveTree(f.store, f.tree, f.index_dir(), kId, nullptr));
  ItemTree loaded;
  for (auto _ : state) core::database::LoadTree(f.store, &loaded, f.index_dir(), kId, nullptr);
  state.counters["nodes"] = static_cast<double>(loaded.size());
}
BENCHMARK(BM_LoadTreeExternal)->Unit(benchmark::kMillisecond);

void BM_SaveTreeEmbedded(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) Require(core::database::EmbedTree(f.store, f.tree));
}
BENCHMARK(BM_SaveTreeEmbedded)->Unit(benchmark::kMillisecond);

void BM_LoadTreeEmbedded(benchmark::State& state) {
  Fixture& f = Shared();
  Require(core::database::EmbedTree(f.store, f.tree));
  ItemTree loaded;
  // No external files under this name: the embedded blocks are read.
  for (auto _ : state) core::database::LoadTree(f.store, &loaded, f.index_dir(), "embedded-only", nullptr);
  state.counters["nodes"] = static_cast<double>(loaded.size());
}
BENCHMARK(BM_LoadTreeEmbedded)->Unit(benchmark::kMillisecond);

}  // namespace
