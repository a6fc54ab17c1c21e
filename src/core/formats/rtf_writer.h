// rtf_writer.h
//
// Writes the rich text model as RTF that RichEdit, WordPad and LibreOffice
// read back as it was:
//
//   {\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;}}
//   {\colortbl ;\red255\green0\blue0;}
//   \uc1\pard\f0\fs20 Plain \b bold\b0  caf\u233?\par
//   }
//
// Every character outside ASCII is written as \uN followed by "?" (\uc1),
// so no reader depends on a code page. Two places keep code page bytes
// because their readers expect them there: font names (in the code page of
// the font's character set) and the bullet text of a numbered paragraph (in
// the bullet font's code page, where a symbol font's bullet is byte B7).
//
// Groups kept raw by the reader are written back unchanged where they stood;
// font numbers and the colour table are kept so that they still refer to the
// right fonts and colours.
//
// Thread safety: stateless; may be called concurrently.

#ifndef QV_CORE_FORMATS_RTF_WRITER_H_
#define QV_CORE_FORMATS_RTF_WRITER_H_

#include <string>

#include "core/formats/rtf_document.h"

namespace core::formats {

std::string WriteRtf(const RtfDocument& doc);

}  // namespace core::formats

#endif  // QV_CORE_FORMATS_RTF_WRITER_H_
