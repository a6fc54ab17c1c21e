// payload.h
//
// The plain payload formats that travel inside encoded blocks:
//
//   text       : the string's bytes, no length prefix, no terminator
//   int32 list : 32-bit little-endian integers back to back; count = size / 4
//   string list: each line followed by CR LF (the last one too)
//   tree text  : one line per node in depth-first order: depth in TAB
//                characters, the title, CR LF
//
// Thread safety: stateless.

#ifndef QV_CORE_STORAGE_PAYLOAD_H_
#define QV_CORE_STORAGE_PAYLOAD_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core::storage {

std::string Int32ListToBytes(const std::vector<int32_t>& values);
// Trailing bytes that do not make a whole int32 are ignored.
std::vector<int32_t> BytesToInt32List(std::string_view bytes);

std::string StringListToBytes(const std::vector<std::string>& lines);
// Splits on CR LF, LF or CR; a final line without a break still counts.
std::vector<std::string> BytesToStringList(std::string_view bytes);

struct TreeLine {
  int depth = 0;
  std::string title;
};
std::string TreeLinesToText(const std::vector<TreeLine>& lines);
// "\tA\r\n" gives {1, "A"}. Empty lines are kept as depth 0, empty title
// only when they are not the trailing empty string after the last break.
std::vector<TreeLine> TextToTreeLines(std::string_view text);

}  // namespace core::storage

#endif  // QV_CORE_STORAGE_PAYLOAD_H_
