// map_window.cc
//
// The map service is an ordinary web site: the window uses a browser page
// of its own with the engine's defaults (scripts on), unlike stored pages.

#include "ui/webview/map_window.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>

namespace ui {

namespace {

constexpr char kMapSearch[] = "https://www.openstreetmap.org/search?query=";

QPointer<QWidget>& OpenMapWindow() {
  static QPointer<QWidget> window;
  return window;
}

}  // namespace

QUrl MapSearchUrl(const QString& address) {
  return QUrl(QString::fromLatin1(kMapSearch) +
                  QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed())),
              QUrl::StrictMode);
}

QWidget* ShowMapWindow(const QString& address) {
  if (address.trimmed().isEmpty()) return nullptr;
  QPointer<QWidget>& window = OpenMapWindow();
  if (!window) {
    window = new QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    window->setObjectName(QStringLiteral("MapWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Map"));
    auto* view = new QWebEngineView(window);
    view->setObjectName(QStringLiteral("MapBrowser"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window->resize(800, 600);
  }
  auto* view = window->findChild<QWebEngineView*>();
  window->setWindowTitle(QStringLiteral("Map - %1").arg(address.trimmed()));
  view->load(MapSearchUrl(address));
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

}  // namespace ui
