// swf_header.cc
//
// Only the bytes of the rectangle are needed (at most 17), so a compressed
// movie is inflated just that far, whatever its length.

#include "core/window/swf_header.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace core::window {

namespace {

constexpr size_t kHeaderSize = 8;
// The 5-bit width field allows n up to 31, so 5 + 4 x 31 = 129 bits, which round up to 17 bytes.
constexpr size_t kMaxRectBytes = 17;  // 5 + 4 * 31 bits

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  // Bits are read most significant first. Reading stops with false as soon as a bit lies past the
  // end, and *value is then left untouched.
  bool Read(int bits, uint32_t* value) {
    uint32_t result = 0;
    for (int i = 0; i < bits; ++i) {
      const size_t byte = m_position / 8;
      if (byte >= m_size) return false;
      const int bit = 7 - static_cast<int>(m_position % 8);
      result = (result << 1) | ((m_data[byte] >> bit) & 1u);
      ++m_position;
    }
    *value = result;
    return true;
  }

  bool ReadSigned(int bits, int64_t* value) {
    uint32_t raw = 0;
    if (!Read(bits, &raw)) return false;
    int64_t result = raw;
    // This is two's complement sign extension: with bits = 4, a raw 0b1110 (14) has its top bit
    // set and becomes 14 - 16 = -2. Zero bits yield 0.
    if (bits > 0 && (raw >> (bits - 1)) & 1u) result -= int64_t{1} << bits;
    *value = result;
    return true;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_position = 0;
};

// Inflates the start of body into out; the count of bytes made, or 0.
size_t InflateStart(std::string_view body, uint8_t* out, size_t capacity) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return 0;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  // avail_in is a uInt, so the input handed over is capped. Only the first capacity bytes of
  // output are wanted anyway.
  stream.avail_in = static_cast<uInt>(std::min<size_t>(body.size(), 1u << 30));
  stream.next_out = out;
  stream.avail_out = static_cast<uInt>(capacity);
  const int result = inflate(&stream, Z_SYNC_FLUSH);
  const size_t made = capacity - stream.avail_out;
  inflateEnd(&stream);
  // An output buffer filled before the stream ends, or input running out, still leaves a usable
  // start. Any other result gives 0, which makes the 5-bit read in ReadSwfFrameSize fail.
  if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return 0;
  return made;
}

}  // namespace

std::optional<SwfFrameSize> ReadSwfFrameSize(std::string_view data) {
  if (data.size() < kHeaderSize) return std::nullopt;
  const std::string_view signature = data.substr(0, 3);
  std::array<uint8_t, kMaxRectBytes> rect{};
  size_t rect_size = 0;
  const std::string_view body = data.substr(kHeaderSize);
  if (signature == "FWS") {
    // An uncompressed body shorter than 17 bytes is copied as far as it goes; a rectangle that
    // needs more bits then fails to read.
    rect_size = std::min(body.size(), rect.size());
    for (size_t i = 0; i < rect_size; ++i) rect[i] = static_cast<uint8_t>(body[i]);
  } else if (signature == "CWS") {
    rect_size = InflateStart(body, rect.data(), rect.size());
  } else {
    return std::nullopt;
  }
  BitReader reader(rect.data(), rect_size);
  uint32_t bits = 0;
  int64_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;
  if (!reader.Read(5, &bits) || !reader.ReadSigned(static_cast<int>(bits), &x_min) ||
      !reader.ReadSigned(static_cast<int>(bits), &x_max) ||
      !reader.ReadSigned(static_cast<int>(bits), &y_min) ||
      !reader.ReadSigned(static_cast<int>(bits), &y_max)) {
    return std::nullopt;
  }
  // An inverted rectangle gives no size rather than a negative one.
  if (x_max < x_min || y_max < y_min) return std::nullopt;
  SwfFrameSize size;
  // Twips are turned into pixels with truncation: 11,000 twips become 550 pixels and 30 twips
  // become 1.
  size.width = static_cast<int>((x_max - x_min) / 20);
  size.height = static_cast<int>((y_max - y_min) / 20);
  // The version byte follows the 3-byte signature; the 8-byte size check above guarantees it
  // exists.
  size.version = static_cast<uint8_t>(data[3]);
  return size;
}

}  // namespace core::window
