// md5.cc
//
// MD5 through OpenSSL's libcrypto.

#include "core/util/md5.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>

namespace core::util {

namespace {

// Deleter for unique_ptr, so the digest context is freed on every return path, including the early
// failures.
struct CtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_MD_CTX, CtxFree>;

Ctx NewMd5() {
  Ctx ctx(EVP_MD_CTX_new());
  // A context that cannot be set up for MD5 is dropped, so callers see a null Ctx and return "".
  if (ctx && EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) ctx.reset();
  return ctx;
}

std::string Finish(EVP_MD_CTX* ctx) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx, digest, &length) != 1) return "";
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // Each digest byte becomes two hex digits, high nibble first: 0xA5 gives "a5", so MD5's 16
    // bytes give 32 characters.
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 15]);
  }
  return out;
}

}  // namespace

std::string Md5Hex(std::string_view bytes) {
  Ctx ctx = NewMd5();
  if (!ctx || EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1) return "";
  return Finish(ctx.get());
}

std::string FileMd5(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  Ctx ctx = NewMd5();
  if (!ctx) return "";
  char buffer[65536];
  // The last read stops short and sets failbit, but its gcount() bytes are still hashed before the
  // loop ends.
  while (in) {
    in.read(buffer, sizeof buffer);
    std::streamsize n = in.gcount();
    if (n > 0 && EVP_DigestUpdate(ctx.get(), buffer, static_cast<size_t>(n)) != 1) return "";
  }
  // bad() separates a real read error from the normal end of file, which sets only eofbit and
  // failbit.
  if (in.bad()) return "";
  return Finish(ctx.get());
}

}  // namespace core::util
