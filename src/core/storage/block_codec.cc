// block_codec.cc
//
// The block encoding over zlib. Each thread keeps one deflate and one inflate
// stream and resets them per block: setting a stream up per call (as
// compress2/uncompress do) costs more than the compression of a small block.
// Decoding runs every stream to its end, so its Adler-32 check decides along
// with the length, and grows the payload as the output arrives instead of
// trusting the length prefix with an allocation.

#include "core/storage/block_codec.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include "core/storage/coding.h"

namespace core::storage {

namespace {

int ZlibLevel(Level level) {
  switch (level) {
    case Level::kNone: return 0;
    case Level::kFastest: return 1;
    case Level::kBest: return 9;
    case Level::kDefault: break;
  }
  return Z_DEFAULT_COMPRESSION;
}

class Deflater {
 public:
  Deflater() = default;
  ~Deflater() {
    if (ready_) deflateEnd(&z_);
  }
  // Appends the zlib stream of input to *out. Inputs of 4 GiB and more do not
  // fit a database block and are refused.
  bool Compress(std::string_view input, int level, std::string* out) {
    if (input.size() >= UINT32_MAX) return false;
    if (!ready_ || level != level_) {
      if (ready_) deflateEnd(&z_);
      z_ = z_stream{};
      ready_ = deflateInit(&z_, level) == Z_OK;
      level_ = level;
      if (!ready_) return false;
    } else {
      deflateReset(&z_);
    }
    const size_t start = out->size();
    const uLong bound = deflateBound(&z_, static_cast<uLong>(input.size()));
    if (bound >= UINT32_MAX) return false;
    out->resize(start + bound);
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    z_.avail_in = static_cast<uInt>(input.size());
    z_.next_out = reinterpret_cast<Bytef*>(out->data() + start);
    z_.avail_out = static_cast<uInt>(bound);
    // deflateBound guarantees one Z_FINISH call completes the stream.
    if (deflate(&z_, Z_FINISH) != Z_STREAM_END) {
      out->resize(start);
      return false;
    }
    out->resize(start + z_.total_out);
    return true;
  }

 private:
  z_stream z_{};
  bool ready_ = false;
  int level_ = 0;
};

class Inflater {
 public:
  Inflater() { ready_ = inflateInit(&z_) == Z_OK; }
  ~Inflater() {
    if (ready_) inflateEnd(&z_);
  }
  // Inflates data into *out, which must end up exactly length bytes long.
  // True only when the stream ends (its Adler-32 checked) having produced
  // exactly length bytes: a stream that is damaged, ends early or would
  // produce more fails. *out grows as output arrives, never far beyond what
  // the stream has produced, so a length the data cannot back is never
  // allocated.
  bool Inflate(std::string_view data, uint64_t length, std::string* out) {
    if (!ready_ || data.size() > UINT32_MAX) return false;
    inflateReset(&z_);
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z_.avail_in = static_cast<uInt>(data.size());
    out->resize(static_cast<size_t>(InitialSize(length, data.size())));
    z_.next_out = reinterpret_cast<Bytef*>(out->data());
    z_.avail_out = static_cast<uInt>(out->size());
    char beyond;  // catches output past the declared length
    for (;;) {
      if (z_.avail_out == 0) {
        const uint64_t produced = z_.total_out;
        if (produced > length) return false;
        if (produced == length) {
          z_.next_out = reinterpret_cast<Bytef*>(&beyond);
          z_.avail_out = 1;
        } else {
          const uint64_t grown = std::min<uint64_t>(length, 2 * produced);
          out->resize(static_cast<size_t>(grown));
          z_.next_out = reinterpret_cast<Bytef*>(out->data() + produced);
          z_.avail_out = static_cast<uInt>(grown - produced);
        }
      }
      const int rc = inflate(&z_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) break;
      // Z_BUF_ERROR with room to write: the input ran out before the end.
      if (rc != Z_OK) return false;
    }
    return z_.total_out == length && out->size() == length;
  }

 private:
  // What to allocate before any output is seen: small payloads whole, larger
  // ones no more than a generous multiple of the compressed size (ordinary
  // blocks then need no second allocation); growth doubles from there.
  static uint64_t InitialSize(uint64_t length, uint64_t compressed) {
    constexpr uint64_t kSmall = 64 * 1024;
    return std::min<uint64_t>(length, std::max<uint64_t>(kSmall, 4 * compressed));
  }

  z_stream z_{};
  bool ready_ = false;
};

Deflater& ThreadDeflater() {
  thread_local Deflater deflater;
  return deflater;
}
Inflater& ThreadInflater() {
  thread_local Inflater inflater;
  return inflater;
}

}  // namespace

uint64_t MaxPayloadForEncodedSize(uint64_t encoded_size) {
  // Deflate cannot expand by more than 1032:1 (a 258-byte match costs at
  // least two bits); keep a little slack for the zlib header and trailer.
  return encoded_size * 1032 + 1024;
}

bool EncodeBlock(std::string_view payload, std::string* block, Level level) {
  block->assign(kBlockLengthPrefixSize, '\0');
  EncodeFixed64(block->data(), static_cast<uint64_t>(payload.size()));
  if (!ThreadDeflater().Compress(payload, ZlibLevel(level), block)) {
    block->clear();
    return false;
  }
  return true;
}

bool EncodeStream(std::string* stream, Level level) {
  std::string block;
  if (!EncodeBlock(*stream, &block, level)) return false;
  *stream = std::move(block);
  return true;
}

bool DecodeBlock(std::string_view block, std::string* payload) {
  payload->clear();
  if (block.size() < kBlockLengthPrefixSize) return false;
  const uint64_t length = DecodeFixed64(block.data()) & 0xffffffffu;
  std::string_view zdata = block.substr(kBlockLengthPrefixSize);
  if (length > MaxPayloadForEncodedSize(zdata.size()) ||
      !ThreadInflater().Inflate(zdata, length, payload)) {
    payload->clear();
    payload->shrink_to_fit();
    return false;
  }
  return true;
}

bool DecodeStream(std::string* stream) {
  std::string payload;
  if (!DecodeBlock(*stream, &payload)) return false;
  *stream = std::move(payload);
  return true;
}

}  // namespace core::storage
