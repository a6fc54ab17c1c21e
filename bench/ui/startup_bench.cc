// startup_bench.cc
//
// Start-up to a shown tree: the main window constructed with a database as
// its start file (as "quillvane FILE" starts), shown, and the event loop run
// until the database's tab is there, its tree is painted and nothing is
// left waiting in the deferred queue. Measured for the sample database and
// for a database of 20,000 items. Fixed waits anywhere on this path show up
// here directly.
//
// Runs without a screen (QT_QPA_PLATFORM=offscreen) in a private home.

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTabBar>

#include "core/database/database_session.h"
#include "core/util/data_folders.h"
#include "core/util/guid.h"
#include "core/util/settings.h"
#include "ui/shell/deferred_commands.h"
#include "ui/shell/main_window.h"
#include "ui/shell/startup.h"
#include "ui/window/database_window.h"
#include "ui/window/item_tree_view.h"

#include "bench_home.h"

namespace {

constexpr int kItems = 20000;
// A start that has not shown its tree by then has failed.
constexpr int kGiveUpMs = 60000;


struct Fixture {
  std::string home;
  std::string sample;
  std::string large;

  Fixture() {
    home = bench_ui::PrepareHome("qv-startup-bench");
    sample = ui::samplePath().toStdString();
    large = home + "large.qvnb";
    bench_ui::MakeOutlineDatabase(large, kItems, "Note ");
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void StartUntilTreeShown(benchmark::State& state, const std::string& path) {
  if (path.empty()) {
    state.SkipWithError("no database");
    return;
  }
  size_t nodes = 0;
  for (auto _ : state) {
    ui::MainWindow main(ui::StartupState{}, QString::fromStdString(path));
    main.resize(1200, 800);
    main.show();
    QElapsedTimer waited;
    waited.start();
    // The event loop runs until the start file's tab is there and the
    // queue is empty, as the program's own loop would.
    while (main.tabs()->count() == 0 || !main.deferredCommands()->pending().isEmpty()) {
      if (waited.elapsed() > kGiveUpMs) {
        state.SkipWithError("the start file did not open");
        return;
      }
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    ui::DatabaseWindow* form = main.activeDatabaseWindow();
    QApplication::processEvents();
    form->treeView()->viewport()->grab();
    nodes = form->session().tree().size();
    state.PauseTiming();
    main.closeAll();
    main.close();
    state.ResumeTiming();
  }
  state.counters["items"] = static_cast<double>(nodes);
}

void BM_StartupSample(benchmark::State& state) { StartUntilTreeShown(state, Shared().sample); }
BENCHMARK(BM_StartupSample)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Startup20000Items(benchmark::State& state) { StartUntilTreeShown(state, Shared().large); }
BENCHMARK(BM_Startup20000Items)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
