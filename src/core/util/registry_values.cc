// registry_values.cc
//
// Wrappers over a freshly opened platform::Registry.

#include "core/util/registry_values.h"

#include "core/platform/registry.h"

namespace core::util {

// Callers pass name before key; platform::Registry takes key first, so the order is swapped here.
std::string RegReadString(std::string_view name, std::string_view key) {
  return platform::Registry().ReadString(key, name);
}

int64_t RegReadInteger(std::string_view name, std::string_view key) {
  return platform::Registry().ReadInteger(key, name);
}

bool RegValueExists(std::string_view name, std::string_view key) {
  return platform::Registry().ValueExists(key, name);
}

// A new Registry object is made for each call, so nothing is kept between calls.
bool RegWriteString(std::string_view name, std::string_view value, std::string_view key) {
  return platform::Registry().WriteString(key, name, value);
}

// Here the value comes last, after the key, unlike RegWriteString.
bool RegWriteInteger(std::string_view name, std::string_view key, int64_t value) {
  return platform::Registry().WriteInteger(key, name, value);
}

}  // namespace core::util
