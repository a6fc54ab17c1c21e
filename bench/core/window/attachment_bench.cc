// Adding a 100 MB file as an attachment, against encoding the same bytes
// with the block encoding alone. The difference is what the attachment path
// adds on top of compression: reading the file, writing the record and the
// data, and writing the list.
//
// The payload is text-like (words drawn from a small vocabulary with random
// numbers mixed in), so zlib works about as hard as on documents.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/platform/atomic_file.h"
#include "bench/core/bench_prompter.h"
#include "core/storage/block_codec.h"
#include "core/storage/store.h"
#include "core/window/attachments.h"

namespace {

constexpr size_t kPayloadSize = 100u << 20;

const std::string& Payload() {
  static const std::string payload = [] {
    static const char* kWords[] = {"item",  "tree",   "note",  "attachment", "database", "record",
                                   "block", "offset", "title", "category",   "bookmark", "the",
                                   "and",   "of",     "with",  "quillvane"};
    std::mt19937 gen(42);
    std::string s;
    s.reserve(kPayloadSize + 32);
    while (s.size() < kPayloadSize) {
      const unsigned r = gen();
      s += kWords[r % 16];
      if (r % 7 == 0) s += std::to_string(r % 100000);
      s += (r % 13 == 0) ? "\r\n" : " ";
    }
    s.resize(kPayloadSize);
    return s;
  }();
  return payload;
}

std::string BenchFolder() {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("qv-attachment-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string() + "/";
}

void BM_EncodeBlock(benchmark::State& state) {
  const std::string& payload = Payload();
  std::string block;
  for (auto _ : state) {
    if (!core::storage::EncodeBlock(payload, &block)) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(block.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * payload.size());
  state.counters["ratio"] = static_cast<double>(block.size()) / payload.size();
}
BENCHMARK(BM_EncodeBlock)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddAttachment(benchmark::State& state) {
  const std::string dir = BenchFolder();
  const std::string file = dir + "payload.txt";
  if (!core::platform::ReplaceFileAtomically(file, Payload())) {
    state.SkipWithError("cannot write the payload file");
    return;
  }
  bench_core::AlwaysYes prompter;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string db = dir + "bench.qvnb";
    std::filesystem::remove(db);
    core::storage::Store store(db, core::storage::Store::Mode::kCreate);
    core::storage::ItemRecord item;
    if (!store.AppendItem(&item).ok()) {
      state.SkipWithError("the item was not added");
      return;
    }
    core::window::AttachmentList list(store, prompter);
    list.Load(item.own_offset());
    state.ResumeTiming();
    int added = 0;
    list.Add(item.own_offset(), {file}, &added);
    if (added != 1) state.SkipWithError("the attachment was not added");
    state.PauseTiming();
    if (!store.CloseFile().ok()) state.SkipWithError("the database was not closed");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Payload().size());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AddAttachment)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
