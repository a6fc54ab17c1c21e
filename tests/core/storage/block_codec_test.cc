// Tests of the block encoding and the payload formats.

#include "core/storage/block_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <random>
#include <sstream>

#include "core/storage/payload.h"

namespace core::storage {
namespace {

// The fixed seed gives the same bytes on every run. Random bytes barely compress, so the encoded
// size stays close to n.
std::string Incompressible(size_t n) {
  std::mt19937 rng(7);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// This process's resident memory (VmRSS) or its peak since ResetPeakMemory
// (VmHWM), in bytes; -1 when unknown.
int64_t ResidentMemory(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // rfind at position 0 is a prefix test on the line, for example "VmRSS:".
    if (line.rfind(field, 0) == 0) {
      int64_t kib = -1;
      // The figure after the colon is in kB. If it doesn't parse, kib stays -1 and the function
      // reports unknown.
      std::istringstream(line.substr(line.find(':') + 1)) >> kib;
      return kib < 0 ? -1 : kib * 1024;
    }
  }
  return -1;
}
// Writing to clear_refs resets the peak (VmHWM) to the current resident size on Linux, and
// out.good() reports whether the write succeeded.
bool ResetPeakMemory() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5" << std::flush;
  return out.good();
}

// Writes the low four bytes of the length least-significant first, so 300 becomes 2C 01 00 00. The
// upper four bytes of the 8-byte prefix are left unchanged.
void SetLengthPrefix(std::string* block, uint32_t length) {
  for (int i = 0; i < 4; ++i) (*block)[i] = static_cast<char>(length >> (8 * i));
}

TEST(BlockCodecTest, ThreeBytePayloadHasLengthPrefixAndZlibHeader) {
  std::string s = "abc";
  ASSERT_TRUE(EncodeStream(&s));
  ASSERT_GE(s.size(), 10u);
  // The prefix is eight bytes: 3 in the first byte, then seven zeros. The zlib stream starts right
  // after it, at byte 8.
  EXPECT_EQ(std::string("\x03\0\0\0\0\0\0\0", 8), s.substr(0, 8));
  EXPECT_EQ('\x78', s[8]);
  EXPECT_EQ('\x9c', s[9]);
}

TEST(BlockCodecTest, RoundTripsAcrossSizes) {
  // The sizes straddle byte and 4 KiB boundaries and include 0 and 1 MiB. The multiplied and
  // shifted pattern keeps the payload from being one repeated byte.
  for (size_t n : {0u, 1u, 2u, 255u, 256u, 4095u, 4096u, 65537u, 1u << 20}) {
    std::string payload(n, '\0');
    for (size_t i = 0; i < n; ++i) payload[i] = static_cast<char>((i * 7919) ^ (i >> 5));
    std::string block;
    ASSERT_TRUE(EncodeBlock(payload, &block)) << n;
    std::string back;
    ASSERT_TRUE(DecodeBlock(block, &back)) << n;
    EXPECT_EQ(payload, back) << n;
  }
}

TEST(BlockCodecTest, EveryLevelWritesAReadableStream) {
  const std::string payload(10000, 'x');
  // Even kNone must produce a stream that DecodeBlock can read back.
  for (Level level : {Level::kNone, Level::kFastest, Level::kDefault, Level::kBest}) {
    std::string block;
    ASSERT_TRUE(EncodeBlock(payload, &block, level));
    std::string back;
    ASSERT_TRUE(DecodeBlock(block, &back));
    EXPECT_EQ(payload, back);
  }
}

TEST(BlockCodecTest, DecodeFailures) {
  std::string good;
  ASSERT_TRUE(EncodeBlock(std::string(5000, 'q') + "tail", &good));
  std::string longer_prefix = good;
  // Adding 1 to the lowest prefix byte claims one byte more than the stream holds.
  longer_prefix[0] = static_cast<char>(static_cast<uint8_t>(longer_prefix[0]) + 1);
  std::string huge_prefix = good;
  huge_prefix[3] = '\x7f';  // ~2 GB claimed from a few bytes: refused before allocating
  // The prefix claims 4 bytes, but "abcd" is not a zlib stream.
  std::string not_zlib = std::string("\x04\0\0\0\0\0\0\0", 8) + "abcd";
  struct Case {
    const char* name;
    std::string block;
  } cases[] = {
      {"empty", ""},
      {"shorter than the prefix", good.substr(0, 7)},
      {"cut inside the stream", good.substr(0, good.size() - 6)},
      {"prefix larger than the output", longer_prefix},
      {"prefix beyond any possible output", huge_prefix},
      {"not a zlib stream", not_zlib},
  };
  // Every failure clears the output, even when it starts as "junk". DecodeStream leaves its input
  // exactly as it was.
  for (const Case& c : cases) {
    std::string out = "junk";
    EXPECT_FALSE(DecodeBlock(c.block, &out)) << c.name;
    EXPECT_TRUE(out.empty()) << c.name;
    std::string stream = c.block;
    EXPECT_FALSE(DecodeStream(&stream)) << c.name;
    EXPECT_EQ(c.block, stream) << c.name << ": a failed decode keeps the encoded bytes";
  }
}

// A length prefix one off either way, or a damaged Adler-32 trailer, used to
// decode: inflating stopped at the declared length without reaching the end
// of the stream.
TEST(BlockCodecTest, LengthPrefixOffByOneFails) {
  for (size_t n : {1u, 300u, 5000u, 70000u, 200000u}) {
    std::string payload(n, 'a');
    // The payload is mostly 'a' with a different letter every seventh byte, so it compresses but
    // still varies.
    for (size_t i = 0; i < n; i += 7) payload[i] = static_cast<char>('a' + i % 26);
    std::string good;
    ASSERT_TRUE(EncodeBlock(payload, &good));
    std::string shorter = good, longer = good, bad_trailer = good;
    // For n = 1 the shorter prefix is 0, so even an empty claim must not match a one-byte stream.
    SetLengthPrefix(&shorter, static_cast<uint32_t>(n - 1));
    SetLengthPrefix(&longer, static_cast<uint32_t>(n + 1));
    bad_trailer.back() = static_cast<char>(bad_trailer.back() ^ 1);
    std::string out;
    EXPECT_TRUE(DecodeBlock(good, &out)) << n;
    EXPECT_EQ(payload, out);
    EXPECT_FALSE(DecodeBlock(shorter, &out)) << n << " bytes, prefix one less";
    EXPECT_FALSE(DecodeBlock(longer, &out)) << n << " bytes, prefix one more";
    EXPECT_FALSE(DecodeBlock(bad_trailer, &out)) << n << " bytes, damaged Adler-32";
    // Only the last failing decode is checked here, and it must leave out empty.
    EXPECT_TRUE(out.empty());
    // Bytes after a complete stream are still ignored.
    EXPECT_TRUE(DecodeBlock(good + "after", &out)) << n;
  }
}

// The payload used to be allocated (and zero-filled) at the declared length
// before inflating, so a large block claiming 1032 times its size took that
// much memory even when its stream produced far less.
TEST(BlockCodecTest, HugeLengthPrefixDoesNotAllocate) {
  std::string block;
  ASSERT_TRUE(EncodeBlock(Incompressible(256 * 1024), &block, Level::kNone));
  // The stream size excludes the prefix. MaxPayloadForEncodedSize gives the largest payload a
  // stream of that size could claim, which is still under the 32-bit limit asserted next.
  const uint64_t claimed = MaxPayloadForEncodedSize(block.size() - kBlockLengthPrefixSize);
  ASSERT_LT(claimed, uint64_t{UINT32_MAX});
  SetLengthPrefix(&block, static_cast<uint32_t>(claimed));  // about 260 MB
  std::string out;
  const int64_t before = ResidentMemory("VmRSS:");
  // The test is skipped where /proc is missing or the peak can't be reset.
  if (before < 0 || !ResetPeakMemory()) GTEST_SKIP() << "no /proc memory figures";
  EXPECT_FALSE(DecodeBlock(block, &out));
  // The peak may grow by less than 32 MiB while the decode fails, far below the claimed length.
  EXPECT_LT(ResidentMemory("VmHWM:") - before, int64_t{32} << 20);
}

TEST(BlockCodecTest, TrailingBytesAfterTheStreamAreIgnored) {
  std::string block;
  ASSERT_TRUE(EncodeBlock("hello", &block));
  block += "garbage after the stream";
  std::string back;
  ASSERT_TRUE(DecodeBlock(block, &back));
  EXPECT_EQ("hello", back);
}

TEST(BlockCodecTest, OnlyTheLowThirtyTwoBitsOfTheLengthCount) {
  std::string block;
  ASSERT_TRUE(EncodeBlock("xyz", &block));
  // Byte 4 is the lowest byte of the upper word of the prefix, which the decoder ignores.
  block[4] = '\x01';  // high word set
  std::string back;
  ASSERT_TRUE(DecodeBlock(block, &back));
  EXPECT_EQ("xyz", back);
}

TEST(BlockCodecTest, ReadsBlocksWrittenByPlainZlib) {
  const std::string payload = "written by another zlib user";
  uLongf size = compressBound(payload.size());
  std::string z(size, '\0');
  ASSERT_EQ(Z_OK, compress2(reinterpret_cast<Bytef*>(z.data()), &size,
                            reinterpret_cast<const Bytef*>(payload.data()), payload.size(), 9));
  z.resize(size);
  // The 28-byte payload length fits in the first prefix byte, and the other seven bytes stay zero.
  std::string block(8, '\0');
  block[0] = static_cast<char>(payload.size());
  block += z;
  std::string back;
  ASSERT_TRUE(DecodeBlock(block, &back));
  EXPECT_EQ(payload, back);
}

TEST(PayloadTest, ListsRoundTrip) {
  const std::vector<int32_t> ints = {0, -1, 544, INT32_MAX, INT32_MIN};
  EXPECT_EQ(ints, BytesToInt32List(Int32ListToBytes(ints)));
  // Each int32 takes four bytes, so five values make 20 bytes. Trailing bytes short of a full four
  // are dropped when reading.
  EXPECT_EQ(20u, Int32ListToBytes(ints).size());
  EXPECT_EQ(std::vector<int32_t>{1}, BytesToInt32List(std::string("\x01\0\0\0\x02", 5)));

  const std::vector<std::string> lines = {"one", "", "three"};
  // Each line, including the last, ends in CRLF, and an empty middle line is kept. Reading also
  // accepts bare LF and a missing final line end.
  EXPECT_EQ("one\r\n\r\nthree\r\n", StringListToBytes(lines));
  EXPECT_EQ(lines, BytesToStringList(StringListToBytes(lines)));
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), BytesToStringList("a\nb"));
}

TEST(PayloadTest, TreeTextCarriesDepthInTabs) {
  std::vector<TreeLine> lines = {{0, "A"}, {1, "B"}, {2, "C"}, {0, "D"}};
  const std::string text = TreeLinesToText(lines);
  // Depth is written as that many leading tabs, one line per node, with CRLF ends.
  EXPECT_EQ("A\r\n\tB\r\n\t\tC\r\nD\r\n", text);
  auto back = TextToTreeLines(text);
  ASSERT_EQ(4u, back.size());
  EXPECT_EQ(2, back[2].depth);
  EXPECT_EQ("C", back[2].title);
}

}  // namespace
}  // namespace core::storage
