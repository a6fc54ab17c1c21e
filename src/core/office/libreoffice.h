// libreoffice.h
//
// Conversions of Office documents through LibreOffice run headless
// ("soffice --convert-to"): to PDF for the document viewer, to text for the
// search when a format is not read in-process.
//
// Each conversion works in a folder of its own inside the private
// temporary folder: the document is copied there, LibreOffice runs with a
// profile folder of its own there (so it never meets the user's running
// LibreOffice, whose profile is locked) and writes its output there. The
// converted bytes are returned and the folder is removed on every path out,
// a time-out or a cancel included, so a conversion leaves no file behind.
//
// LibreOffice is started from an argument vector in a process group of its
// own; a time-out or a cancel kills the whole group (the launcher and the
// office process it starts).
//
// Thread safety: every function may be called from any thread; concurrent
// conversions do not share any file.

#ifndef QV_CORE_OFFICE_LIBREOFFICE_H_
#define QV_CORE_OFFICE_LIBREOFFICE_H_

#include <atomic>
#include <string>
#include <string_view>

#include "core/base/status.h"

namespace core::office {

// A cold LibreOffice start takes seconds; a document that is still being
// converted after this long is taken as one LibreOffice cannot handle.
inline constexpr int kConversionTimeoutMs = 90000;

// The converter's "--convert-to" arguments and the extensions of the files
// they write.
inline constexpr char kPdfFormat[] = "pdf";
inline constexpr char kWriterTextFormat[] = "txt:Text (encoded):UTF8";
// Tab-separated cells, double quotes, UTF-8 (character set 76), first line
// included.
inline constexpr char kCalcTextFormat[] = "csv:Text - txt - csv (StarCalc):9,34,76,1";

struct ConversionOptions {
  int timeout_ms = kConversionTimeoutMs;
  // When given and set (by another thread), the conversion stops soon:
  // LibreOffice is killed and the result is Cancelled.
  const std::atomic<bool>* cancelled = nullptr;
};

// True when a LibreOffice ("soffice") is on PATH.
bool LibreOfficeInstalled();

// Converts the document in the bytes content (a file of the given extension,
// "." included) with format and returns the converted file's bytes in
// *converted. NotFound when LibreOffice is not installed; Corruption when
// it wrote nothing (a damaged or empty document); IoError when the work
// folder cannot be made; Cancelled on a cancel or time-out.
Status ConvertDocumentBytes(std::string_view content, std::string_view extension,
                            std::string_view format, std::string* converted,
                            const ConversionOptions& options = {});

// The same for the document in the file at path (its extension is the
// path's); the file itself is only read, so a program editing it is not
// disturbed.
Status ConvertDocumentFile(const std::string& path, std::string_view format,
                           std::string* converted, const ConversionOptions& options = {});

}  // namespace core::office

#endif  // QV_CORE_OFFICE_LIBREOFFICE_H_
