// rtf_quick_text.h
//
// The plain text of RTF in one pass over the bytes, without building the
// rich text model: what search and the text exports read from thousands of
// items. It gives exactly the text that PlainText(ReadRtf(rtf)) gives, for
// the RTF it understands: paragraphs, line breaks, tabs, \'xx in the
// single-byte code pages, \uN with \ucN, special characters, font and
// colour tables, and groups the text does not show (headers, bullets'
// text, pictures outside the text, unknown \* destinations). For anything
// else (tables, fields, pictures in the text, double-byte code pages,
// surrogate pairs, \upr, nesting deeper than the reader stores) it returns
// nullopt, and the caller takes the model's plain text.
//
// Thread safety: stateless; may be called concurrently.

#ifndef QV_CORE_FORMATS_RTF_QUICK_TEXT_H_
#define QV_CORE_FORMATS_RTF_QUICK_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

namespace core::formats {

// The plain text of rtf (which starts with "{\rtf"), paragraphs separated
// by "\r\n"; nullopt when the quick pass does not handle the input.
std::optional<std::string> QuickPlainText(std::string_view rtf);

}  // namespace core::formats

#endif  // QV_CORE_FORMATS_RTF_QUICK_TEXT_H_
