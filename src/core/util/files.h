// files.h
//
// Whole files and streams as byte strings.
//
// Thread safety: stateless.

#ifndef QV_CORE_UTIL_FILES_H_
#define QV_CORE_UTIL_FILES_H_

#include <iosfwd>
#include <string>
#include <string_view>

namespace core::util {

// The whole file; empty when it cannot be read (ReadFileToString tells an
// empty file from a failure).
std::string FileToString(const std::string& path);
bool ReadFileToString(const std::string& path, std::string* bytes);

// Writes text to path, replacing the file atomically (temporary file, fsync,
// rename). A relative path is taken relative to the program's folder. An
// empty text writes nothing and returns true. False when the file could not
// be written (the old file is then unchanged).
bool StringToFile(std::string_view text, const std::string& path);

// Writes text at position 0 of the stream and leaves the position at 0.
void StringToStream(std::string_view text, std::iostream& stream);

// The whole stream from position 0; the position is left at 0.
std::string StreamToString(std::istream& stream);

}  // namespace core::util

#endif  // QV_CORE_UTIL_FILES_H_
