// file_texts.h
//
// A file's size and dates as the lists and information windows show them.
//
// Thread safety: stateless.

#ifndef QV_CORE_UTIL_FILE_TEXTS_H_
#define QV_CORE_UTIL_FILE_TEXTS_H_

#include <cstdint>
#include <string>

namespace core::util {

// Size with a unit: from 107,374,182 bytes in GB, from 104,857 in MB, from
// 102 in KB (each one tenth of its unit, so no value shows below 0.1), below
// that the bytes and "B". Values in a unit are rounded half up to two
// decimals and written in the shortest form, the unit right after:
// 1536 -> "1.5KB", 500 -> "0.49KB", 102 -> "0.1KB", 99 -> "99B".
std::string FileSizeText(int64_t size);

// Which of a file's times FileDateText shows. Stored by callers as 0, 1, 2.
enum class FileTime { kCreation = 0, kLastWrite = 1, kLastAccess = 2 };

// "%d-%d-%d %d:%d:%d" (year, month, day, hour, minute, second) in UTC,
// without leading zeros; empty when the file's times cannot be read. A file
// system that keeps no creation time gives the last write time for it.
std::string FileDateText(const std::string& path, FileTime which);

}  // namespace core::util

#endif  // QV_CORE_UTIL_FILE_TEXTS_H_
