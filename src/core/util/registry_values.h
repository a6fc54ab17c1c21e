// registry_values.h
//
// The registry helpers every setting goes through, with the argument order
// the callers use. Each call opens the per-user registry file afresh
// (platform/registry.h): nothing is cached.
//
// All keys live in the per-user registry; there is no machine-wide or
// per-class part here (file types are handled by shell_helpers.h).
//
// Thread safety: as platform::Registry (safe across threads and processes).

#ifndef QV_CORE_UTIL_REGISTRY_VALUES_H_
#define QV_CORE_UTIL_REGISTRY_VALUES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace core::util {

// The string value; empty when the key or value is missing.
std::string RegReadString(std::string_view name, std::string_view key);

// The integer value; -1 when the key is missing, and also when the value is
// missing or not an integer.
int64_t RegReadInteger(std::string_view name, std::string_view key);

// True when the key exists and has the value.
bool RegValueExists(std::string_view name, std::string_view key);

// Write the value, creating the key when missing. False when the registry
// file cannot be written.
bool RegWriteString(std::string_view name, std::string_view value, std::string_view key);
bool RegWriteInteger(std::string_view name, std::string_view key, int64_t value);

}  // namespace core::util

#endif  // QV_CORE_UTIL_REGISTRY_VALUES_H_
