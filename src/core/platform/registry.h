// registry.h
//
// The per-user registry: keys named by path ("Software\Quillvane\Normal")
// holding typed values (string, integer, binary), kept in one text file
// (format in registry_format.h).
//
// File: the path given to the constructor; otherwise $QV_REGISTRY_FILE when
// set; otherwise $XDG_CONFIG_HOME/quillvane/registry (~/.config by default).
//
// There is no cache. Every read opens and parses the file, so a value
// written by anyone (this process, the other program, another instance) is
// seen at the next read. Every write takes an exclusive flock on
// "<file>.lock", reads the current file, changes it and replaces it
// atomically (temporary file, fsync, rename): two processes writing at once
// never lose each other's values, and no reader ever sees a torn file.
//
// Conventions the callers rely on:
//   ReadString   a missing key or value, or a value of another type, reads "".
//   ReadInteger  -1 when the key is missing; also -1 when the value is missing
//                or not an integer (FindInteger tells these apart).
//   Write*       creates the key when missing. False when the file cannot be
//                written; the old file is then unchanged.
// A file that cannot be read (missing, damaged, unreadable) reads as empty;
// lines that cannot be parsed are skipped. Before a write replaces a file
// that had damaged lines, the old file is kept as "<file>.damaged".
//
// Thread safety: a Registry holds only its path; concurrent use from any
// number of threads and processes is safe.

#ifndef QV_CORE_PLATFORM_REGISTRY_H_
#define QV_CORE_PLATFORM_REGISTRY_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/registry_format.h"

namespace core::platform {

class Registry {
 public:
  // The file named by $QV_REGISTRY_FILE, else the default file.
  Registry();
  explicit Registry(std::string path);

  // $XDG_CONFIG_HOME/quillvane/registry (ignores $QV_REGISTRY_FILE).
  static std::string DefaultPath();

  const std::string& path() const { return path_; }

  std::string ReadString(std::string_view key, std::string_view name) const;
  // The string, or nullopt when the key or value is missing or not a string.
  std::optional<std::string> FindString(std::string_view key, std::string_view name) const;

  int64_t ReadInteger(std::string_view key, std::string_view name) const;
  // The integer, or nullopt when the key or value is missing or not an integer.
  std::optional<int64_t> FindInteger(std::string_view key, std::string_view name) const;

  // The bytes, or nullopt when the key or value is missing or not binary.
  std::optional<std::string> ReadBinary(std::string_view key, std::string_view name) const;

  // The type of a value, nullopt when it does not exist.
  std::optional<ValueType> TypeOf(std::string_view key, std::string_view name) const;

  bool WriteString(std::string_view key, std::string_view name, std::string_view value);
  bool WriteInteger(std::string_view key, std::string_view name, int64_t value);
  bool WriteBinary(std::string_view key, std::string_view name, std::string_view bytes);

  // True when the key exists and has the value (of any type).
  bool ValueExists(std::string_view key, std::string_view name) const;
  // True when the key exists (created explicitly, by a write, or as the
  // parent of an existing key).
  bool KeyExists(std::string_view key) const;
  // Creates the key (and so its parents) when missing.
  bool CreateKey(std::string_view key);
  // Removes the value; true when it is gone afterwards.
  bool DeleteValue(std::string_view key, std::string_view name);
  // Removes the key with all its values and subkeys; true when it is gone afterwards.
  bool DeleteKey(std::string_view key);

  // The key's value names in the order they were created.
  std::vector<std::string> ValueNames(std::string_view key) const;
  // The names (last path part) of the key's direct subkeys, each once.
  std::vector<std::string> SubKeyNames(std::string_view key) const;

  // The whole registry as it is in the file now.
  RegistryImage Load() const;

  // Several changes in one write: runs change on the current image under the
  // write lock and saves the result when change returns true (false from
  // change means "nothing changed"). False when the file could not be locked
  // or written.
  bool Update(const std::function<bool(RegistryImage*)>& change);

 private:

  std::string path_;
};

}  // namespace core::platform

#endif  // QV_CORE_PLATFORM_REGISTRY_H_
