// status.h
//
// The result of a file or store operation: ok, or a code with a message,
// the path it concerns and the system error (errno) that caused it. Every
// write, copy and save of the core returns one, so a failure always carries
// its cause up to the window or the command line that reports it:
//
//   Status s = store.WriteHeader();
//   if (!s.ok()) return s;
//
// ToString() reads "cannot write /home/u/a.qvnb: No space left on device".
// The user-visible message that goes with a failure ("Operation failure")
// is the caller's; see core/base/messages.h.
//
// Thread safety: a Status is a value; distinct objects may be used
// concurrently.

#ifndef QV_CORE_BASE_STATUS_H_
#define QV_CORE_BASE_STATUS_H_

#include <string>
#include <string_view>

namespace core {

class [[nodiscard]] Status {
 public:
  enum class Code {
    kOk = 0,
    // The file or record is not where it should be.
    kNotFound,
    // The bytes read do not make what they should (a damaged file).
    kCorruption,
    // The operation is not allowed: read-only, a limit of the format.
    kRefused,
    // Reading or writing the file failed (disk full, I/O error, ...).
    kIoError,
    // The user cancelled.
    kCancelled,
  };

  // Ok.
  Status() = default;

  static Status Ok() { return Status(); }
  // what: "cannot write", "cannot read", ...; error: the errno, 0 when none.
  static Status IoError(std::string_view what, std::string_view path, int error = 0) {
    return Status(Code::kIoError, what, path, error);
  }
  static Status NotFound(std::string_view what, std::string_view path = {}, int error = 0) {
    return Status(Code::kNotFound, what, path, error);
  }
  static Status Corruption(std::string_view what, std::string_view path = {}) {
    return Status(Code::kCorruption, what, path, 0);
  }
  static Status Refused(std::string_view what, std::string_view path = {}) {
    return Status(Code::kRefused, what, path, 0);
  }
  static Status Cancelled() { return Status(Code::kCancelled, "cancelled", {}, 0); }

  bool ok() const { return code_ == Code::kOk; }
  // So that `if (!store.WriteHeader())` reads as it did for a bool.
  explicit operator bool() const { return ok(); }

  Code code() const { return code_; }
  bool IsIoError() const { return code_ == Code::kIoError; }
  bool IsNotFound() const { return code_ == Code::kNotFound; }
  bool IsCorruption() const { return code_ == Code::kCorruption; }
  bool IsRefused() const { return code_ == Code::kRefused; }
  bool IsCancelled() const { return code_ == Code::kCancelled; }

  const std::string& what() const { return what_; }
  const std::string& path() const { return path_; }
  int system_error() const { return error_; }

  // "ok", or "<what> <path>: <system message>" with the parts there are.
  std::string ToString() const;

  // Keeps the first failure: `status.Update(next)` when both matter.
  void Update(const Status& next) {
    if (ok() && !next.ok()) *this = next;
  }

 private:
  Status(Code code, std::string_view what, std::string_view path, int error)
      : code_(code), what_(what), path_(path), error_(error) {}

  Code code_ = Code::kOk;
  std::string what_;
  std::string path_;
  int error_ = 0;
};

}  // namespace core

#endif  // QV_CORE_BASE_STATUS_H_
