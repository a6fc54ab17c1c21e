// guid.h
//
// New GUIDs in their standard text form, as Database IDs are written:
// 36 characters, upper-case hexadecimal, without braces
// ("6F9619FF-8B86-D011-B42D-00C04FC964FF").
//
// Thread safety: safe from any thread.

#ifndef QV_CORE_UTIL_GUID_H_
#define QV_CORE_UTIL_GUID_H_

#include <string>

namespace core::util {

// A newly created random GUID.
std::string GuidText();

}  // namespace core::util

#endif  // QV_CORE_UTIL_GUID_H_
