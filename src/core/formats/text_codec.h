// text_codec.h
//
// Character set conversions for the rich text engine: legacy Windows code
// pages (\ansicpg, \fcharset) to and from UTF-8 through iconv, with
// Windows-1252 built in because it is by far the most common. UTF-8 itself
// is decoded and encoded by util/utf8.h.
//
// Thread safety: the free functions are stateless. A CodePageDecoder caches
// iconv descriptors and must be used by one thread at a time.

#ifndef QV_CORE_FORMATS_TEXT_CODEC_H_
#define QV_CORE_FORMATS_TEXT_CODEC_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core::formats {

// The Windows code page of an RTF \fcharset value: 1252 for the ANSI set
// and for the symbol set (whose bytes are taken as Windows-1252); 0 for the
// default set and unknown values, for which the document's \ansicpg applies.
int CodePageForCharset(int charset);

// Converts bytes in Windows code page `code_page` to UTF-8 and appends them.
// Unknown code pages are read as Windows-1252; bytes that do not decode give
// U+FFFD. The caller keeps one decoder for a whole document.
class CodePageDecoder {
 public:
  CodePageDecoder() = default;
  ~CodePageDecoder();
  CodePageDecoder(const CodePageDecoder&) = delete;
  CodePageDecoder& operator=(const CodePageDecoder&) = delete;

  void Decode(std::string_view bytes, int code_page, std::string* out);

 private:
  struct Entry {
    int code_page;
    void* cd;  // iconv_t, or (void*)-1 when iconv does not know the code page
  };
  void* Descriptor(int code_page);
  std::vector<Entry> entries_;
};

// Converts UTF-8 to code page `code_page`. Returns false (and leaves *out
// unspecified) when a character has no form there.
bool EncodeCodePage(std::string_view utf8, int code_page, std::string* out);

}  // namespace core::formats

#endif  // QV_CORE_FORMATS_TEXT_CODEC_H_
