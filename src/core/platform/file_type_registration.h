// file_type_registration.h
//
// Associates a file extension with a program the freedesktop way, under the
// user's own folders:
//   <data home>/mime/packages/quillvane-<ext>.xml   the MIME type, only when
//                                                  the extension has none yet
//   <data home>/applications/quillvane-<ext>.desktop  how to start the program
//   <config home>/mimeapps.list                    the program becomes the
//                                                  default only when the type
//                                                  has no default yet
// then runs update-mime-database and update-desktop-database on those
// folders when they are installed. Files whose content is already right are
// not rewritten.
//
// Thread safety: not for concurrent registrations of the same extension.

#ifndef QV_CORE_PLATFORM_FILE_TYPE_REGISTRATION_H_
#define QV_CORE_PLATFORM_FILE_TYPE_REGISTRATION_H_

#include <string>

#include "core/platform/mime_database.h"

namespace core::platform {

// True for ".x" extensions of 2 to 10 characters made of letters, digits,
// "_", "-" and "+".
bool IsRegistrableExtension(const std::string& extension);

// The MIME type a registration creates for an extension without one:
// "application/x-" + the lower-cased extension without its dot.
std::string OwnMimeType(const std::string& extension);

// Registers extension for program (an absolute path) in env's folders.
// With run_tools, the desktop's caches are refreshed afterwards.
bool RegisterFileTypeIn(const XdgEnvironment& env, const std::string& extension,
                        const std::string& description, const std::string& program,
                        bool run_tools);

}  // namespace core::platform

#endif  // QV_CORE_PLATFORM_FILE_TYPE_REGISTRATION_H_
