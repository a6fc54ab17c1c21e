// item_select_bench.cc
//
// Selecting an item whose text is 1 MB of rich text in a database window,
// until the rich text editor shows it, against the rich text engine's own
// read of the same document. Both start from the stored item: the window
// reads the record and the content block, decodes it and builds the
// editor's document; the engine line reads and decodes the block and
// parses the RTF.
//
// Runs without a screen (QT_QPA_PLATFORM=offscreen) in a private home.

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextEdit>

#include "core/database/database_session.h"
#include "core/formats/rtf_plain_text.h"
#include "core/platform/prompter.h"
#include "core/util/data_folders.h"
#include "core/util/guid.h"
#include "core/util/settings.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/shell/main_window.h"
#include "ui/shell/startup.h"
#include "ui/window/database_window.h"
#include "ui/window/viewer_host.h"

#include "bench_home.h"

namespace {

using bench_ui::Silent;

// About 1 MB of RTF: paragraphs of plain, bold and italic words in two
// fonts and two colours.
std::string LargeRtf() {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New "
      "Roman;}}{\\colortbl ;\\red200\\green0\\blue0;\\red0\\green0\\blue160;}\n";
  for (int p = 0; rtf.size() < 1000000; ++p) {
    rtf += "\\pard\\f" + std::to_string(p % 2) + "\\fs20 Paragraph " + std::to_string(p) +
           " holds \\b bold words\\b0 , \\i slanted words\\i0  and \\cf1 red\\cf0  or \\cf2 "
           "blue\\cf0  text about the garden, the seeds and the weather of the season.\\par\n";
  }
  return rtf + "}";
}

struct Fixture {
  std::string home;
  std::string path;
  std::string rtf;
  int32_t big_offset = 0;

  Fixture() {
    home = bench_ui::PrepareHome("qv-item-select-bench");
    rtf = LargeRtf();
    path = home + "text.qvnb";
    big_offset = bench_ui::MakeItemsDatabase(
        path, {{"Big", ".rtf", rtf}, {"Small", ".rtf", "{\\rtf1 small}"}})[0];
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_EngineReadsDocument(benchmark::State& state) {
  Fixture& f = Shared();
  Silent silent;
  core::database::SessionOptions options;
  options.index_dir = core::util::IndexFolder();
  options.read_only = true;
  core::database::DatabaseSession session;
  session.Open(f.path, options, silent);
  auto& store = session.store();
  size_t paragraphs = 0;
  for (auto _ : state) {
    core::storage::ItemRecord record;
    std::string content;
    record = store.ReadItemRecord(f.big_offset).value_or(core::storage::ItemRecord());
    store.ReadContent(record, &content, true);
    const core::formats::RtfDocument doc = core::formats::LoadRichText(content);
    paragraphs = doc.paragraphs.size();
    benchmark::DoNotOptimize(paragraphs);
  }
  state.counters["paragraphs"] = static_cast<double>(paragraphs);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.rtf.size()));
  session.Close(&silent);
}
BENCHMARK(BM_EngineReadsDocument)->Unit(benchmark::kMillisecond);

void BM_SelectItemUntilShown(benchmark::State& state) {
  Fixture& f = Shared();
  core::util::SetLastFile("");  // nothing opens by itself at start
  ui::MainWindow main(ui::StartupState{}, QString());
  ui::DatabaseWindow* form = bench_ui::ShowDatabase(main, f.path);
  if (!form) {
    state.SkipWithError("the database did not open");
    return;
  }
  core::database::TreeNode* big = bench_ui::FindTitled(form, "Big");
  core::database::TreeNode* small = bench_ui::FindTitled(form, "Small");
  int length = 0;
  for (auto _ : state) {
    state.PauseTiming();
    form->selectNode(small);
    QApplication::processEvents();
    state.ResumeTiming();
    form->selectNode(big);
    // Shown: the editor holds the text and has been laid out and painted.
    ui::RichTextEditor* editor = form->viewers()->currentEditor();
    QApplication::processEvents();
    editor->editor()->viewport()->grab();
    length = editor->editor()->document()->characterCount();
  }
  state.counters["characters"] = length;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.rtf.size()));
  main.closeAll();
}
BENCHMARK(BM_SelectItemUntilShown)->Unit(benchmark::kMillisecond);

}  // namespace
