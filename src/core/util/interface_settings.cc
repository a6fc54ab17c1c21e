// interface_settings.cc
//
// Accessors of the key "Software\Quillvane\InterFace".

#include "core/util/interface_settings.h"

#include "core/util/settings.h"

namespace core::util {

namespace {

// True only for a stored 1: a stored 2 or -1 reads as false. The fallback is passed as 1 or 0.
bool Flag(const char* name, bool fallback) {
  return ReadSettingInteger(kInterfaceKey, name, fallback ? 1 : 0) == 1;
}
bool SetFlag(const char* name, bool on) { return WriteSettingInteger(kInterfaceKey, name, on ? 1 : 0); }

// The fallback Color goes to ReadSettingInteger as an integer default, and the result goes through
// ColorFromStored.
Color ColorValue(const char* name, Color fallback) {
  return ColorFromStored(ReadSettingInteger(kInterfaceKey, name, fallback));
}
bool SetColorValue(const char* name, Color color) {
  return WriteSettingInteger(kInterfaceKey, name, color);
}

int64_t Integer(const char* name, int64_t fallback) {
  return ReadSettingInteger(kInterfaceKey, name, fallback);
}
bool SetInteger(const char* name, int64_t value) {
  return WriteSettingInteger(kInterfaceKey, name, value);
}

// A font name the user chose; empty when none was chosen. Earlier versions
// wrote the Windows fonts "Verdana" and "MS Sans Serif" as first-start
// defaults; those read as not chosen, so the desktop's default font serves.
std::string ChosenFontName(const char* name, std::string_view earlier_default) {
  std::string font = ReadSettingString(kInterfaceKey, name, "");
  // Only an exact match with earlier_default is treated as not chosen. "verdana" in another case
  // is kept.
  return font == earlier_default ? std::string() : font;
}

}  // namespace

// The four flags here default to on.
bool AutoDetect() { return Flag("AutoDetect", true); }
bool SetAutoDetect(bool on) { return SetFlag("AutoDetect", on); }
bool WordSelect() { return Flag("WordSelect", true); }
bool SetWordSelect(bool on) { return SetFlag("WordSelect", on); }
bool WordWrap() { return Flag("WordWrap", true); }
bool SetWordWrap(bool on) { return SetFlag("WordWrap", on); }
bool AskSaveItem() { return Flag("AskSaveItem", true); }
bool SetAskSaveItem(bool on) { return SetFlag("AskSaveItem", on); }

// Background defaults to kWhite and text to kBlack. The same pair serves the tv colors below.
Color EdColor() { return ColorValue("edColor", kWhite); }
bool SetEdColor(Color color) { return SetColorValue("edColor", color); }
Color EdFontColor() { return ColorValue("edFontColor", kBlack); }
bool SetEdFontColor(Color color) { return SetColorValue("edFontColor", color); }
// A stored "Verdana" reads as empty, but SetEdFontName still writes whatever name it is given.
std::string EdFontName() { return ChosenFontName("edFontName", "Verdana"); }
bool SetEdFontName(std::string_view name) {
  return WriteSettingString(kInterfaceKey, "edFontName", name);
}
// Defaults to 9 when nothing else is read.
int64_t EdFontSize() { return Integer("edFontSize", 9); }
bool SetEdFontSize(int64_t points) { return SetInteger("edFontSize", points); }

Color TvColor() { return ColorValue("tvColor", kWhite); }
bool SetTvColor(Color color) { return SetColorValue("tvColor", color); }
Color TvFontColor() { return ColorValue("tvFontColor", kBlack); }
bool SetTvFontColor(Color color) { return SetColorValue("tvFontColor", color); }
// Here "MS Sans Serif" is the name that reads as not chosen.
std::string TvFontName() { return ChosenFontName("tvFontName", "MS Sans Serif"); }
bool SetTvFontName(std::string_view name) {
  return WriteSettingString(kInterfaceKey, "tvFontName", name);
}

bool FloatForm() { return Flag("FloatForm", true); }
bool SetFloatForm(bool on) { return SetFlag("FloatForm", on); }
// The float position defaults to 920, 140.
int64_t FloatLeft() { return Integer("FloatLeft", 920); }
bool SetFloatLeft(int64_t x) { return SetInteger("FloatLeft", x); }
int64_t FloatTop() { return Integer("FloatTop", 140); }
bool SetFloatTop(int64_t y) { return SetInteger("FloatTop", y); }

// An integer, not a flag: it is read through Integer, so values other than 0 and 1 keep their
// value.
int64_t AutoLeft() { return Integer("AutoLeft", 1); }
bool SetAutoLeft(int64_t value) { return SetInteger("AutoLeft", value); }

// Stored under the value name "Image", default 3.
int64_t ImageSeconds() { return Integer("Image", 3); }
bool SetImageSeconds(int64_t seconds) { return SetInteger("Image", seconds); }

}  // namespace core::util
