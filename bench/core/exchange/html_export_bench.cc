// The HTML export of the 20,000-item rich text database (one page per item,
// the index with the whole tree) against merely decoding every content
// block of it.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/core/bench_rich_database.h"
#include "core/exchange/html_export.h"

namespace {

using bench_rich::BenchDatabase;
using bench_rich::Database;

void BM_ExportDatabaseToHtml(benchmark::State& state) {
  BenchDatabase& db = Database(static_cast<int>(state.range(0)));
  const std::string out = bench_rich::BenchFolder() + "html/";
  core::exchange::HtmlExportReport report;
  for (auto _ : state) {
    // Into a new folder each time, as a user exports.
    state.PauseTiming();
    std::filesystem::remove_all(out);
    state.ResumeTiming();
    core::exchange::HtmlExporter exporter(*db.store, *db.tree, {});
    report = exporter.ExportDatabase(out, "Measurement");
    if (!report.failure.ok()) state.SkipWithError("the export failed");
  }
  uintmax_t bytes = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(out)) {
    if (e.is_regular_file()) bytes += e.file_size();
  }
  state.counters["pages"] = report.pages;
  state.counters["MB_out"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_DecodeEveryContentBlockForHtml(benchmark::State& state) {
  BenchDatabase& db = Database(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(bench_rich::DecodeEveryContentBlock(db));
}

BENCHMARK(BM_ExportDatabaseToHtml)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEveryContentBlockForHtml)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
