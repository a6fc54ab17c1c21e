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
// The user-visible message that goes with a failure (kOperationFailure)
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
  ~Status() { delete rep_; }
  Status(const Status& other) : rep_(other.rep_ ? Copy(*other.rep_) : nullptr) {}
  Status& operator=(const Status& other);
  Status(Status&& other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }
  Status& operator=(Status&& other) noexcept;

  static Status Ok() { return Status(); }
  // what: "cannot write", "cannot read", ...; error: the errno, 0 when none.
  static Status IoError(std::string_view what, std::string_view path, int error = 0);
  static Status NotFound(std::string_view what, std::string_view path = {}, int error = 0);
  static Status Corruption(std::string_view what, std::string_view path = {});
  static Status Refused(std::string_view what, std::string_view path = {});
  static Status Cancelled();

  // An ok Status holds nothing: passing one on costs a pointer.
  bool ok() const { return rep_ == nullptr; }
  // So that `if (!store.WriteHeader())` reads as it did for a bool.
  explicit operator bool() const { return ok(); }

  Code code() const { return rep_ ? rep_->code : Code::kOk; }
  bool IsIoError() const { return code() == Code::kIoError; }
  bool IsNotFound() const { return code() == Code::kNotFound; }
  bool IsCorruption() const { return code() == Code::kCorruption; }
  bool IsRefused() const { return code() == Code::kRefused; }
  bool IsCancelled() const { return code() == Code::kCancelled; }

  // Empty (and 0) for an ok Status.
  const std::string& what() const;
  const std::string& path() const;
  int system_error() const { return rep_ ? rep_->error : 0; }

  // "ok", or "<what> <path>: <system message>" with the parts there are.
  std::string ToString() const;

  // Says at the call that a failure does not change what the caller does
  // (a cleanup, a best-effort write whose loss is harmless or reported
  // otherwise).
  void IgnoreError() const {}

  // Keeps the first failure: `status.Update(next)` when both matter.
  void Update(const Status& next) {
    if (ok() && !next.ok()) *this = next;
  }

 private:
  struct Rep {
    Code code;
    std::string what;
    std::string path;
    int error;
  };
  Status(Code code, std::string_view what, std::string_view path, int error);
  static Rep* Copy(const Rep& rep);

  // Null when ok. Failures are rare; keeping the ok case a null pointer
  // keeps every call that returns a Status small (the reader's program
  // image has a fixed size).
  Rep* rep_ = nullptr;
};

}  // namespace core

#endif  // QV_CORE_BASE_STATUS_H_
