// interface_settings.h
//
// The look of editors and trees and the floating window (key
// "Software\Quillvane\InterFace"): one accessor per value, read from the
// registry file at every use and written at once; a missing value reads as
// its default. Setters return false when the registry file cannot be written.
//
// Colours are stored colours (colors.h): 0x00BBGGRR, or 0xFF000000 plus a
// system colour index.
//
// Thread safety: safe from any thread and process.

#ifndef QV_CORE_UTIL_INTERFACE_SETTINGS_H_
#define QV_CORE_UTIL_INTERFACE_SETTINGS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "core/util/colors.h"

namespace core::util {

// "AutoDetect": URL detection in rich text editors. Default on.
bool AutoDetect();
bool SetAutoDetect(bool on);

// "WordSelect": automatic whole-word selection. Default on.
bool WordSelect();
bool SetWordSelect(bool on);

// "WordWrap": word wrap in rich text editors. Default on.
bool WordWrap();
bool SetWordWrap(bool on);

// "AskSaveItem": leaving an item whose text was edited asks "Save changes
// to ...". Default on; off (the question's "Don't ask again") stores the
// changes without asking.
bool AskSaveItem();
bool SetAskSaveItem(bool on);

// "edColor": rich text editor background. Default white.
Color EdColor();
bool SetEdColor(Color color);

// "edFontColor": default text colour. Default black.
Color EdFontColor();
bool SetEdFontColor(Color color);

// "edFontName": default font; empty when the user chose none (missing,
// empty, or the earlier Windows default "Verdana"): the editor then uses the
// desktop's default font.
std::string EdFontName();
bool SetEdFontName(std::string_view name);

// "edFontSize": default font size in points. Default 9.
int64_t EdFontSize();
bool SetEdFontSize(int64_t points);

// "tvColor", "tvFontColor", "tvFontName": item, related-item and bookmark
// trees. Defaults white, black and no font name (missing, empty, or the
// earlier Windows default "MS Sans Serif"): the desktop's default font.
Color TvColor();
bool SetTvColor(Color color);
Color TvFontColor();
bool SetTvFontColor(Color color);
std::string TvFontName();
bool SetTvFontName(std::string_view name);

// "FloatForm": show the floating window at start. Default on.
bool FloatForm();
bool SetFloatForm(bool on);

// "FloatLeft", "FloatTop": floating window position in screen pixels.
// Defaults 920 and 140.
int64_t FloatLeft();
bool SetFloatLeft(int64_t x);
int64_t FloatTop();
bool SetFloatTop(int64_t y);

// "AutoLeft" as stored: 0 = a database window shows its outline pane once
// its database is open; any other value leaves the pane as it is. Default 1.
int64_t AutoLeft();
bool SetAutoLeft(int64_t value);

// "Image": the picture viewer's initial slide-show interval in seconds.
// Default 3.
int64_t ImageSeconds();
bool SetImageSeconds(int64_t seconds);

}  // namespace core::util

#endif  // QV_CORE_UTIL_INTERFACE_SETTINGS_H_
