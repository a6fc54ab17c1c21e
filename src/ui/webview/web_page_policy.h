// web_page_policy.h
//
// The rules every page shown from a database follows. A stored page is
// trusted no more than a browser trusts a file from disk:
// - its scripts run only when the user turned them on in the options
//   (core::util::WebJavaScript, default off);
// - it loads pictures, styles and frames from the network only as the
//   options say (core::util::WebRemoteContent, default on);
// - of the local files it may reach only those inside its working folder
//   (after ".." and links are resolved); every other "file:" request,
//   including navigating the view to another local file, is refused;
// - plugins, links to unknown schemes (which would start other programs),
//   script-opened windows and clipboard access stay off.

#ifndef QV_UI_WEBVIEW_WEB_PAGE_POLICY_H_
#define QV_UI_WEBVIEW_WEB_PAGE_POLICY_H_

#include <QString>

class QWebEnginePage;

namespace ui {

// Applies the rules to page, whose content lives in workingFolder. Call it
// before the page loads; calling it again replaces the folder and rereads
// the options.
void ApplyStoredPagePolicy(QWebEnginePage* page, const QString& workingFolder);

}  // namespace ui

#endif  // QV_UI_WEBVIEW_WEB_PAGE_POLICY_H_
