// Feeds arbitrary bytes to the HTML text conversions: they must neither
// crash nor hang, and their results must keep their promises.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/util/html_resource_refs.h"
#include "core/util/html_to_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view html(reinterpret_cast<const char*>(data), size);
  std::string text = core::util::HtmlToText(html);
  // Text without angle brackets passes unchanged.
  if (html.find_first_of("<>") == std::string_view::npos && text != html) std::abort();
  for (const std::string& ref : core::util::HtmlResourceRefs(html)) {
    if (ref.size() <= 3 || ref.find('=') != std::string::npos) std::abort();
  }
  return 0;
}
