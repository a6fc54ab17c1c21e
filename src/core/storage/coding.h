// coding.h
//
// Little-endian fixed-width integers and doubles in byte buffers. Every
// number in a database file is stored this way.
//
// Thread safety: stateless.

#ifndef QV_CORE_STORAGE_CODING_H_
#define QV_CORE_STORAGE_CODING_H_

#include <cstdint>
#include <cstring>
#include <string>

namespace core::storage {

// Writes the four bytes of v lowest first, so 0x11223344 becomes 44 33 22 11; dst must have room
// for four bytes.
inline void EncodeFixed32(char* dst, uint32_t v) {
  for (int i = 0; i < 4; ++i) dst[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}
inline uint32_t DecodeFixed32(const char* p) {
  uint32_t v = 0;
  // Each byte goes through uint8_t before widening, so a char above 0x7F does not sign-extend into
  // the higher bits of v.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(p[i])) << (8 * i);
  return v;
}
inline void EncodeFixed16(char* dst, uint16_t v) {
  dst[0] = static_cast<char>(v & 0xff);
  dst[1] = static_cast<char>(v >> 8);
}
inline uint16_t DecodeFixed16(const char* p) {
  // Both bytes are cast to uint8_t for the same reason; the bytes 34 12 decode to 0x1234.
  return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
}
inline void EncodeFixed64(char* dst, uint64_t v) {
  for (int i = 0; i < 8; ++i) dst[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}
inline uint64_t DecodeFixed64(const char* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(p[i])) << (8 * i);
  return v;
}
// The double's bit pattern is copied with memcpy and stored as a 64-bit integer, so DecodeDouble
// returns the exact same bits.
inline void EncodeDouble(char* dst, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  EncodeFixed64(dst, bits);
}
inline double DecodeDouble(const char* p) {
  uint64_t bits = DecodeFixed64(p);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}
// The cast to uint32_t is modular, so a negative value is stored as its two's complement: -1
// becomes FF FF FF FF.
inline void PutFixed32(std::string* dst, int32_t v) {
  char buf[4];
  EncodeFixed32(buf, static_cast<uint32_t>(v));
  dst->append(buf, 4);
}

}  // namespace core::storage

#endif  // QV_CORE_STORAGE_CODING_H_
