// legacy_text.cc
//
// iconv decoding of legacy code pages.

#include "core/util/legacy_text.h"

#include <iconv.h>

#include <cerrno>

#include "core/util/utf8.h"

namespace core::util {

namespace {

// The UTF-8 encoding of U+FFFD, appended once for each input byte that cannot be decoded.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Owns one iconv descriptor.
class Converter {
 public:
  explicit Converter(const std::string& from) {
    cd_ = ::iconv_open("UTF-8", from.c_str());
    // When iconv does not know the requested name, the descriptor is reopened for the default code
    // page; only if that also fails does ok() report false.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) cd_ = ::iconv_open("UTF-8", kDefaultLegacyCodePage);
  }
  // Only a descriptor that opened is closed; (iconv_t)-1 is iconv_open's failure marker, not a
  // handle.
  ~Converter() {
    if (ok()) ::iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

std::string LegacyToUtf8(std::string_view bytes, const std::string& code_page) {
  Converter converter(code_page.empty() ? std::string(kDefaultLegacyCodePage) : code_page);
  // With no usable converter at all, the input bytes come back unchanged rather than empty.
  if (!converter.ok()) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char buffer[4096];
  while (in_left > 0) {
    char* dst = buffer;
    size_t dst_left = sizeof buffer;
    // iconv moves in and in_left past the input it consumed, and dst and dst_left past what it
    // wrote, so the output is appended before the error is examined.
    size_t rc = ::iconv(converter.get(), &in, &in_left, &dst, &dst_left);
    out.append(buffer, sizeof buffer - dst_left);
    if (rc != static_cast<size_t>(-1)) continue;
    // E2BIG only means the 4096-byte buffer filled; the next pass drains it and resumes where
    // iconv stopped.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a sequence cut off at the end): one byte becomes U+FFFD.
    out.append(kReplacement);
    // Skipping exactly one byte lets decoding resume at the next byte, and the following reset
    // clears any half-read state left by the bad sequence.
    ++in;
    --in_left;
    ::iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
  }
  // A last call with no input writes whatever bytes return the output to its initial shift state.
  char* dst = buffer;
  size_t dst_left = sizeof buffer;
  ::iconv(converter.get(), nullptr, nullptr, &dst, &dst_left);  // flush any shift state
  out.append(buffer, sizeof buffer - dst_left);
  return out;
}

std::string StoredTextToUtf8(std::string_view bytes, const std::string& code_page) {
  // Bytes that are already valid UTF-8 are never decoded, so legacy text that happens to be valid
  // UTF-8, such as plain ASCII, stays as it is.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return LegacyToUtf8(bytes, code_page);
}

}  // namespace core::util
