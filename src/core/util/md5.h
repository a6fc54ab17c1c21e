// md5.h
//
// MD5 digests (RFC 1321) as 32 lower-case hexadecimal digits. The database
// window keeps the digest of each file it hands to an outside program and
// compares it later to notice changes.
//
// Thread safety: stateless.

#ifndef QV_CORE_UTIL_MD5_H_
#define QV_CORE_UTIL_MD5_H_

#include <string>
#include <string_view>

namespace core::util {

// The digest of bytes.
std::string Md5Hex(std::string_view bytes);

// The digest of a file's content, read in pieces; empty when the file cannot
// be read.
std::string FileMd5(const std::string& path);

}  // namespace core::util

#endif  // QV_CORE_UTIL_MD5_H_
