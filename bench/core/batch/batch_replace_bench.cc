// Batch Replace over the 20,000-item measurement database (about 1 KB of
// formatted rich text per item): a word held by 1% of the items (each of
// them rewritten: the word is replaced by itself, so every run does the
// same work) and a word held by none (every item read and scanned, none
// written).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/core/bench_rich_database.h"
#include "core/batch/content_batch.h"
#include "core/database/database_session.h"
#include "core/database/item_operations.h"
#include "core/util/settings_keys.h"

namespace {

struct Opened {
  bench_rich::AlwaysYes prompter;
  core::database::DatabaseSession session;
  std::unique_ptr<core::database::TreeEditor> editor;
};

// The measurement database opened as a window opens it.
Opened& OpenedDatabase(int items) {
  static std::unique_ptr<Opened> opened;
  if (opened) return *opened;
  bench_rich::BenchDatabase& db = bench_rich::Database(items);
  db.store.reset();  // the session takes the file
  opened = std::make_unique<Opened>();
  core::database::SessionOptions options;
  const std::string index_dir = bench_rich::BenchFolder() + "index/";
  std::filesystem::create_directories(index_dir);
  options.index_dir = index_dir;
  options.new_database_id = [] { return std::string("0d6d3c1e-7a4b-4f1c-9a2b-3c4d5e6f7a8b"); };
  options.history_snapshots = false;
  if (opened->session.Open(db.path, options, opened->prompter) !=
      core::database::OpenStatus::kOpened) {
    std::fprintf(stderr, "benchmark setup: cannot open %s\n", db.path.c_str());
    std::exit(1);
  }
  opened->editor = std::make_unique<core::database::TreeEditor>(opened->session, opened->prompter);
  return *opened;
}

void Replace(benchmark::State& state, const char* word) {
  Opened& db = OpenedDatabase(static_cast<int>(state.range(0)));
  size_t changed = 0;
  for (auto _ : state) {
    const core::batch::ContentBatchResult r =
        core::batch::ReplaceInItems(*db.editor, word, word, core::util::kDefaultAllowExt);
    changed = r.changed.size();
    benchmark::DoNotOptimize(changed);
  }
  state.counters["items"] = static_cast<double>(db.session.tree().size());
  state.counters["changed"] = static_cast<double>(changed);
}

void BM_BatchReplaceWordInOnePercent(benchmark::State& state) { Replace(state, "quasar"); }
void BM_BatchReplaceWordNowhere(benchmark::State& state) { Replace(state, "xylophone"); }

BENCHMARK(BM_BatchReplaceWordInOnePercent)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchReplaceWordNowhere)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
