// reader_exe_bench.cc
//
// The EXE database steps of the reader on a 50 MB database, in the core:
// cutting the database out, opening it (password check and tree), opening
// an EXE database's content (both together), and writing an EXE database
// back at close.

#include <benchmark/benchmark.h>

#include "bench_database.h"
#include "core/reader/exe_database.h"
#include "core/reader/reader_session.h"

namespace {

using reader_bench::BenchFiles;

void BM_CutOutDatabase(benchmark::State& state) {
  const auto& f = BenchFiles();
  for (auto _ : state) {
    if (!core::reader::CutOutDatabase(f.exe, f.temp + "cut.qvnb").ok) state.SkipWithError("cut");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(f.database)));
}
BENCHMARK(BM_CutOutDatabase)->Unit(benchmark::kMillisecond);

void BM_OpenPlainDatabase(benchmark::State& state) {
  const auto& f = BenchFiles();
  reader_bench::Silent silent;
  for (auto _ : state) {
    core::reader::ReaderSession session;
    if (session.OpenDatabase(f.database, silent) != core::reader::ReaderOpenStatus::kOpened) {
      state.SkipWithError("open");
    }
    benchmark::DoNotOptimize(session.tree().size());
  }
  state.counters["nodes"] = f.nodes;
}
BENCHMARK(BM_OpenPlainDatabase)->Unit(benchmark::kMillisecond);

void BM_OpenExeDatabase(benchmark::State& state) {
  const auto& f = BenchFiles();
  reader_bench::Silent silent;
  for (auto _ : state) {
    core::reader::ReaderSession session;
    if (session.OpenExeDatabase(f.exe, f.temp, silent) != core::reader::ReaderOpenStatus::kOpened) {
      state.SkipWithError("open");
    }
    benchmark::DoNotOptimize(session.tree().size());
  }
}
BENCHMARK(BM_OpenExeDatabase)->Unit(benchmark::kMillisecond);

void BM_RebuildExeDatabase(benchmark::State& state) {
  const auto& f = BenchFiles();
  const std::string copy = f.folder + "Rebuilt.exe";
  core::reader::WriteExeDatabase(f.folder + "image._xe", f.database, copy);
  for (auto _ : state) {
    if (!core::reader::RebuildExeDatabase(copy, f.database, f.folder + "image._xe").ok) {
      state.SkipWithError("rebuild");
    }
  }
}
BENCHMARK(BM_RebuildExeDatabase)->Unit(benchmark::kMillisecond);

}  // namespace
