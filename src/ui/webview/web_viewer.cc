// web_viewer.cc
//
// Loading: the content goes to the working file named by TempFileNameFor
// and joins the window's temporary files; ".mht", ".gif" and ".png" files
// are opened by the engine itself (it reads web archives and pictures),
// a Flash movie becomes a short page of the program's own.

#include "ui/webview/web_viewer.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "core/base/messages.h"
#include "core/storage/store.h"
#include "core/util/files.h"
#include "core/window/swf_header.h"
#include "core/window/viewing_protocol.h"
#include "ui/webview/link_viewer.h"
#include "ui/webview/web_page_policy.h"
#include "ui/window/database_window.h"
#include "ui/window/viewer_host.h"

namespace ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr char kFileNotFound[] = "File not found.";

}  // namespace

WebViewer::WebViewer(DatabaseWindow* window, QWidget* parent)
    : QWidget(parent), m_window(window) {
  setObjectName(QStringLiteral("WebViewer"));
  m_view = new QWebEngineView(this);
  m_view->setObjectName(QStringLiteral("WebViewerBrowser"));
  // A page of its own, so the rules set on it apply to this view only.
  m_view->setPage(new QWebEnginePage(m_view));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_view);
  ApplyStoredPagePolicy(m_view->page(), QString());
  m_view->setUrl(QUrl(QStringLiteral("about:blank")));
}

void WebViewer::loadItem(const core::storage::ItemRecord& record,
                         core::database::TreeNode* node) {
  m_file.clear();
  if (m_window == nullptr) return;
  core::storage::Store& store = m_window->session().store();
  const std::string title = node ? node->title : std::string();
  setWindowTitle(Q(title));
  std::string content;
  if (record.is_link()) {
    // A shortcut item holds the path of a file outside the database; it is
    // shown where it is.
    std::string path;
    store.ReadContent(record, &path, true);
    if (path.empty() || !QFileInfo(Q(path)).isFile()) return showNotice(QLatin1String(kFileNotFound));
    return showPath(Q(path));
  }
  if (record.content_size() > 0 && !store.ReadContent(record, &content, true)) {
    showNotice(QLatin1String(core::kReadingDataError));
    m_window->prompter().Error(core::kReadingDataError);
    return;
  }
  const std::string path =
      core::window::TempFileNameFor(m_window->fileTitle().toStdString(), title, record.extension());
  if (path.empty() || !core::util::StringToFile(content, path)) {
    showNotice(QLatin1String(core::kReadingDataError));
    m_window->prompter().Error(core::kReadingDataError);
    return;
  }
  if (auto* viewing = m_window->viewers() ? m_window->viewers()->viewing() : nullptr) {
    viewing->AddTempFile(path);
  }
  showPath(Q(path));
}

void WebViewer::showFile(const QString& path) {
  setWindowFlag(Qt::Window, true);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QFileInfo(path).fileName());
  resize(800, 600);
  if (QFileInfo(path).isFile()) {
    showPath(path);
  } else {
    showNotice(QLatin1String(kFileNotFound));
  }
  QWidget::show();
  raise();
}

void WebViewer::showPath(const QString& path) {
  m_file = path;
  // Only the file itself is reachable: the kinds shown here hold everything
  // they show (a web archive its parts, a picture itself).
  ApplyStoredPagePolicy(m_view->page(), QFileInfo(path).absoluteFilePath());
  if (path.toLower().endsWith(QLatin1String(".swf"))) {
    // Only the header is needed, however long the movie.
    QFile movie(path);
    const QByteArray head = movie.open(QIODevice::ReadOnly) ? movie.read(64 * 1024) : QByteArray();
    const auto size =
        core::window::ReadSwfFrameSize(std::string_view(head.constData(), head.size()));
    const QString frame = size ? QStringLiteral("%1 × %2 pixels").arg(size->width).arg(size->height)
                               : QStringLiteral("frame size unknown");
    return showNotice(QStringLiteral("Flash movie \"%1\" (%2). Flash movies cannot be played "
                                     "here; the item keeps the movie unchanged.")
                          .arg(QFileInfo(path).fileName(), frame));
  }
  m_view->load(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void WebViewer::showNotice(const QString& text) {
  const QString html = QStringLiteral(
                           "<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                           "<body><p id=\"notice\">%1</p></body></html>")
                           .arg(text.toHtmlEscaped());
  m_view->setHtml(html, QUrl(QStringLiteral("about:blank")));
}

void RegisterWebViewers() {
  RegisterItemViewer(core::window::ItemView::kWebViewer,
                     [](DatabaseWindow* window, QWidget* parent) -> ItemViewer* {
                       return new WebViewer(window, parent);
                     });
  RegisterItemViewer(core::window::ItemView::kLink,
                     [](DatabaseWindow* window, QWidget* parent) -> ItemViewer* {
                       return new LinkViewer(window, parent);
                     });
  // A web attachment: a viewer window owned by the database window, so it
  // closes with it.
  RegisterAttachmentWebViewer([](DatabaseWindow* window, const QString& path) {
    (new WebViewer(window, window))->showFile(path);
  });
}

}  // namespace ui
