// status.cc

#include "core/base/status.h"

#include <cstring>

namespace core {

// Only the factory functions below call this, so a Rep is allocated only for a failure; an ok
// Status keeps rep_ null.
Status::Status(Code code, std::string_view what, std::string_view path, int error)
    : rep_(new Rep{code, std::string(what), std::string(path), error}) {}

Status::Rep* Status::Copy(const Rep& rep) { return new Rep(rep); }

Status& Status::operator=(const Status& other) {
  if (this != &other) {
    // The copy is made before the old Rep is deleted: if allocation throws, this object still
    // holds its previous state.
    Rep* copy = other.rep_ ? Copy(*other.rep_) : nullptr;
    delete rep_;
    rep_ = copy;
  }
  return *this;
}

Status& Status::operator=(Status&& other) noexcept {
  // Takes other's Rep without copying; other is left null, which makes it an ok Status.
  if (this != &other) {
    delete rep_;
    rep_ = other.rep_;
    other.rep_ = nullptr;
  }
  return *this;
}

Status Status::IoError(std::string_view what, std::string_view path, int error) {
  return Status(Code::kIoError, what, path, error);
}

Status Status::NotFound(std::string_view what, std::string_view path, int error) {
  return Status(Code::kNotFound, what, path, error);
}

Status Status::Corruption(std::string_view what, std::string_view path) {
  return Status(Code::kCorruption, what, path, 0);
}

Status Status::Refused(std::string_view what, std::string_view path) {
  return Status(Code::kRefused, what, path, 0);
}

Status Status::Cancelled() { return Status(Code::kCancelled, "cancelled", {}, 0); }

const std::string& Status::what() const {
  // A function-local empty string gives an ok Status something to return by reference.
  static const std::string kNone;
  return rep_ ? rep_->what : kNone;
}

const std::string& Status::path() const {
  static const std::string kNone;
  return rep_ ? rep_->path : kNone;
}

// Separators are added only between parts that are present. For example, what "cannot write", path
// "/a.qvnb" and an errno give "cannot write /a.qvnb: " followed by that errno's system message. A
// path alone gives just the path.
std::string Status::ToString() const {
  if (ok()) return "ok";
  std::string text = rep_->what;
  if (!rep_->path.empty()) {
    if (!text.empty()) text += ' ';
    text += rep_->path;
  }
  if (rep_->error != 0) {
    if (!text.empty()) text += ": ";
    text += std::strerror(rep_->error);
  }
  return text;
}

}  // namespace core
