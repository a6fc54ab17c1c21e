// payload.cc
//
// Conversions between in-memory lists and block payloads.

#include "core/storage/payload.h"

#include "core/storage/coding.h"

namespace core::storage {

// Each value is stored as four little-endian bytes, so {1, -1} gives 01 00 00 00 FF FF FF FF.
std::string Int32ListToBytes(const std::vector<int32_t>& values) {
  std::string out;
  out.resize(values.size() * 4);
  for (size_t i = 0; i < values.size(); ++i) {
    EncodeFixed32(out.data() + 4 * i, static_cast<uint32_t>(values[i]));
  }
  return out;
}

std::vector<int32_t> BytesToInt32List(std::string_view bytes) {
  // Integer division drops 1 to 3 trailing bytes: 10 bytes give two values.
  std::vector<int32_t> out(bytes.size() / 4);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<int32_t>(DecodeFixed32(bytes.data() + 4 * i));
  }
  return out;
}

std::string StringListToBytes(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    // Every line gets CR LF, the last one too, so {"a", "b"} gives "a\r\nb\r\n".
    out += "\r\n";
  }
  return out;
}

std::vector<std::string> BytesToStringList(std::string_view bytes) {
  std::vector<std::string> out;
  size_t start = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      out.emplace_back(bytes.substr(start, i - start));
      // A CR followed by an LF is consumed as one break, while a lone CR or LF ends a line on its
      // own. For example, "a\r\r\nb" gives "a", "" and "b".
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // After a trailing break, start equals the size, so no empty last line is added: "a\r\n" gives
  // just {"a"}.
  if (start < bytes.size()) out.emplace_back(bytes.substr(start));
  return out;
}

std::string TreeLinesToText(const std::vector<TreeLine>& lines) {
  std::string out;
  for (const TreeLine& line : lines) {
    out.append(static_cast<size_t>(line.depth), '\t');
    out += line.title;
    out += "\r\n";
  }
  return out;
}

std::vector<TreeLine> TextToTreeLines(std::string_view text) {
  std::vector<TreeLine> out;
  for (std::string& line : BytesToStringList(text)) {
    size_t depth = 0;
    while (depth < line.size() && line[depth] == '\t') ++depth;
    out.push_back(TreeLine{static_cast<int>(depth), line.substr(depth)});
  }
  return out;
}

}  // namespace core::storage
