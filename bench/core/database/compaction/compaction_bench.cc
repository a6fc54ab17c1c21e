// Compaction of a database with 30% dead space, against copying the same
// file with cp.
//
// The database is built once per run in a temporary folder: items of
// 256 KiB of incompressible content (so the file is as large as its
// content), of which 30% by size are then deleted from the tree, leaving
// their bytes as dead space. Each compaction runs on a fresh copy of it.
// Its size is QV_BENCH_DB_MB megabytes (default 64, so the benchmark runs
// in seconds; the reference figure is 1024). Compaction syncs its new file
// before the swap, cp does not; "cp + sync" shows what durability costs a
// plain copy.
//
//   QV_BENCH_DB_MB=1024 compaction_bench --benchmark_repetitions=5

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/database/compaction.h"
#include "core/database/file_copy.h"
#include "core/database/item_tree.h"
#include "core/database/tree_index.h"
#include "core/storage/store.h"

namespace {

using core::database::ItemTree;
using core::database::TreeNode;
using core::storage::Store;

constexpr size_t kItemBytes = 256 * 1024;

// A step of building the benchmark's database that fails ends the
// program: a half-built database measures nothing.
void Require(const core::Status& s) {
  if (s.ok()) return;
  std::fprintf(stderr, "benchmark setup: %s\n", s.ToString().c_str());
  std::exit(1);
}

class Fixture {
 public:
  static Fixture& Get() {
    static Fixture fixture;
    return fixture;
  }
  const std::string& database() const { return database_; }
  const std::string& dir() const { return dir_; }

 private:
  Fixture() {
    const char* mb = std::getenv("QV_BENCH_DB_MB");
    const int64_t target = (mb ? std::atoll(mb) : 64) * 1024 * 1024;
    char pattern[] = "/tmp/qvbench-compact-XXXXXX";
    dir_ = std::string(::mkdtemp(pattern)) + "/";
    database_ = dir_ + "source.qvnb";

    Store store(database_, Store::Mode::kCreate);
    ItemTree tree;
    Require(core::database::CreateFixedTop(store, &tree, 2, 8));
    std::mt19937_64 random(42);
    std::string content(kItemBytes, '\0');
    int64_t written = 0;
    for (int i = 0; written < target; ++i) {
      for (size_t j = 0; j + 8 <= content.size(); j += 8) {
        uint64_t v = random();
        std::memcpy(&content[j], &v, 8);
      }
      core::storage::ItemRecord r;
      Require(store.AppendItemWithContent(content, ".bin", &r));
      tree.Add(nullptr, "Item " + std::to_string(i), r.own_offset(), r.item_id());
      written = store.FileSize();
    }
    // Every third item and a bit leaves the tree: 30% of the file is dead.
    const int64_t dead_goal = written * 3 / 10;
    int64_t dead = 0;
    for (size_t i = tree.top().size(); i-- > 1 && dead < dead_goal;) {
      if (i % 3 != 0) continue;
      TreeNode* node = tree.top()[i].get();
      dead += ContentSize(store, node->offset) + core::storage::kItemRecordSize;
      tree.Detach(node);
    }
    for (size_t i = tree.top().size(); i-- > 1 && dead < dead_goal;) {
      TreeNode* node = tree.top()[i].get();
      dead += ContentSize(store, node->offset) + core::storage::kItemRecordSize;
      tree.Detach(node);
    }
    Require(core::database::EmbedTree(store, tree));
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static int64_t ContentSize(Store& store, int32_t offset) {
    return store.ReadItemRecord(offset).value_or(core::storage::ItemRecord()).content_size();
  }

  std::string dir_;
  std::string database_;
};

void BM_CompactInPlace(benchmark::State& state) {
  Fixture& f = Fixture::Get();
  const std::string work = f.dir() + "work.qvnb";
  int64_t before = 0, after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Require(core::database::CopyFileDurably(f.database(), work));
    Store store(work, Store::Mode::kOpen);
    ItemTree tree;
    core::database::LoadTree(store, &tree, f.dir(), "", nullptr);
    core::database::CompactOptions options;
    options.index_dir = f.dir();
    options.bin_icon = 8;
    state.ResumeTiming();
    const auto result = core::database::CompactDatabase(store, tree, "", options, nullptr);
    state.PauseTiming();
    if (!result.ok()) state.SkipWithError(result.message.c_str());
    before = result.old_size;
    after = result.new_size;
    Require(store.CloseFile());
    ::unlink((work + ".bak").c_str());
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(before) / (1024 * 1024);
  state.counters["compacted_MB"] = static_cast<double>(after) / (1024 * 1024);
  state.SetBytesProcessed(state.iterations() * before);
}

void CopyWithCp(benchmark::State& state, bool sync) {
  Fixture& f = Fixture::Get();
  const std::string target = f.dir() + "cp.qvnb";
  const std::string command = "cp '" + f.database() + "' '" + target + "'" +
                              (sync ? " && sync '" + target + "'" : std::string());
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    state.PauseTiming();
    ::unlink(target.c_str());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(f.database())));
}

void BM_Cp(benchmark::State& state) { CopyWithCp(state, false); }
void BM_CpAndSync(benchmark::State& state) { CopyWithCp(state, true); }

BENCHMARK(BM_CompactInPlace)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Cp)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CpAndSync)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
