// Every text item of the 20,000-item rich text database collected into one
// rich text document and written as one RTF file, as "Export All To A RTF
// File ..." does; measured beside merely decoding every content block.
//
// Counters: MB_out, the file written; MB_held, the heap the collected
// document holds (malloc's in-use bytes after the collection less before).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <string>

#include "bench/core/bench_prompter.h"
#include "bench/core/bench_rich_database.h"
#include "core/exchange/rich_text_collection.h"
#include "core/formats/rtf_writer.h"
#include "core/platform/prompter.h"

namespace {

using bench_rich::BenchDatabase;
using bench_rich::Database;

size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_ExportAllToARtfFile(benchmark::State& state) {
  BenchDatabase& db = Database(static_cast<int>(state.range(0)));
  const std::string out = bench_rich::BenchFolder() + "all.rtf";
  const auto items = core::exchange::ExportScope(*db.tree, nullptr);
  core::exchange::RichTextOptions options;
  options.text_extensions = ".txt.rtf.htm.html";
  options.all_items = true;
  bench_core::AlwaysYes prompter;
  size_t held = 0;
  int collected = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    const auto collection = core::exchange::CollectRichText(*db.store, items, prompter, options);
    held = HeapInUse() - before;
    collected = collection.items;
    if (!core::exchange::WriteRichTextCollection(collection, out).ok()) {
      state.SkipWithError("the export failed");
    }
  }
  state.counters["items"] = collected;
  state.counters["MB_out"] = static_cast<double>(std::filesystem::file_size(out)) / (1 << 20);
  state.counters["MB_held"] = static_cast<double>(held) / (1 << 20);
}

// Collecting alone, without writing the file.
void BM_CollectAllIntoOneDocument(benchmark::State& state) {
  BenchDatabase& db = Database(static_cast<int>(state.range(0)));
  const auto items = core::exchange::ExportScope(*db.tree, nullptr);
  core::exchange::RichTextOptions options;
  options.text_extensions = ".txt.rtf.htm.html";
  options.all_items = true;
  bench_core::AlwaysYes prompter;
  for (auto _ : state) {
    benchmark::DoNotOptimize(core::exchange::CollectRichText(*db.store, items, prompter, options));
  }
}

// Writing the collected document as RTF text, without the file.
void BM_WriteCollectedDocumentAsRtf(benchmark::State& state) {
  BenchDatabase& db = Database(static_cast<int>(state.range(0)));
  core::exchange::RichTextOptions options;
  options.text_extensions = ".txt.rtf.htm.html";
  options.all_items = true;
  bench_core::AlwaysYes prompter;
  const auto collection = core::exchange::CollectRichText(
      *db.store, core::exchange::ExportScope(*db.tree, nullptr), prompter, options);
  for (auto _ : state) benchmark::DoNotOptimize(core::formats::WriteRtf(collection.document));
}

void BM_DecodeEveryContentBlock(benchmark::State& state) {
  BenchDatabase& db = Database(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(bench_rich::DecodeEveryContentBlock(db));
}

BENCHMARK(BM_ExportAllToARtfFile)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectAllIntoOneDocument)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCollectedDocumentAsRtf)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEveryContentBlock)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
