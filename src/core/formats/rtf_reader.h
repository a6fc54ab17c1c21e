// rtf_reader.h
//
// Reads RTF into the rich text model, as RichEdit, WordPad and LibreOffice
// write it: font and colour tables, \ansicpg and \'xx escapes decoded in the
// code page of the current font's character set (else the document's),
// \uN with \ucN, paragraphs, tables, pictures, fields, bullets. Groups the
// model does not understand (unknown \* destinations, embedded objects,
// unsupported pictures, headers and footers) are kept as raw RTF where they
// stood, so a document read and written back loses no content.
//
// The reader is safe on arbitrary bytes: it never recurses (nesting deeper
// than kMaxGroupDepth is counted, not stored), every length it reads (\binN,
// \ucN, numbers) is clamped to what the input holds, and what it stores is
// bounded by a small multiple of the input size.
//
// Thread safety: stateless; may be called concurrently.

#ifndef QV_CORE_FORMATS_RTF_READER_H_
#define QV_CORE_FORMATS_RTF_READER_H_

#include <string_view>

#include "core/formats/rtf_document.h"

namespace core::formats {

inline constexpr int kMaxGroupDepth = 256;

// True when the bytes start with "{\rtf", the mark a rich edit control
// looks for before reading its input as rich text.
bool IsRtf(std::string_view bytes);

// Reads `rtf` into *doc (replacing its content). Returns false, leaving an
// empty document, when the bytes are not RTF; damaged RTF is read as far as
// it makes sense and returns true.
bool ReadRtf(std::string_view rtf, RtfDocument* doc);

}  // namespace core::formats

#endif  // QV_CORE_FORMATS_RTF_READER_H_
