// web_settings.cc
//
// Accessors of the two web page settings.

#include "core/util/web_settings.h"

#include "core/util/settings.h"
#include "core/util/settings_keys.h"

namespace core::util {

// Only exactly 1 means on: a missing value (default 0) or any other stored number leaves scripts
// off.
bool WebJavaScript() { return ReadSettingInteger(kNormalKey, kWebJavaScriptValue, 0) == 1; }
bool SetWebJavaScript(bool on) {
  return WriteSettingInteger(kNormalKey, kWebJavaScriptValue, on ? 1 : 0);
}

// A missing value reads as 1, so on; any stored number other than 1 reads as off.
bool WebRemoteContent() {
  return ReadSettingInteger(kNormalKey, kWebRemoteContentValue, 1) == 1;
}
bool SetWebRemoteContent(bool on) {
  return WriteSettingInteger(kNormalKey, kWebRemoteContentValue, on ? 1 : 0);
}

}  // namespace core::util
