// registry_format.h
//
// The text form of the per-user registry file and its in-memory image.
//
// The file is line based; every line ends with LF (a CR before it is
// ignored). Blank lines and lines starting with ";" are comments.
//
//   [Software\Quillvane\Normal]          a key (section), named by its path
//   "AllowExt"=string:".txt.rtf"         a string value
//   "AutoBackup"=integer:0               an integer value (signed 64-bit decimal)
//   "Key"=binary:00ff3a                  a binary value (lower-case hex pairs)
//
// Key paths, value names and string values are escaped so every line stays
// one readable line: the bytes 0x00-0x1F and 0x7F, "%" and (inside quotes)
// '"' are written as "%" plus two upper-case hex digits. Bytes from 0x80 up
// are written as they are (UTF-8 text stays readable).
//
// Keys and value names compare without regard to ASCII letter case, as the
// registry they stand in for does; the spelling first written is kept.
// A key path has no leading or trailing "\"; "A\B" is a subkey of "A".
//
// A line that cannot be read is skipped (and counted), values before any
// key line are skipped, and a later duplicate of a value replaces the earlier
// one: a damaged file yields what can still be read, never a crash.

#ifndef QV_CORE_PLATFORM_REGISTRY_FORMAT_H_
#define QV_CORE_PLATFORM_REGISTRY_FORMAT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core::platform {

// Stored in the file by name ("string", "integer", "binary"): never rename.
enum class ValueType { kString, kInteger, kBinary };

struct RegistryValue {
  std::string name;
  ValueType type = ValueType::kString;
  std::string bytes;   // kString and kBinary
  int64_t number = 0;  // kInteger
};

struct RegistryKey {
  std::string path;
  std::vector<RegistryValue> values;

  RegistryValue* FindValue(std::string_view name);
  const RegistryValue* FindValue(std::string_view name) const;
  // Replaces the value of that name or appends a new one.
  void SetValue(RegistryValue value);
  // True when a value was removed.
  bool RemoveValue(std::string_view name);
};

struct RegistryImage {
  std::vector<RegistryKey> keys;

  RegistryKey* FindKey(std::string_view path);
  const RegistryKey* FindKey(std::string_view path) const;
  RegistryKey& FindOrAddKey(std::string_view path);
};

// Case-insensitive (ASCII) equality of key paths and value names.
bool SameRegistryName(std::string_view a, std::string_view b);

// Strips leading and trailing "\" and folds runs of "\" into one.
std::string NormalizeKeyPath(std::string_view path);

// Reads the file text. *damaged_lines (when given) receives the number of
// lines that could not be read.
RegistryImage ParseRegistry(std::string_view text, int* damaged_lines = nullptr);

// The file text of an image; ParseRegistry(SerializeRegistry(x)) equals x.
std::string SerializeRegistry(const RegistryImage& image);

}  // namespace core::platform

#endif  // QV_CORE_PLATFORM_REGISTRY_FORMAT_H_
