// document_show_bench.cc
//
// Selecting a Word item of about 1 MB (text and pictures) in a database
// window until the document viewer shows its pages, against LibreOffice's
// own headless conversion of the same document to PDF, which is most of
// it. The document is made once by LibreOffice from a flat OpenDocument
// text with embedded pictures of random pixels (which do not compress).
//
// The database window is shown on its own, as the main window hosts it.
// Runs without a screen (QT_QPA_PLATFORM=offscreen) in a private home;
// skipped without LibreOffice. Each iteration starts LibreOffice afresh,
// so a few iterations suffice.

#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPdfView>
#include <QRandomGenerator>
#include <QThread>

#include "core/database/database_session.h"
#include "core/office/libreoffice.h"
#include "core/util/data_folders.h"
#include "core/util/settings.h"
#include "ui/office/document_viewer.h"
#include "ui/window/database_window.h"
#include "ui/window/viewer_host.h"

#include "bench_home.h"

namespace {

using bench_ui::Silent;

// A picture of random pixels as PNG, base64.
std::string RandomPicture(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  QRandomGenerator random(side);
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) line[x] = random.generate() | 0xFF000000u;
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png.toBase64().toStdString();
}

// A flat OpenDocument text: pages of paragraphs with a picture between.
std::string FlatDocument() {
  std::string doc =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
      "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.2\" "
      "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
      "<office:body><office:text>\n";
  for (int picture = 0; picture < 3; ++picture) {
    for (int p = 0; p < 60; ++p) {
      doc += "<text:p>Paragraph " + std::to_string(p) +
             " of the garden diary: the seeds, the beds, the weather of the season and what "
             "grew where, written out at some length so that the page fills.</text:p>\n";
    }
    doc += "<text:p><draw:frame draw:name=\"picture" + std::to_string(picture) +
           "\" text:anchor-type=\"as-char\" svg:width=\"12cm\" svg:height=\"12cm\"><draw:image>"
           "<office:binary-data>" +
           RandomPicture(600) + "</office:binary-data></draw:image></draw:frame></text:p>\n";
  }
  return doc + "</office:text></office:body></office:document>\n";
}

struct Fixture {
  std::string home;
  std::string path;
  std::string docx;
  bool ready = false;

  Fixture() {
    home = bench_ui::PrepareHome("qv-document-show-bench");
    if (!core::office::LibreOfficeInstalled()) return;
    if (!core::office::ConvertDocumentBytes(FlatDocument(), ".fodt", "docx", &docx).ok()) return;
    path = home + "documents.qvnb";
    bench_ui::MakeItemsDatabase(path,
                                {{"Diary", ".docx", docx}, {"Small", ".rtf", "{\\rtf1 small}"}});
    ready = true;
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_LibreOfficeConvertsDocument(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ready) {
    state.SkipWithError("LibreOffice is not installed or could not make the document");
    return;
  }
  size_t pdf_bytes = 0;
  for (auto _ : state) {
    std::string pdf;
    if (!core::office::ConvertDocumentBytes(f.docx, ".docx", core::office::kPdfFormat, &pdf).ok()) {
      state.SkipWithError("the conversion failed");
      return;
    }
    pdf_bytes = pdf.size();
  }
  state.counters["docx_bytes"] = static_cast<double>(f.docx.size());
  state.counters["pdf_bytes"] = static_cast<double>(pdf_bytes);
}
BENCHMARK(BM_LibreOfficeConvertsDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SelectDocumentUntilPagesShown(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ready) {
    state.SkipWithError("LibreOffice is not installed or could not make the document");
    return;
  }
  ui::RegisterDocumentViewer();
  ui::DatabaseWindow window(nullptr, QString::fromStdString(f.path));
  window.resize(1200, 800);
  window.show();
  QApplication::processEvents();
  if (!window.openDatabase()) {
    state.SkipWithError("the database did not open");
    return;
  }
  ui::DatabaseWindow* form = &window;
  core::database::TreeNode* big = bench_ui::FindTitled(form, "Diary");
  core::database::TreeNode* small = bench_ui::FindTitled(form, "Small");
  int pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    form->selectNode(small);
    QApplication::processEvents();
    state.ResumeTiming();
    form->selectNode(big);
    auto* viewer = dynamic_cast<ui::DocumentViewer*>(form->viewers()->currentItemViewer());
    if (!viewer) {
      state.SkipWithError("no document viewer");
      break;
    }
    while (viewer->state() == ui::DocumentViewer::State::kConverting) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
    if (viewer->state() != ui::DocumentViewer::State::kShown) {
      state.SkipWithError("the pages were not shown");
      break;
    }
    // Shown: the first pages are rendered and painted.
    viewer->pdfView()->viewport()->grab();
    pages = viewer->pageCount();
  }
  state.counters["pages"] = pages;
  state.counters["docx_bytes"] = static_cast<double>(f.docx.size());
  window.closeDatabase();
}
BENCHMARK(BM_SelectDocumentUntilPagesShown)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
