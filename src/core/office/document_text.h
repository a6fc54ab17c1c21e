// document_text.h
//
// The text of an Office item for the search and for titles, whatever its
// format: the packages (.docx, .xlsx, .odt, ...) are read in-process; the
// legacy binary formats of word processors (.doc, .wps) and spreadsheets
// (.xls) through a headless LibreOffice conversion to text.
//
// Thread safety: stateless; a legacy conversion blocks its caller for
// seconds, so interactive callers run it off the user-interface thread.

#ifndef QV_CORE_OFFICE_DOCUMENT_TEXT_H_
#define QV_CORE_OFFICE_DOCUMENT_TEXT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/status.h"
#include "core/office/libreoffice.h"
#include "core/storage/store.h"

namespace core::office {

// True for the extensions whose text only LibreOffice reads: ".doc",
// ".wps", ".xls" (any case).
bool ReadsLegacyText(std::string_view extension);

// The text (UTF-8) of the document content of the given extension; nullopt
// when the format is not an Office one, the document cannot be read, or
// (for the legacy formats) LibreOffice is missing or fails.
std::optional<std::string> DocumentText(std::string_view content, std::string_view extension,
                                        const ConversionOptions& options = {});

// Keeps the text of a legacy-format item (an imported or added file) in
// its record's extracted text block, so that the search finds it at once.
// Nothing is done for other extensions, without LibreOffice, or when no
// text comes out; only a failed write is an error.
Status StoreLegacyText(storage::Store& store, int32_t record_offset, std::string_view extension,
                       std::string_view content);

}  // namespace core::office

#endif  // QV_CORE_OFFICE_DOCUMENT_TEXT_H_
