// Reading and plain-texting a 1 MB RTF document; reading 2 MB of empty
// paragraphs; replace all over 1,000 small documents.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/formats/rtf_plain_text.h"
#include "core/formats/rtf_reader.h"
#include "core/formats/rtf_services.h"
#include "core/formats/rtf_writer.h"

namespace {

using namespace core::formats;

// About 1 MB of RTF as the editor writes it: paragraphs of mixed formatting,
// some non-ASCII text, a link tag and a small table every so often.
std::string MegabyteDocument() {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Verdana;}"
      "{\\f1\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
      "\\viewkind4\\uc1\\pard\\f0\\fs18 ";
  int i = 0;
  // The loop stops once the text reaches 1 << 20 = 1,048,576 bytes, and the last paragraph may
  // overshoot; the throughput figures therefore use rtf.size(), not this target.
  while (rtf.size() < (1 << 20)) {
    rtf += "Paragraph " + std::to_string(i) +
           " of the notes: plain words, \\b bold words\\b0 , \\i italic\\i0 , \\cf1 red\\cf0 , "
           "caf\\'e9 and \\u20320?\\u22909? with a link Garden{\\v <ilink:12>} to follow.\\par\r\n";
    // This is true for i = 0, 50, 100 and so on, so the very first paragraph already gets a table
    // row.
    if (i % 50 == 0) {
      rtf += "\\trowd\\trgaph108\\cellx2000\\cellx4000\\pard\\intbl cell one\\cell cell two\\cell\\row\\pard\r\n";
    }
    ++i;
  }
  // Closes the outer group opened by "{\rtf1".
  rtf += "}";
  return rtf;
}

void BM_ReadRtf(benchmark::State& state) {
  const std::string rtf = MegabyteDocument();
  for (auto _ : state) {
    // A fresh document each iteration keeps paragraphs from piling up across reads; DoNotOptimize
    // on its data keeps the read from being dropped.
    RtfDocument doc;
    ReadRtf(rtf, &doc);
    benchmark::DoNotOptimize(doc.paragraphs.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rtf.size()));
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond);

// 2 MB of bare paragraph ends: the cost of a paragraph on its own.
void BM_ReadEmptyParagraphs(benchmark::State& state) {
  std::string rtf = "{\\rtf1\\ansi ";
  while (rtf.size() < (2u << 20)) rtf += "\\par";
  rtf += "}";
  size_t paragraphs = 0;
  for (auto _ : state) {
    RtfDocument doc;
    ReadRtf(rtf, &doc);
    paragraphs = doc.paragraphs.size();
    benchmark::DoNotOptimize(doc.paragraphs.data());
  }
  // Reports the count from the last iteration; every iteration reads the same input.
  state.counters["paragraphs"] = static_cast<double>(paragraphs);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rtf.size()));
}
BENCHMARK(BM_ReadEmptyParagraphs)->Unit(benchmark::kMillisecond);

void BM_RtfToPlainText(benchmark::State& state) {
  const std::string rtf = MegabyteDocument();
  for (auto _ : state) {
    std::string text = RtfToPlainText(rtf);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rtf.size()));
}
BENCHMARK(BM_RtfToPlainText)->Unit(benchmark::kMillisecond);

void BM_WriteRtf(benchmark::State& state) {
  RtfDocument doc;
  // The document is read once, before the timed loop, so only writing is measured.
  ReadRtf(MegabyteDocument(), &doc);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = WriteRtf(doc);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  // Bytes processed counts the written RTF, whose size can differ from the input's.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond);

// 1,000 small items as a batch replace meets them: a third contain the word.
void BM_ReplaceAllThousandDocuments(benchmark::State& state) {
  std::vector<std::string> items;
  for (int i = 0; i < 1000; ++i) {
    // i % 3 == 0 holds for 334 of the values 0 to 999, so that many items contain the word.
    items.push_back("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Verdana;}}\\pard\\f0\\fs18 Item " +
                    std::to_string(i) + (i % 3 == 0 ? " mentions the \\b garden\\b0  twice: Garden." : " has none.") +
                    "\\par Second line of the note with some more words in it.\\par}");
  }
  for (auto _ : state) {
    int changed = 0;
    for (const std::string& item : items) {
      // A copy per iteration gives every pass unchanged content to replace in; the copy's cost is
      // timed too.
      std::string content = item;
      changed += ReplaceAllInContent(&content, "garden", "orchard") ? 1 : 0;
    }
    benchmark::DoNotOptimize(changed);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * items.size()));
}
BENCHMARK(BM_ReplaceAllThousandDocuments)->Unit(benchmark::kMillisecond);

}  // namespace
