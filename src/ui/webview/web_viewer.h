// web_viewer.h
//
// The bare browser view of the database window: web archives (".mht"),
// GIF and PNG pictures and Flash movies. The item's content is written to
// its working file in the private temporary folder (deleted when the
// window closes) and the browser shows that file under the stored page
// rules (web_page_policy.h). These kinds are self-contained, so the page
// may reach no local file but its own.
//
// Flash cannot play here: a movie shows its frame size and a notice, and
// the item keeps the movie as it is.
//
// The same view shows the web attachments of an item in a window of its
// own (showFile, registered as the database windows' attachment web
// viewer).

#ifndef QV_UI_WEBVIEW_WEB_VIEWER_H_
#define QV_UI_WEBVIEW_WEB_VIEWER_H_

#include <QString>
#include <QWidget>

#include "ui/window/item_viewer.h"

class QWebEngineView;

namespace ui {

class WebViewer final : public QWidget, public ItemViewer {
  Q_OBJECT

 public:
  // window may be null (a file shown outside any database).
  WebViewer(DatabaseWindow* window, QWidget* parent);

  QWidget* widget() override { return this; }
  void loadItem(const core::storage::ItemRecord& record,
                core::database::TreeNode* node) override;

  QWebEngineView* view() const { return m_view; }
  // The file shown; empty while none is.
  const QString& shownFile() const { return m_file; }

 public:
  // Shows the file at path in a window of its own, titled with its name
  // (a web attachment).
  void showFile(const QString& path);

 private:
  // Shows path (which exists) by its extension.
  void showPath(const QString& path);
  // Shows one line of text of the program's own in the view.
  void showNotice(const QString& text);

  DatabaseWindow* m_window;
  QWebEngineView* m_view;
  QString m_file;
};

// Registers the web viewer and the link view with the database window.
void RegisterWebViewers();

}  // namespace ui

#endif  // QV_UI_WEBVIEW_WEB_VIEWER_H_
