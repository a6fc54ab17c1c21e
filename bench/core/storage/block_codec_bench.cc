// block_codec_bench.cc
//
// Encoding and decoding a 1 MB text block through the block codec, against
// zlib's one-shot compress2/uncompress on the same buffer at the same level;
// decoding blocks of the sizes items and lists usually have.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>

#include "core/storage/block_codec.h"

namespace {

// About 1 MB of text-like bytes: words from a small vocabulary.
const std::string& TextMegabyte() {
  static const std::string text = [] {
    static const char* words[] = {"note ", "item ", "tree ", "rich ", "text ", "quill ",
                                  "vane ", "page ", "link\r\n", "database "};
    std::mt19937 rng(42);
    std::string s;
    while (s.size() < (1u << 20)) s += words[rng() % 10];
    s.resize(1u << 20);
    return s;
  }();
  return text;
}

void BM_EncodeBlock(benchmark::State& state) {
  const std::string& text = TextMegabyte();
  std::string block;
  for (auto _ : state) {
    bool ok = core::storage::EncodeBlock(text, &block);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_EncodeBlock)->Unit(benchmark::kMillisecond);

void BM_Compress2(benchmark::State& state) {
  const std::string& text = TextMegabyte();
  std::string out(compressBound(text.size()), '\0');
  for (auto _ : state) {
    uLongf size = out.size();
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(text.data()), text.size(), Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(size);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Compress2)->Unit(benchmark::kMillisecond);

void BM_DecodeBlock(benchmark::State& state) {
  const std::string& text = TextMegabyte();
  std::string block;
  if (!core::storage::EncodeBlock(text, &block)) state.SkipWithError("encode failed");
  std::string payload;
  for (auto _ : state) {
    bool ok = core::storage::DecodeBlock(block, &payload);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeBlock)->Unit(benchmark::kMillisecond);

// Decodes a block of state.range(0) payload bytes, as items, briefs and
// lists usually are (a few hundred bytes to a few dozen KiB).
void BM_DecodeSmallBlock(benchmark::State& state) {
  const std::string text = TextMegabyte().substr(0, static_cast<size_t>(state.range(0)));
  std::string block;
  if (!core::storage::EncodeBlock(text, &block)) state.SkipWithError("encode failed");
  std::string payload;
  for (auto _ : state) {
    bool ok = core::storage::DecodeBlock(block, &payload);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeSmallBlock)->Arg(256)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

void BM_Uncompress(benchmark::State& state) {
  const std::string& text = TextMegabyte();
  std::string z(compressBound(text.size()), '\0');
  uLongf zsize = z.size();
  compress2(reinterpret_cast<Bytef*>(z.data()), &zsize,
            reinterpret_cast<const Bytef*>(text.data()), text.size(), Z_DEFAULT_COMPRESSION);
  std::string out(text.size(), '\0');
  for (auto _ : state) {
    uLongf size = out.size();
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
               reinterpret_cast<const Bytef*>(z.data()), zsize);
    benchmark::DoNotOptimize(size);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Uncompress)->Unit(benchmark::kMillisecond);

}  // namespace
