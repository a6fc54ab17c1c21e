// registry_format.cc
//
// Parser and writer of the registry file text (grammar in the header).

#include "core/platform/registry_format.h"

#include <charconv>
#include <optional>

namespace core::platform {

namespace {

// Upper-case digits for %XX escapes; binary values use kHexLower instead, and HexDigit reads
// either case back.
constexpr char kHex[] = "0123456789ABCDEF";
constexpr char kHexLower[] = "0123456789abcdef";

// Folds only ASCII A-Z by adding 32 ('A' 0x41 becomes 'a' 0x61); bytes from 0x80 up, such as UTF-8
// letters, are compared exactly.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// in_quotes is false only for key paths, which are not written between quotes, so a '"' in a path
// stays raw; '%' is always escaped so Unescape can treat every '%' as the start of an escape.
bool NeedsEscape(unsigned char c, bool in_quotes) {
  return c < 0x20 || c == 0x7F || c == '%' || (in_quotes && c == '"');
}

void AppendEscaped(std::string_view text, bool in_quotes, std::string* out) {
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (NeedsEscape(c, in_quotes)) {
      out->push_back('%');
      // Example: byte 0x0A has high nibble 0 and low nibble 10, so it is written as "%0A".
      out->push_back(kHex[c >> 4]);
      out->push_back(kHex[c & 15]);
    } else {
      out->push_back(ch);
    }
  }
}

// Undoes AppendEscaped; nullopt for a malformed escape or a raw control byte.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      // The escape needs two more bytes: for "%4" (size 2), i + 2 = 2 reaches the size and the
      // text is refused, while "%41" gives 'A'.
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = HexDigit(text[i + 1]);
      int lo = HexDigit(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c < 0x20 || c == 0x7F) {
      return std::nullopt;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// Reads a quoted, escaped token at the start of *rest and consumes it.
std::optional<std::string> TakeQuoted(std::string_view* rest) {
  if (rest->empty() || rest->front() != '"') return std::nullopt;
  // The first '"' after the opening one closes the token; this works because AppendEscaped writes
  // every '"' inside quotes as %22.
  size_t close = rest->find('"', 1);
  if (close == std::string_view::npos) return std::nullopt;
  std::optional<std::string> text = Unescape(rest->substr(1, close - 1));
  // The token is consumed even when Unescape fails; the caller then rejects the whole line.
  rest->remove_prefix(close + 1);
  return text;
}

bool ParseValueLine(std::string_view line, RegistryValue* value) {
  std::optional<std::string> name = TakeQuoted(&line);
  // The '=' must follow the closing quote directly; no spaces are accepted around it.
  if (!name || line.empty() || line.front() != '=') return false;
  line.remove_prefix(1);
  value->name = std::move(*name);
  constexpr std::string_view kString = "string:";
  constexpr std::string_view kInteger = "integer:";
  constexpr std::string_view kBinary = "binary:";
  if (line.substr(0, kString.size()) == kString) {
    line.remove_prefix(kString.size());
    std::optional<std::string> text = TakeQuoted(&line);
    // Anything after the closing quote, even a space, makes the line damaged.
    if (!text || !line.empty()) return false;
    value->type = ValueType::kString;
    value->bytes = std::move(*text);
    return true;
  }
  if (line.substr(0, kInteger.size()) == kInteger) {
    line.remove_prefix(kInteger.size());
    if (line.empty()) return false;
    int64_t n = 0;
    // from_chars accepts a leading '-' but not '+' or spaces, reports an error for a number
    // outside int64_t, and the end check refuses trailing text such as "integer:12x".
    auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), n);
    if (ec != std::errc() || end != line.data() + line.size()) return false;
    value->type = ValueType::kInteger;
    value->number = n;
    return true;
  }
  if (line.substr(0, kBinary.size()) == kBinary) {
    line.remove_prefix(kBinary.size());
    // An odd count of hex digits cannot form whole bytes; "binary:" with nothing after it is an
    // empty binary value.
    if (line.size() % 2 != 0) return false;
    std::string bytes;
    bytes.reserve(line.size() / 2);
    for (size_t i = 0; i < line.size(); i += 2) {
      int hi = HexDigit(line[i]);
      int lo = HexDigit(line[i + 1]);
      if (hi < 0 || lo < 0) return false;
      bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    value->type = ValueType::kBinary;
    value->bytes = std::move(bytes);
    return true;
  }
  // An unknown type word makes the line damaged; value->name was already set, but the caller
  // discards value.
  return false;
}

}  // namespace

bool SameRegistryName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

std::string NormalizeKeyPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

