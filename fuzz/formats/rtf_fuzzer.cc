// Runs the RTF reader, writer and plain text on arbitrary bytes. Besides
// crashes it checks that a written document reads back to itself, that what
// is written reads to the same RTF again, and that the model stays within a
// bound proportional to the input.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/formats/internal_links.h"
#include "core/formats/rtf_plain_text.h"
#include "core/formats/rtf_quick_text.h"
#include "core/formats/rtf_reader.h"
#include "core/formats/rtf_writer.h"

namespace {

size_t ModelBytes(const core::formats::RtfDocument& doc) {
  size_t n = sizeof(doc);
  for (const auto& g : doc.header_groups) n += g.size();
  for (const auto& f : doc.fields) n += f.instruction.size();
  // Paragraphs share their formats: each distinct one counts once.
  std::unordered_set<const core::formats::ParagraphFormat*> formats;
  for (const auto& p : doc.paragraphs) {
    n += sizeof(p);
    const core::formats::ParagraphFormat& f = p.format.get();
    if (formats.insert(&f).second) {
      n += sizeof(f) + f.tabs.size() * sizeof(f.tabs[0]) + f.numbering.text_before.size() +
           f.numbering.text_after.size();
    }
    for (const auto& s : p.spans) {
      n += sizeof(s) + s.text.size();
      if (s.picture) n += s.picture->data.size();
    }
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace core::formats;
  std::string input(reinterpret_cast<const char*>(data), size);
  // Most inputs should be RTF to reach the reader's depths.
  if (!IsRtf(input)) input.insert(0, "{\\rtf1 ");
  RtfDocument doc;
  ReadRtf(input, &doc);
  // Each stored byte of the model comes from a few bytes of input; a
  // paragraph or span costs a fixed amount per control word.
  if (ModelBytes(doc) > 1024 + input.size() * 160) std::abort();
  const std::string text = PlainText(doc);
  // The one-pass plain text, where it reads the input, gives the same.
  if (auto quick = QuickPlainText(input); quick && *quick != text) std::abort();
  const std::string written = WriteRtf(doc);
  RtfDocument again;
  ReadRtf(written, &again);
  if (WriteRtf(again) != written) std::abort();
  (void)RemarkLinks(&again, [](int64_t) { return std::optional<std::string>("title"); });
  (void)RemoveLinkTags(&again);
  (void)text;
  return 0;
}
