// block_codec.h
//
// Encodes and decodes one stored block. Every variable-length piece of a
// database (content, briefs, passwords, lists, the tree, the Database ID,
// attachment data) is stored as an encoded block:
//
//   offset 0, 8 bytes : uncompressed payload length L, signed 64-bit LE
//   offset 8, rest    : one zlib stream (RFC 1950) inflating to L bytes
//
// Only the low 32 bits of L are used when decoding. A block decodes only
// when its zlib stream reaches its end, Adler-32 trailer checked, having
// produced exactly L bytes; bytes after the end of the stream are ignored. A
// stream that ends early or would produce more than L bytes, a zlib error or
// a block shorter than 8 bytes fails the whole decode; nothing partial is
// kept. The payload is allocated as the stream produces it, never up front
// from L, so a damaged length cannot cause a huge allocation.
// An empty payload still encodes to a valid block.
//
// Thread safety: each thread reuses its own zlib streams; every function may
// be called concurrently from different threads.

#ifndef QV_CORE_STORAGE_BLOCK_CODEC_H_
#define QV_CORE_STORAGE_BLOCK_CODEC_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace core::storage {

// Compression levels; stored blocks are always written with kDefault.
enum class Level { kNone, kFastest, kDefault, kBest };

inline constexpr size_t kBlockLengthPrefixSize = 8;

// Replaces *stream by its encoded block. False (and *stream unchanged) only
// for payloads too large for a block (4 GiB and more) or when zlib runs out
// of memory.
[[nodiscard]] bool EncodeStream(std::string* stream, Level level = Level::kDefault);
// Encodes payload into *block; on failure *block is empty.
[[nodiscard]] bool EncodeBlock(std::string_view payload, std::string* block,
                               Level level = Level::kDefault);

// Replaces *stream by its decoded payload and returns true. On failure
// *stream keeps its encoded content and false is returned. A length prefix
// that the block's size cannot produce is refused before inflating.
bool DecodeStream(std::string* stream);
// Decodes block into *payload; on failure *payload is empty.
bool DecodeBlock(std::string_view block, std::string* payload);

// The largest payload a zlib stream of the given size can inflate to.
uint64_t MaxPayloadForEncodedSize(uint64_t encoded_size);

}  // namespace core::storage

#endif  // QV_CORE_STORAGE_BLOCK_CODEC_H_
