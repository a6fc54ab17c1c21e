// picture_show_bench.cc
//
// Selecting a 20-megapixel JPEG picture item (5,472 x 3,648) in a database
// window until the picture viewer shows it, against Qt decoding the same
// JPEG whole. The window reads the record and the content block, probes
// the picture's size and decodes it on a worker thread at about the size
// it is shown at.
//
// Runs without a screen (QT_QPA_PLATFORM=offscreen) in a private home.

#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include "core/database/database_session.h"
#include "core/util/settings.h"
#include "ui/picture/picture_viewer.h"
#include "ui/shell/main_window.h"
#include "ui/shell/startup.h"
#include "ui/window/database_window.h"

#include "bench_home.h"

namespace {

using bench_ui::Silent;

// A photograph-like 20-megapixel JPEG: gradients and shapes, so the
// encoder has real detail to keep.
QByteArray LargeJpeg() {
  QImage image(5472, 3648, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, image.width(), image.height());
  gradient.setColorAt(0, QColor(30, 80, 160));
  gradient.setColorAt(1, QColor(220, 180, 60));
  painter.fillRect(image.rect(), gradient);
  for (int i = 0; i < 400; ++i) {
    painter.setBrush(QColor((i * 37) % 256, (i * 91) % 256, (i * 53) % 256));
    painter.drawEllipse((i * 131) % image.width(), (i * 71) % image.height(), 60 + i % 200,
                        40 + i % 150);
  }
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return bytes;
}

struct Fixture {
  std::string path;
  QByteArray jpeg;

  Fixture() {
    const std::string home = bench_ui::PrepareHome("qv-picture-show-bench");
    jpeg = LargeJpeg();
    path = home + "photos.qvnb";
    bench_ui::MakeItemsDatabase(
        path, {{"Photo", ".jpg", jpeg.toStdString()}, {"Text", ".rtf", "{\\rtf1 text}"}});
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_QtDecodesWholeJpeg(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    QImage image = QImage::fromData(f.jpeg, "JPEG");
    benchmark::DoNotOptimize(image.bits());
  }
  state.counters["megabytes"] = f.jpeg.size() / 1e6;
}
BENCHMARK(BM_QtDecodesWholeJpeg)->Unit(benchmark::kMillisecond);

void BM_SelectPictureUntilShown(benchmark::State& state) {
  Fixture& f = Shared();
  core::util::SetLastFile("");
  ui::MainWindow main(ui::StartupState{}, QString());
  ui::DatabaseWindow* form = bench_ui::ShowDatabase(main, f.path);
  if (!form) {
    state.SkipWithError("the database did not open");
    return;
  }
  core::database::TreeNode* photo = bench_ui::FindTitled(form, "Photo");
  core::database::TreeNode* text = bench_ui::FindTitled(form, "Text");
  int shownWidth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    form->selectNode(text);
    QApplication::processEvents();
    state.ResumeTiming();
    form->selectNode(photo);
    // Shown: the decoded picture is laid out and painted.
    ui::PictureViewer* viewer = ui::PictureViewerOf(form);
    while (viewer && (viewer->isDecoding() || viewer->image().isNull()) &&
           viewer->notice().isEmpty()) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    if (!viewer || viewer->image().isNull()) {
      state.SkipWithError("the picture was not shown");
      break;
    }
    viewer->grab();
    shownWidth = viewer->pictureRect().width();
  }
  state.counters["shown_width"] = shownWidth;
  main.closeAll();
}
BENCHMARK(BM_SelectPictureUntilShown)->Unit(benchmark::kMillisecond);

}  // namespace
