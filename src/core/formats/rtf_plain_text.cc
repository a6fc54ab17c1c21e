// rtf_plain_text.cc
//
// Plain text of the rich text model and back (see rtf_plain_text.h).

#include "core/formats/rtf_plain_text.h"

#include "core/formats/rtf_quick_text.h"
#include "core/formats/rtf_reader.h"
#include "core/formats/text_codec.h"
#include "core/util/utf8.h"

namespace core::formats {
namespace {

// Copies text to out, writing line_break in place of each kLineBreakChar and copying the pieces
// between them unchanged; for example "a", break, "b" with "\r\n" gives "a\r\nb", and text with no
// break is appended whole by the final append.
void AppendText(std::string_view text, std::string_view line_break, std::string* out) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kLineBreakChar) {
      out->append(text.substr(start, i - start));
      out->append(line_break);
      start = i + 1;
    }
  }
  out->append(text.substr(start));
}

}  // namespace

// Only text spans are read, so pictures and raw spans add nothing. The separator after a paragraph
// depends on how that paragraph ended, and nothing follows the last one.
std::string PlainText(const RtfDocument& doc, const PlainTextOptions& options) {
  std::string out;
  const auto& ps = doc.paragraphs;
  for (size_t i = 0; i < ps.size(); ++i) {
    for (const Span& s : ps[i].spans) {
      if (s.kind != SpanKind::kText) continue;
      if (s.format.hidden && !options.include_hidden) continue;
      AppendText(s.text, options.line_break, &out);
    }
    // The last paragraph gets no separator, so one paragraph gives its text alone and an empty
    // document gives "".
    if (i + 1 == ps.size()) break;
    switch (ps[i].end) {
      case ParagraphEnd::kParagraph:
      case ParagraphEnd::kRow:
        out.append(options.line_break);
        break;
      case ParagraphEnd::kCell:
        // The paragraph that ends a row follows the row's last cell, so that cell gets no tab:
        // cells "A" and "B" followed by the row end give "A\tB" and then the row's own line break.
        if (ps[i + 1].end != ParagraphEnd::kRow) out.push_back('\t');
        break;
    }
  }
  return out;
}

std::string RtfToPlainText(std::string_view content) {
  if (!IsRtf(content)) return std::string(content);
  // The one-pass reader is tried first; only when it declines the input is the full model built.
  if (std::optional<std::string> quick = QuickPlainText(content)) return std::move(*quick);
  RtfDocument doc;
  ReadRtf(content, &doc);
  return PlainText(doc);
}

// Builds a one-font document: font number 0 at index 0, used as the default font and by every run.
RtfDocument DocumentFromPlainText(std::string_view text, const TextDefaults& defaults) {
  RtfDocument doc;
  FontInfo font;
  font.number = 0;
  font.family = "fswiss";
  font.charset = 0;
  font.name = defaults.font_name;
  doc.fonts.push_back(font);
  doc.default_font = 0;
  CharFormat format;
  format.font = 0;
  // The model keeps sizes in half points, so the default 9 points becomes 18.
  format.size = defaults.font_size * 2;
  format.color = defaults.color;
  std::string decoded;
  // Bytes that are not valid UTF-8 are taken as the legacy code page; decoded must outlive text,
  // which now views it.
  if (!util::IsValidUtf8(text)) {
    CodePageDecoder decoder;
    decoder.Decode(text, defaults.legacy_code_page, &decoded);
    text = decoded;
  }
  // The text is inserted into one empty paragraph; when nothing was inserted it is removed again,
  // so empty text gives a document with no paragraphs.
  doc.paragraphs.emplace_back();
  InsertText(&doc, 0, text, format);
  if (doc.paragraphs.size() == 1 && doc.paragraphs[0].spans.empty()) doc.paragraphs.clear();
  return doc;
}

RtfDocument LoadRichText(std::string_view content, const TextDefaults& defaults) {
  if (IsRtf(content)) {
    RtfDocument doc;
    ReadRtf(content, &doc);
    return doc;
  }
  return DocumentFromPlainText(content, defaults);
}

}  // namespace core::formats
