// settings_access.h
//
// The settings qvnb shares with the desktop program: the index folder of the
// user data folder, the password key, and how stored text is shown.

#ifndef QV_APP_QVNB_SETTINGS_ACCESS_H_
#define QV_APP_QVNB_SETTINGS_ACCESS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace qvnb {

// The index folder the desktop program uses (created when missing).
std::string DefaultIndexDir();
// The password transform key ("PasswordKey").
uint32_t PasswordKey();
// A fresh Database ID: a GUID as 36 characters without braces.
std::string NewDatabaseId();
// Stored bytes as UTF-8 for the terminal (legacy code page when not UTF-8).
std::string DisplayText(std::string_view stored);

}  // namespace qvnb

#endif  // QV_APP_QVNB_SETTINGS_ACCESS_H_
