// web_settings.h
//
// How stored web pages are shown (key "Software\Quillvane\Normal"). A page
// kept in a database is trusted no more than a browser trusts a file from
// disk: its scripts stay off unless the user turns them on, and whether it
// may load pictures and styles from the network is the user's choice.

#ifndef QV_CORE_UTIL_WEB_SETTINGS_H_
#define QV_CORE_UTIL_WEB_SETTINGS_H_

namespace core::util {

// kWebJavaScriptValue: run the scripts of stored pages. Default off.
bool WebJavaScript();
bool SetWebJavaScript(bool on);

// kWebRemoteContentValue: stored pages may load content from the network.
// Default on, as browsers do.
bool WebRemoteContent();
bool SetWebRemoteContent(bool on);

}  // namespace core::util

#endif  // QV_CORE_UTIL_WEB_SETTINGS_H_
