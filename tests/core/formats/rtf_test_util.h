// rtf_test_util.h
//
// Small helpers shared by the rich text engine tests.

#ifndef QV_TESTS_CORE_FORMATS_RTF_TEST_UTIL_H_
#define QV_TESTS_CORE_FORMATS_RTF_TEST_UTIL_H_

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/formats/rtf_document.h"
#include "core/formats/rtf_plain_text.h"
#include "core/formats/rtf_reader.h"
#include "core/formats/rtf_writer.h"

namespace core::formats::testing {

// ReadRtf's result is ignored, so on non-RTF input the caller gets whatever ReadRtf leaves in the
// document.
inline RtfDocument Read(std::string_view rtf) {
  RtfDocument doc;
  ReadRtf(rtf, &doc);
  return doc;
}

// Plain text with "\n" line breaks, easier to write in expectations.
inline std::string Text(const RtfDocument& doc) {
  // Only the line break is overridden; every other option keeps its default.
  PlainTextOptions options;
  options.line_break = "\n";
  return PlainText(doc, options);
}

// The first text span whose text contains `needle`; null when none.
inline const Span* SpanWith(const RtfDocument& doc, std::string_view needle) {
  for (const Paragraph& p : doc.paragraphs) {
    for (const Span& s : p.spans) {
      // Only kText spans are searched, so raw and picture spans never match; the first match in
      // document order is returned.
      if (s.kind == SpanKind::kText && s.text.find(needle) != std::string::npos) return &s;
    }
  }
  return nullptr;
}

// A readable account of the model, for failure messages.
inline std::string Dump(const RtfDocument& doc) {
  // Prints the fonts and table counts, then one line per paragraph and one indented line per span;
  // enums are cast to int so they print as numbers.
  std::ostringstream o;
  o << "fonts:";
  for (const FontInfo& f : doc.fonts) o << " [" << f.number << " " << f.family << " " << f.charset << " " << f.pitch << " '" << f.name << "']";
  o << " default=" << doc.default_font << " colors=" << doc.colors.size() << " fields=" << doc.fields.size()
    << " header=" << doc.header_groups.size() << " words='" << doc.document_words << "'\n";
  for (const Paragraph& p : doc.paragraphs) {
    const ParagraphFormat& f = p.format;
    // row=99 marks a paragraph that has no row layout.
    o << "P end=" << int(p.end) << " al=" << int(f.alignment) << " li=" << f.left_indent << " ri=" << f.right_indent
      << " fi=" << f.first_indent << " sb=" << f.space_before << " sa=" << f.space_after << " sl=" << f.line_spacing
      << " tbl=" << f.in_table << " num=" << int(f.numbering.style) << "/" << f.numbering.level << "/"
      << f.numbering.start << "/" << f.numbering.font << "/'" << f.numbering.text_before << "'/'" << f.numbering.text_after
      << "'/" << f.numbering.list << " pbb=" << f.page_break_before << " row=" << (p.row ? p.row->cells.size() : 99) << "\n";
    for (const Span& s : p.spans) {
      const CharFormat& c = s.format;
      // Span text is cut to its first 60 bytes to keep messages short.
      o << "  S" << int(s.kind) << " f=" << c.font << " s=" << c.size << " b=" << c.bold << " i=" << c.italic
        << " u=" << int(c.underline) << " st=" << c.strike << " v=" << int(c.vertical) << " off=" << c.offset
        << " col=" << c.color.has_value() << " bg=" << c.background.has_value() << " h=" << c.hidden << " p=" << c.protect
        << " d=" << c.disabled << " l=" << c.link << " fld=" << c.field << " '" << s.text.substr(0, 60) << "'\n";
    }
  }
  return o.str();
}

// When QV_TEST_DATA is unset, the relative "tests/data" is used instead.
inline std::string TestDataPath(const std::string& name) {
  const char* dir = std::getenv("QV_TEST_DATA");
  return std::string(dir ? dir : "tests/data") + "/rtf/" + name;
}

// Binary mode keeps line ends byte for byte; a file that cannot be opened yields an empty string.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace core::formats::testing

#endif  // QV_TESTS_CORE_FORMATS_RTF_TEST_UTIL_H_
