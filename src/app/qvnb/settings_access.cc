// settings_access.cc
//
// The settings qvnb shares with the desktop program, read from the same
// registry file at every use.

#include "app/qvnb/settings_access.h"

#include "core/util/data_folders.h"
#include "core/util/guid.h"
#include "core/util/settings.h"

namespace qvnb {

std::string DefaultIndexDir() { return core::util::IndexFolder(); }

uint32_t PasswordKey() { return core::util::PasswordKey(); }

std::string NewDatabaseId() { return core::util::GuidText(); }

std::string DisplayText(std::string_view stored) { return core::util::DisplayText(stored); }

}  // namespace qvnb
