// reader_startup_bench.cc
//
// The reader window created on a 50 MB database until its tree is drawn:
// from an EXE database (cut out into the temporary folder, then opened)
// against the plain database file. Closing includes no write-back (nothing
// changed). Runs without a screen (QT_QPA_PLATFORM=offscreen).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>

#include <cstdlib>

#include "bench_database.h"
#include "core/reader/exe_start.h"
#include "ui/reader/reader_window.h"

namespace {

using reader_bench::BenchFiles;

QApplication& App() {
  static int argc = 1;
  static char name[] = "reader_startup_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return *app;
}

void ShowUntilDrawn(const core::reader::ReaderArguments& args, benchmark::State& state) {
  reader_bench::Silent silent;
  ui::reader::ReaderWindow window(args, {&silent, nullptr});
  window.show();
  QApplication::processEvents();
  window.treeView()->viewport()->repaint();
  if (window.treeView()->model()->rowCount() == 0) state.SkipWithError("no tree");
}

void BM_ReaderShowsPlainDatabase(benchmark::State& state) {
  App();
  core::reader::ReaderArguments args;
  args.open_file = BenchFiles().database;
  for (auto _ : state) ShowUntilDrawn(args, state);
}
BENCHMARK(BM_ReaderShowsPlainDatabase)->Unit(benchmark::kMillisecond);

void BM_ReaderShowsExeDatabase(benchmark::State& state) {
  App();
  core::reader::ReaderArguments args;
  args.exe_database = BenchFiles().exe;
  for (auto _ : state) ShowUntilDrawn(args, state);
}
BENCHMARK(BM_ReaderShowsExeDatabase)->Unit(benchmark::kMillisecond);

}  // namespace
