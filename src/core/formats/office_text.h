// office_text.h
//
// The text of an Office document, read in-process from its package: the
// words the search finds in "Office Item Content" and that a quick title
// can be made from. Word (.docx, .docm), Excel (.xlsx, .xlsm), PowerPoint
// (.pptx) and OpenDocument (.odt, .ods, .odp) packages are zip files of
// XML parts; their text is taken paragraph by paragraph (one line each),
// spreadsheet cells row by row (cells separated by tabs), slides in order.
// Legacy binary formats (.doc, .xls, .ppt, .wps) are not read here.
//
// A package is outside input: a damaged or hostile one gives nothing, never
// a crash. No part is inflated beyond kMaxOfficePartBytes and the text is
// cut at kMaxOfficeTextBytes, so a small "zip bomb" cannot exhaust memory.
//
// Thread safety: stateless.

#ifndef QV_CORE_FORMATS_OFFICE_TEXT_H_
#define QV_CORE_FORMATS_OFFICE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/status.h"
#include "core/storage/store.h"

namespace core::formats {

inline constexpr size_t kMaxOfficePartBytes = size_t{64} << 20;
inline constexpr size_t kMaxOfficeTextBytes = size_t{16} << 20;

// True for the extensions ("." included, any case) whose text is read here.
bool ReadsOfficeText(std::string_view extension);

// True for the items whose record keeps an extracted text block: every
// Office document, the legacy formats included.
bool KeepsOfficeText(std::string_view extension);

// The document's text (UTF-8); nullopt when the extension is not read here
// or the package cannot be read.
std::optional<std::string> OfficeDocumentText(std::string_view package,
                                              std::string_view extension);

// Keeps the text of an Office item's content (the document's bytes) in its
// record's extracted text block, so that the search finds its words at
// once. Nothing is written for an extension whose text is not read here, or
// when no text comes out (an earlier block stays). A write that fails
// returns its cause.
// record_offset names the item's record, extension is its extension: the
// record is read only for the extensions whose text is read here.
Status StoreOfficeText(storage::Store& store, int32_t record_offset, std::string_view extension,
                       std::string_view content);

}  // namespace core::formats

#endif  // QV_CORE_FORMATS_OFFICE_TEXT_H_
