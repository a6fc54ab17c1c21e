// Searching large databases: 20,000 and 100,000 items in a four-level tree,
// each with about 1 KB of formatted rich text, for a word that occurs in 1%
// of the items' content and for a word that occurs nowhere; against the
// time to merely read and decode every content block of the same file.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/core/bench_rich_database.h"
#include "core/formats/rtf_plain_text.h"
#include "core/search/database_search.h"
#include "core/storage/block_codec.h"
#include "core/storage/store.h"

namespace {

using bench_rich::Database;
using bench_rich::BenchDatabase;
using core::database::TreeNode;

void Search(benchmark::State& state, const char* word) {
  BenchDatabase& db = Database(static_cast<int>(state.range(0)));
  core::search::SearchOptions options;
  options.text = word;
  size_t hits = 0;
  for (auto _ : state) {
    const auto scope = core::search::WholeTreeScope(*db.tree);
    hits = core::search::SearchDatabase(*db.store, scope, options).hits.size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["items"] = static_cast<double>(db.tree->size());
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["MB"] = static_cast<double>(db.store->FileSize()) / (1 << 20);
}

void BM_SearchWordInContent(benchmark::State& state) { Search(state, "quasar"); }
void BM_SearchWordNowhere(benchmark::State& state) { Search(state, "xylophone"); }

// Reading every record and decoding every content block, nothing more.
void BM_DecodeEveryContentBlock(benchmark::State& state) {
  BenchDatabase& db = Database(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(bench_rich::DecodeEveryContentBlock(db));
}

// The same, with the plain text of every block made on this one thread.
void BM_PlainTextOfEveryContentBlock(benchmark::State& state) {
  BenchDatabase& db = Database(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    size_t bytes = 0;
    bench_rich::ForEachDecodedContent(db, [&bytes](const std::string& payload) {
      bytes += core::formats::RtfToPlainText(payload).size();
    });
    benchmark::DoNotOptimize(bytes);
  }
}

BENCHMARK(BM_SearchWordInContent)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWordNowhere)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEveryContentBlock)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextOfEveryContentBlock)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
