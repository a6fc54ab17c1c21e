// rtf_plain_text.h
//
// Plain text of rich text, and rich text from plain text: what search,
// export, word count and quick titles read, and what a rich edit control
// makes of content that is not RTF.
//
// Plain text rules: paragraphs are separated by a line break (none after
// the last); a line break inside a paragraph (\line) is a line break; the
// cells of a table row are separated by a tab and the row ends with a line
// break; pictures and raw groups give nothing; hidden text is included
// (link tags are part of the text, as the editor's own text holds them).
//
// Thread safety: stateless; may be called concurrently.

#ifndef QV_CORE_FORMATS_RTF_PLAIN_TEXT_H_
#define QV_CORE_FORMATS_RTF_PLAIN_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

#include "core/formats/rtf_document.h"

namespace core::formats {

struct PlainTextOptions {
  std::string_view line_break = "\r\n";
  bool include_hidden = true;
};

// The plain text of a document, UTF-8.
std::string PlainText(const RtfDocument& doc, const PlainTextOptions& options = {});

// The plain text of stored text content: RTF through the engine; other
// bytes are returned as they are.
std::string RtfToPlainText(std::string_view content);

// The default text format of new plain text: the editor's font settings.
struct TextDefaults {
  std::string font_name = "Verdana";
  int font_size = 9;                  // points
  std::optional<Color> color;         // none = automatic
  int legacy_code_page = 1252;        // for text that is not valid UTF-8
};

// A document holding `text` (UTF-8, or bytes in the legacy code page when
// they are not valid UTF-8) in the default format. "\r\n", "\n" and "\r"
// end paragraphs.
RtfDocument DocumentFromPlainText(std::string_view text, const TextDefaults& defaults = {});

// Loads content as the editor does: RTF when it starts with "{\rtf",
// otherwise as plain text.
RtfDocument LoadRichText(std::string_view content, const TextDefaults& defaults = {});

}  // namespace core::formats

#endif  // QV_CORE_FORMATS_RTF_PLAIN_TEXT_H_
