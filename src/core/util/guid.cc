// guid.cc
//
// libuuid random GUIDs.

#include "core/util/guid.h"

#include <uuid/uuid.h>

namespace core::util {

std::string GuidText() {
  uuid_t id;
  ::uuid_generate_random(id);
  char text[37];
  ::uuid_unparse_upper(id, text);
  return std::string(text, 36);
}

}  // namespace core::util