RegistryValue* RegistryKey::FindValue(std::string_view name) {
  for (RegistryValue& v : values) {
    if (SameRegistryName(v.name, name)) return &v;
  }
  return nullptr;
}

const RegistryValue* RegistryKey::FindValue(std::string_view name) const {
  // The non-const FindValue changes nothing, so casting away const only reuses its search.
  return const_cast<RegistryKey*>(this)->FindValue(name);
}

void RegistryKey::SetValue(RegistryValue value) {
  // Replacing in place keeps the value's position, so values stay in the order their names were
  // first set.
  if (RegistryValue* old = FindValue(value.name)) {
    // Keep the spelling the value was created with.
    value.name = old->name;
    *old = std::move(value);
  } else {
    values.push_back(std::move(value));
  }
}

bool RegistryKey::RemoveValue(std::string_view name) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (SameRegistryName(it->name, name)) {
      // Stops at the first match; in an image built through SetValue, names are unique under
      // SameRegistryName.
      values.erase(it);
      return true;
    }
  }
  return false;
}

RegistryKey* RegistryImage::FindKey(std::string_view path) {
  for (RegistryKey& k : keys) {
    if (SameRegistryName(k.path, path)) return &k;
  }
  return nullptr;
}

const RegistryKey* RegistryImage::FindKey(std::string_view path) const {
  return const_cast<RegistryImage*>(this)->FindKey(path);
}

RegistryKey& RegistryImage::FindOrAddKey(std::string_view path) {
  if (RegistryKey* k = FindKey(path)) return *k;
  // push_back may move the keys, so a RegistryKey pointer or reference taken earlier may be
  // invalid after a new key is added.
  keys.push_back(RegistryKey{std::string(path), {}});
  return keys.back();
}

RegistryImage ParseRegistry(std::string_view text, int* damaged_lines) {
  RegistryImage image;
  int damaged = 0;
  // current points into image.keys and is reset by every key line, because FindOrAddKey may move
  // the vector's elements.
  RegistryKey* current = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    // A CR before the LF is dropped so CRLF line endings read like LF ones.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      std::optional<std::string> path;
      // A key line needs both brackets; an unclosed bracket or a bad escape leaves path empty, and
      // the line counts as damaged.
      if (line.size() >= 2 && line.back() == ']') path = Unescape(line.substr(1, line.size() - 2));
      std::string key = path ? NormalizeKeyPath(*path) : std::string();
      // A path made only of backslashes normalizes to empty and is damaged too.
      if (key.empty()) {
        ++damaged;
        current = nullptr;  // values until the next good key line are lost
        continue;
      }
      // A later section with the same path (in any letter case) merges into the first key, and its
      // values replace same-named ones there.
      current = &image.FindOrAddKey(key);
      continue;
    }
    RegistryValue value;
    // Value lines before the first good key line, or after a damaged key line, are counted as
    // damaged.
    if (current == nullptr || !ParseValueLine(line, &value)) {
      ++damaged;
      continue;
    }
    current->SetValue(std::move(value));
  }
  if (damaged_lines != nullptr) *damaged_lines = damaged;
  return image;
}

std::string SerializeRegistry(const RegistryImage& image) {
  // The header lines start with ';' so ParseRegistry skips them as comments.
  std::string out =
      "; Quillvane per-user settings. One [key] line per registry key, then its values:\n"
      ";   \"name\"=string:\"text\" | \"name\"=integer:123 | \"name\"=binary:0a1b\n"
      "; Control bytes, % and \" are written as %XX.\n";
  for (const RegistryKey& key : image.keys) {
    out.push_back('\n');
    out.push_back('[');
    // A ']' inside a path is written raw and still parses, because the parser takes only the last
    // character as the closing bracket.
    AppendEscaped(key.path, false, &out);
    out += "]\n";
    for (const RegistryValue& v : key.values) {
      out.push_back('"');
      AppendEscaped(v.name, true, &out);
      out += "\"=";
      switch (v.type) {
        case ValueType::kString:
          out += "string:\"";
          AppendEscaped(v.bytes, true, &out);
          out += "\"";
          break;
        case ValueType::kInteger:
          // to_string writes the signed decimal that from_chars reads back, e.g. -1 as
          // "integer:-1".
          out += "integer:" + std::to_string(v.number);
          break;
        case ValueType::kBinary:
          out += "binary:";
          for (char ch : v.bytes) {
            unsigned char c = static_cast<unsigned char>(ch);
            // Example: the bytes 0x00 0xFF are written as "00ff".
            out.push_back(kHexLower[c >> 4]);
            out.push_back(kHexLower[c & 15]);
          }
          break;
      }
      out.push_back('\n');
    }
  }
  return out;
}

}  // namespace core::platform
