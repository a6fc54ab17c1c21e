// window_open_bench.cc
//
// Opening a database of 100,000 items until its tree is shown in a
// database window of the main window, against opening the same database
// and loading its tree in the core alone (the session the window holds).
// Each benchmark reports the process's peak resident memory so far
// (run them one at a time, with --benchmark_filter, for separate peaks).
//
// Runs without a screen (QT_QPA_PLATFORM=offscreen) in a private home.

#include <sys/resource.h>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabBar>

#include "core/database/database_session.h"
#include "core/database/tree_index.h"
#include "core/platform/prompter.h"
#include "core/util/data_folders.h"
#include "core/util/guid.h"
#include "core/util/settings.h"
#include "ui/shell/main_window.h"
#include "ui/shell/startup.h"
#include "ui/window/item_tree_view.h"
#include "ui/window/database_window.h"

#include "bench_home.h"

namespace {

constexpr int kItems = 100000;

using bench_ui::Silent;

// A private home, a Qt application without a screen, and a database of
// 100,000 items: 100 branches of 10 chapters of 99 notes.
struct Fixture {
  std::string home;
  std::string path;

  Fixture() {
    home = bench_ui::PrepareHome("qv-window-open-bench");
    path = home + "large.qvnb";
    bench_ui::MakeOutlineDatabase(path, kItems, "Note about item ");
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void ReportPeak(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_CoreLoadTree(benchmark::State& state) {
  Fixture& f = Shared();
  Silent silent;
  size_t nodes = 0;
  for (auto _ : state) {
    core::database::DatabaseSession session;
    session.Open(f.path, bench_ui::SessionOptions(true), silent);
    nodes = session.tree().size();
    state.PauseTiming();
    session.Close(&silent);
    state.ResumeTiming();
  }
  state.counters["items"] = static_cast<double>(nodes);
  ReportPeak(state);
}
BENCHMARK(BM_CoreLoadTree)->Unit(benchmark::kMillisecond);

void BM_WindowOpenUntilShown(benchmark::State& state) {
  Fixture& f = Shared();
  core::util::SetLastFile("");  // nothing opens by itself at start
  ui::MainWindow main(ui::StartupState{}, QString());
  main.resize(1200, 800);
  main.show();
  QApplication::processEvents();
  size_t nodes = 0;
  for (auto _ : state) {
    if (!main.openDatabasePath(QString::fromStdString(f.path))) {
      state.SkipWithError("the database did not open");
      break;
    }
    // Shown: the tab is there and the tree has been laid out and painted.
    ui::DatabaseWindow* form = main.activeDatabaseWindow();
    QApplication::processEvents();
    form->treeView()->viewport()->grab();
    nodes = form->session().tree().size();
    state.PauseTiming();
    main.closeAll();
    state.ResumeTiming();
  }
  state.counters["items"] = static_cast<double>(nodes);
  ReportPeak(state);
}
BENCHMARK(BM_WindowOpenUntilShown)->Unit(benchmark::kMillisecond);

}  // namespace
