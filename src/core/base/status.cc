// status.cc

#include "core/base/status.h"

#include <cstring>

namespace core {

std::string Status::ToString() const {
  if (ok()) return "ok";
  std::string text = what_;
  if (!path_.empty()) {
    if (!text.empty()) text += ' ';
    text += path_;
  }
  if (error_ != 0) {
    if (!text.empty()) text += ": ";
    text += std::strerror(error_);
  }
  return text;
}

}  // namespace core
