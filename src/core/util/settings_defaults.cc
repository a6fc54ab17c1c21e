// settings_defaults.cc
//
// The first-start defaults, written in one registry update.

#include "core/util/settings_defaults.h"

#include "core/platform/registry.h"
#include "core/util/colors.h"
#include "core/util/data_folders.h"
#include "core/util/legacy_text.h"
#include "core/util/paths.h"
#include "core/util/recent_files.h"
#include "core/util/settings_keys.h"

namespace core::util {

namespace {

using platform::RegistryImage;
using platform::RegistryKey;
using platform::RegistryValue;
using platform::ValueType;

// Builds a string value under name from text and hands it to SetValue, so the stored value is
// always of string type.
void PutString(RegistryKey* key, const char* name, const std::string& text) {
  RegistryValue v;
  v.name = name;
  v.type = ValueType::kString;
  v.bytes = text;
  key->SetValue(std::move(v));
}

// The integer counterpart of PutString, storing the number in the value's number field rather than
// in its bytes.
void PutInteger(RegistryKey* key, const char* name, int64_t number) {
  RegistryValue v;
  v.name = name;
  v.type = ValueType::kInteger;
  v.number = number;
  key->SetValue(std::move(v));
}

// Writes text only when the value is missing, is not a string, or is an empty string, so a folder
// that start-up stored earlier survives.
void PutStringIfEmpty(RegistryKey* key, const char* name, const std::string& text) {
  const RegistryValue* v = key->FindValue(name);
  if (v == nullptr || v->type != ValueType::kString || v->bytes.empty()) PutString(key, name, text);
}

}  // namespace

// All keys are written inside a single Update callback, and the callback's result is what the
// caller receives, so false means the registry file could not be written.
bool WriteFirstStartDefaults() {
  // Everything that needs the environment is worked out before the lock.
  const std::string app_folder = AppFolder();
  const std::string my_data = DefaultMyDataPath();
  const std::string app_data = DefaultAppDataPath();
  return platform::Registry().Update([&](RegistryImage* image) {
    // FindOrAddKey creates the Normal key when it is missing, and the pointer is taken from the
    // returned reference.
    RegistryKey* normal = &image->FindOrAddKey(kNormalKey);
    PutString(normal, "AllowExt", kDefaultAllowExt);
    PutString(normal, "AppPath", app_folder);
    PutInteger(normal, "AutoBackup", 0);
    PutInteger(normal, "AutoLoadLast", 1);
    PutInteger(normal, "AutoSaveTime", kDefaultAutoSaveMinutes);
    PutString(normal, "BackupPath", "");
    PutString(normal, "InitialPath", "");
    PutString(normal, "LastFile", "");
    PutStringIfEmpty(normal, "MyDataPath", my_data);
    PutStringIfEmpty(normal, "AppDataPath", app_data);
    // A value of any type counts as present here, unlike PutStringIfEmpty, so an existing key is
    // kept even when it is not an integer.
    if (normal->FindValue("PasswordKey") == nullptr) {
      PutInteger(normal, "PasswordKey", kDefaultPasswordKey);
    }
    if (normal->FindValue("LegacyCodePage") == nullptr) {
      PutString(normal, "LegacyCodePage", kDefaultLegacyCodePage);
    }

    // The interface key is filled with unconditional puts, so every look setting returns to its
    // default on each first start.
    RegistryKey* face = &image->FindOrAddKey(kInterfaceKey);
    PutInteger(face, "AutoDetect", 1);
    PutInteger(face, "WordSelect", 1);
    PutInteger(face, "WordWrap", 1);
    PutInteger(face, "edColor", kWhite);
    PutInteger(face, "edFontColor", kBlack);
    // Empty font names: the desktop's default font until the user chooses one.
    PutString(face, "edFontName", "");
    PutInteger(face, "edFontSize", 9);
    PutInteger(face, "tvColor", kWhite);
    PutInteger(face, "tvFontColor", kBlack);
    PutString(face, "tvFontName", "");
    PutInteger(face, "FloatForm", 1);
    PutInteger(face, "FloatLeft", 920);
    PutInteger(face, "FloatTop", 140);
    PutInteger(face, "AutoLeft", 1);
    PutInteger(face, "Image", 3);

    RegistryKey* recent = &image->FindOrAddKey(kRecentFileKey);
    // The value names are the decimal strings "0" up to kRecentFileCount minus one; the pointer
    // from c_str is valid for the whole call because the temporary string lasts until the end of
    // the full expression.
    for (int i = 0; i < kRecentFileCount; ++i) PutString(recent, std::to_string(i).c_str(), "");
    return true;
  });
}

}  // namespace core::util
