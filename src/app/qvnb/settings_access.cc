// settings_access.cc
//
// The settings qvnb shares with the desktop program.

#include "app/qvnb/settings_access.h"

#include "core/platform/folders.h"
#include "core/platform/registry.h"
#include "core/platform/xdg_folders.h"
#include "core/storage/password.h"
#include "core/util/guid.h"
#include "core/util/legacy_text.h"

namespace qvnb {

namespace {
constexpr char kNormalKey[] = "Software\\Quillvane\\Normal";
}  // namespace

std::string DefaultIndexDir() {
  core::platform::Registry registry;
  std::string data = registry.ReadString(kNormalKey, "MyDataPath");
  if (data.empty()) data = core::platform::DocumentsFolder() + "/Quillvane/";
  if (data.back() != '/') data += '/';
  const std::string dir = data + "database/index/";
  core::platform::MakeFolders(dir);
  return dir;
}

uint32_t PasswordKey() {
  core::platform::Registry registry;
  auto key = registry.FindInteger(kNormalKey, "PasswordKey");
  return key ? static_cast<uint32_t>(*key) : core::storage::kDefaultPasswordKey;
}

std::string NewDatabaseId() { return core::util::GuidText(); }

std::string DisplayText(std::string_view stored) { return core::util::StoredTextToUtf8(stored); }

}  // namespace qvnb
