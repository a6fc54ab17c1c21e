// page_source.h
//
// "View web page source": the HTML of the page a browser view shows, in a
// read-only text window.

#ifndef QV_UI_WEBVIEW_PAGE_SOURCE_H_
#define QV_UI_WEBVIEW_PAGE_SOURCE_H_

class QWidget;
class QWebEngineView;

namespace ui {

class DatabaseWindow;

// The browser view inside root (root itself or a child); null when none.
QWebEngineView* FindBrowserView(QWidget* root);

// Opens the source window for the page shown in window's item viewer (the
// bare web viewer, the HTML editor). False, and nothing opens, when the
// item shown has no browser view.
bool ShowPageSourceOf(DatabaseWindow* window);

// Opens the source window of view's page; it fills in when the engine
// hands the source over and deletes itself when closed.
QWidget* ShowPageSource(QWebEngineView* view, QWidget* parent);

}  // namespace ui

#endif  // QV_UI_WEBVIEW_PAGE_SOURCE_H_
