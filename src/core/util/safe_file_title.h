// safe_file_title.h
//
// Item titles made safe to use as one file or folder name.
//
// The title is trimmed (bytes up to 0x20 at both ends); inside, control
// characters (0x01-0x1F, 0x7F) become blanks, NUL bytes are dropped, and
// every " | * : < > ? \ / is removed; the result is trimmed again. A result
// that is exactly "." or ".." would name the folder itself or its parent,
// so its dots become "_" ("." -> "_", ".." -> "__"). The result therefore
// never contains "/" and never leaves the folder it is written into. It may
// be empty (a title made only of removed characters); callers decide what
// an empty name means.
//
// Examples: "a:b/c?" -> "abc"; "a\tb" -> "a b"; "../x" -> "..x"; ".." -> "__".
//
// Thread safety: stateless.

#ifndef QV_CORE_UTIL_SAFE_FILE_TITLE_H_
#define QV_CORE_UTIL_SAFE_FILE_TITLE_H_

#include <string>
#include <string_view>

namespace core::util {

std::string SafeFileTitle(std::string_view title);

}  // namespace core::util

#endif  // QV_CORE_UTIL_SAFE_FILE_TITLE_H_
