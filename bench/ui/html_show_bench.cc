// html_show_bench.cc
//
// Selecting a web page item of 1 MB of HTML in a database window until the
// HTML editor shows it, against the browser engine loading the same page
// from a file by itself. The window reads the record and the content
// block, decodes it, writes the page into the item's working folder and
// the engine loads it from there; the editor starts loading on its
// one-shot timer of 202 ms after the item arrives, which is part of the
// figure.
//
// The browser engine needs a display: run it through the virtual display
// helper, e.g.
//   tools/with-display.sh build-bench/bench/ui/html_show_bench
// It makes a private home of its own under the system temporary folder.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include "core/database/database_session.h"
#include "core/util/files.h"
#include "core/util/settings.h"
#include "ui/shell/main_window.h"
#include "ui/shell/startup.h"
#include "ui/web/html_editor.h"
#include "ui/window/database_window.h"
#include "ui/window/viewer_host.h"

#include "bench_home.h"

namespace {

using bench_ui::Silent;

// About 1 MB of HTML: headings, paragraphs with inline formatting, lists
// and small tables.
std::string LargeHtml() {
  std::string html =
      "<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title>Big</title></head><body>\r\n";
  for (int p = 0; html.size() < 1000000; ++p) {
    html += "<h3>Section " + std::to_string(p) + "</h3><p>Paragraph " + std::to_string(p) +
            " holds <b>bold words</b>, <i>slanted words</i> and <font color=\"#C00000\">red</font> "
            "text about the garden, the seeds and the weather of the season.</p>"
            "<ul><li>one</li><li>two</li></ul><table border=\"1\"><tr><td>a</td><td>b</td></tr>"
            "</table>\r\n";
  }
  return html + "</body></html>";
}

struct Fixture {
  std::string home;
  std::string path;
  std::string html;

  Fixture() {
    home = bench_ui::PrepareHome("qv-html-show-bench", /*on_display=*/true);
    html = LargeHtml();
    path = home + "pages.qvnb";
    bench_ui::MakeItemsDatabase(path, {{"Page", ".htm", html}, {"Text", ".rtf", "{\\rtf1 text}"}});
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_EngineLoadsPageFile(benchmark::State& state) {
  Fixture& f = Shared();
  const std::string file = f.home + "tmp/big.htm";
  core::util::StringToFile(f.html, file);
  QWebEngineView view;
  view.resize(1000, 700);
  view.show();
  for (auto _ : state) {
    bool done = false;
    auto c = QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) { done = true; });
    view.setUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
    while (!done) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QObject::disconnect(c);
    state.PauseTiming();
    view.setUrl(QUrl(QStringLiteral("about:blank")));
    done = false;
    c = QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) { done = true; });
    while (!done) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QObject::disconnect(c);
    state.ResumeTiming();
  }
  state.counters["megabytes"] = f.html.size() / 1e6;
}
BENCHMARK(BM_EngineLoadsPageFile)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SelectWebPageUntilShown(benchmark::State& state) {
  Fixture& f = Shared();
  core::util::SetLastFile("");
  ui::MainWindow main(ui::StartupState{}, QString());
  ui::DatabaseWindow* form = bench_ui::ShowDatabase(main, f.path);
  if (!form) {
    state.SkipWithError("the database did not open");
    return;
  }
  core::database::TreeNode* page = bench_ui::FindTitled(form, "Page");
  core::database::TreeNode* text = bench_ui::FindTitled(form, "Text");
  for (auto _ : state) {
    state.PauseTiming();
    form->selectNode(text);
    QApplication::processEvents();
    state.ResumeTiming();
    form->selectNode(page);
    auto* editor = dynamic_cast<ui::HtmlEditor*>(form->viewers()->currentItemViewer());
    // Shown: the page finished loading in the engine.
    while (editor && !editor->isDocumentReady()) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    if (!editor) {
      state.SkipWithError("the page was not shown");
      break;
    }
  }
  state.counters["megabytes"] = f.html.size() / 1e6;
  main.closeAll();
}
BENCHMARK(BM_SelectWebPageUntilShown)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
