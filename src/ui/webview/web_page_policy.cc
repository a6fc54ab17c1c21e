// web_page_policy.cc
//
// The settings part of the rules goes into the page's QWebEngineSettings;
// the file and network part is a request interceptor owned by the page,
// which sees every request of the page (navigations, frames, pictures,
// scripts, fetches) before it is made.

#include "ui/webview/web_page_policy.h"

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

#include "core/platform/contained_path.h"
#include "core/util/web_settings.h"

namespace ui {

namespace {

bool IsRemoteScheme(const QString& scheme) {
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
         scheme == QLatin1String("ftp") || scheme == QLatin1String("ws") ||
         scheme == QLatin1String("wss");
}

class StoredPageInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  StoredPageInterceptor(QString folder, bool remote, QObject* parent)
      : QWebEngineUrlRequestInterceptor(parent), m_folder(std::move(folder)), m_remote(remote) {}

  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file")) {
      // A file URL with a host names another machine's share: never local
      // to the item.
      const bool inside =
          !m_folder.isEmpty() && url.host().isEmpty() &&
          core::platform::IsInsideFolder(url.toLocalFile().toStdString(), m_folder.toStdString());
      if (!inside) info.block(true);
      return;
    }
    if (IsRemoteScheme(scheme) && !m_remote) info.block(true);
  }

 private:
  QString m_folder;
  bool m_remote;
};

}  // namespace

void ApplyStoredPagePolicy(QWebEnginePage* page, const QString& workingFolder) {
  if (page == nullptr) return;
  const bool scripts = core::util::WebJavaScript();
  const bool remote = core::util::WebRemoteContent();
  QWebEngineSettings* settings = page->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, scripts);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  settings->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, remote);
  // The interceptor decides which files; the engine must not refuse the
  // page's own pictures and styles before it is asked.
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
  settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);

  // One interceptor per page; a second call replaces the first.
  static const char kProperty[] = "qvStoredPageInterceptor";
  auto* old = page->property(kProperty).value<QObject*>();
  auto* interceptor = new StoredPageInterceptor(workingFolder, remote, page);
  page->setUrlRequestInterceptor(interceptor);
  page->setProperty(kProperty, QVariant::fromValue<QObject*>(interceptor));
  delete old;
}

}  // namespace ui
