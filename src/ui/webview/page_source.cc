// page_source.cc
//
// The engine hands the source over asynchronously (QWebEnginePage::toHtml);
// the window guards against closing before it arrives.

#include "ui/webview/page_source.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "ui/window/database_window.h"
#include "ui/window/item_viewer.h"
#include "ui/window/viewer_host.h"

namespace ui {

// Returns root itself when it is a browser view, otherwise the first descendant view found by a
// recursive findChild.
QWebEngineView* FindBrowserView(QWidget* root) {
  if (root == nullptr) return nullptr;
  if (auto* view = qobject_cast<QWebEngineView*>(root)) return view;
  return root->findChild<QWebEngineView*>();
}

// Returns false when there is no window, no viewer host, no current viewer, or no browser view
// inside that viewer's widget.
bool ShowPageSourceOf(DatabaseWindow* window) {
  if (window == nullptr || window->viewers() == nullptr) return false;
  ItemViewer* viewer = window->viewers()->currentItemViewer();
  QWebEngineView* view = viewer ? FindBrowserView(viewer->widget()) : nullptr;
  if (view == nullptr) return false;
  ShowPageSource(view, window);
  return true;
}

// The window opens at once with no text. Qt::Window makes it a separate top-level window even
// though it has a parent, and it uses the page title, or the URL when there is none.
QWidget* ShowPageSource(QWebEngineView* view, QWidget* parent) {
  auto* text = new QPlainTextEdit(parent);
  text->setObjectName(QStringLiteral("PageSourceWindow"));
  text->setWindowFlag(Qt::Window, true);
  text->setAttribute(Qt::WA_DeleteOnClose);
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const QString title = view->title().isEmpty() ? view->url().toString() : view->title();
  text->setWindowTitle(QStringLiteral("Source - %1").arg(title));
  text->resize(800, 600);
  text->show();
  // If the window is closed before the source arrives, WA_DeleteOnClose deletes it and the
  // QPointer becomes null, so the callback then does nothing.
  QPointer<QPlainTextEdit> guard(text);
  view->page()->toHtml([guard](const QString& html) {
    if (guard) guard->setPlainText(html);
  });
  return text;
}

}  // namespace ui
