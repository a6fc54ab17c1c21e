// map_window.h
//
// The map window: a small browser window, kept above the others, showing
// an address searched on OpenStreetMap. One is open at a time; asking
// again shows the new address in it.

#ifndef QV_UI_WEBVIEW_MAP_WINDOW_H_
#define QV_UI_WEBVIEW_MAP_WINDOW_H_

#include <QString>
#include <QUrl>

class QWidget;

namespace ui {

// The search page address for address (percent-encoded).
QUrl MapSearchUrl(const QString& address);

// Shows address in the map window, opening it when none is open (nothing
// for an empty address). Returns the window.
QWidget* ShowMapWindow(const QString& address);

}  // namespace ui

#endif  // QV_UI_WEBVIEW_MAP_WINDOW_H_
