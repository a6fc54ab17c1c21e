// Taking text out and bringing files in: every text item of the 20,000-item
// rich text database into one plain text file (against merely decoding
// every content block of it), and a folder of 10,000 small files imported
// as items (against copying the folder with "cp -r").

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/core/bench_prompter.h"
#include "bench/core/bench_rich_database.h"
#include "core/database/database_session.h"
#include "core/database/item_operations.h"
#include "core/exchange/file_import.h"
#include "core/exchange/text_export.h"
#include "core/platform/atomic_file.h"
#include "core/storage/block_codec.h"
#include "core/util/guid.h"

namespace {

using bench_rich::BenchDatabase;
using bench_rich::Database;
using bench_rich::Require;

void BM_ExportAllToATextFile(benchmark::State& state) {
  BenchDatabase& db = Database(static_cast<int>(state.range(0)));
  const std::string out = bench_rich::BenchFolder() + "all.txt";
  // The export scope is computed once, before the loop, so only the export itself is timed.
  const auto items = core::exchange::ExportScope(*db.tree, nullptr);
  for (auto _ : state) {
    // Every iteration writes to the same path.
    const auto result = core::exchange::ExportPlainText(*db.store, items, out);
    if (!result.status.ok()) state.SkipWithError("the export failed");
  }
  state.counters["items"] = static_cast<double>(items.size());
  // The size is read after the loop, so it is the size of the last iteration's file; dividing by 1
  // << 20 gives MiB.
  state.counters["MB_out"] =
      static_cast<double>(std::filesystem::file_size(out)) / (1 << 20);
}

// This measures the decoding alone, as the floor the text export is compared against.
void BM_DecodeEveryContentBlock(benchmark::State& state) {
  BenchDatabase& db = Database(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(bench_rich::DecodeEveryContentBlock(db));
}

// 10,000 files of about 2 KB in 100 folders; made once.
const std::string& SmallFiles() {
  // The folder is built only on the first call. There are 100 folders of 100 files, and each file
  // holds 40 lines of 48 bytes, which is 1,920 bytes.
  static const std::string folder = [] {
    const std::string root = bench_rich::BenchFolder() + "files/";
    std::string text;
    for (int i = 0; i < 40; ++i) text += "A line of a small note file, about fifty bytes.\n";
    for (int f = 0; f < 100; ++f) {
      const std::string sub = root + "folder" + std::to_string(f) + "/";
      std::filesystem::create_directories(sub);
      for (int i = 0; i < 100; ++i) {
        // A failed write ends the program through Require.
        Require(core::platform::WriteFileSynced(sub + "note" + std::to_string(i) + ".txt", text));
      }
    }
    return root;
  }();
  return folder;
}

void BM_ImportFolderOfTenThousandFiles(benchmark::State& state) {
  const std::string& files = SmallFiles();
  // The counter gives each iteration a new database file: import0.qvnb, then import1.qvnb, and so
  // on.
  int round = 0;
  for (auto _ : state) {
    // Creating and opening the session is paused, so only the import and the tree save are timed.
    state.PauseTiming();
    const std::string path = bench_rich::BenchFolder() + "import" + std::to_string(round++) + ".qvnb";
    bench_core::AlwaysYes prompter;
    core::database::DatabaseSession session;
    core::database::SessionOptions options;
    options.index_dir = bench_rich::BenchFolder();
    // Each database made here gets a fresh GUID.
    options.new_database_id = [] { return core::util::GuidText(); };
    if (session.Open(path, options, prompter) != core::database::OpenStatus::kOpened) {
      state.SkipWithError("cannot create the database");
      return;
    }
    core::database::TreeEditor editor(session, prompter);
    state.ResumeTiming();
    const auto report = core::exchange::FileImporter(editor).ImportFolder(files, "*.*", nullptr, false);
    // The expected 10,101 is the 10,000 files plus the 101 folders the loop above made, the root
    // and its 100 subfolders.
    if (!report.failure.ok() || report.items != 10101) state.SkipWithError("the import failed");
    if (!session.SaveTree().ok()) state.SkipWithError("the tree was not saved");
    state.PauseTiming();
    // Closing the session and deleting its file are kept out of the timing.
    session.Close();
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
}

void BM_CopyFolderOfTenThousandFilesWithCp(benchmark::State& state) {
  const std::string& files = SmallFiles();
  const std::string target = bench_rich::BenchFolder() + "copy";
  for (auto _ : state) {
    const std::string command = "cp -r '" + files + "' '" + target + "'";
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    state.PauseTiming();
    // The target is removed between runs, because cp -r into an existing folder would copy the
    // source inside it rather than onto it.
    std::filesystem::remove_all(target);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_ExportAllToATextFile)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEveryContentBlock)->Arg(20000)->Unit(benchmark::kMillisecond);
// Only three iterations each, since every run creates or copies 10,000 files.
BENCHMARK(BM_ImportFolderOfTenThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyFolderOfTenThousandFilesWithCp)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
