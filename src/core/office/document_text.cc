// document_text.cc

#include "core/office/document_text.h"

#include "core/formats/office_text.h"
#include "core/util/text_utils.h"

namespace core::office {

namespace {

// Chooses the spreadsheet text filter for ".xls" in any case, so ".XLS" gets the CSV format and
// ".doc" or ".wps" gets the Writer one.
bool IsSpreadsheet(std::string_view extension) { return util::ToLowerAscii(extension) == ".xls"; }

}  // namespace

bool ReadsLegacyText(std::string_view extension) {
  const std::string e = util::ToLowerAscii(extension);
  return e == ".doc" || e == ".wps" || e == ".xls";
}

std::optional<std::string> DocumentText(std::string_view content, std::string_view extension,
                                        const ConversionOptions& options) {
  // Package formats return their in-process result as it is and never reach the LibreOffice path
  // below.
  if (formats::ReadsOfficeText(extension)) return formats::OfficeDocumentText(content, extension);
  // Empty content is never written out for a LibreOffice run.
  if (!ReadsLegacyText(extension) || content.empty()) return std::nullopt;
  std::string text;
  const Status converted = ConvertDocumentBytes(
      content, extension, IsSpreadsheet(extension) ? kCalcTextFormat : kWriterTextFormat, &text,
      options);
  // A missing LibreOffice, a cancel, a time-out and an unreadable document all end as nullopt
  // here.
  if (!converted.ok()) return std::nullopt;
  // The text filter starts its output with a byte order mark.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  // Legacy text is capped at the same byte limit as the in-process formats.
  if (text.size() > formats::kMaxOfficeTextBytes) text.resize(formats::kMaxOfficeTextBytes);
  return text;
}

Status StoreLegacyText(storage::Store& store, int32_t record_offset, std::string_view extension,
                       std::string_view content) {
  // A missing converter is not an error: the item is kept without extracted text.
  if (!ReadsLegacyText(extension) || !LibreOfficeInstalled()) return Status::Ok();
  const std::optional<std::string> text = DocumentText(content, extension);
  // Text of blanks only is not stored, and the record is only read once there is text to write.
  if (!text || util::TrimBlanks(*text).empty()) return Status::Ok();
  std::optional<storage::ItemRecord> record = store.ReadItemRecord(record_offset);
  if (!record) return Status::Corruption("no item record at its offset in", store.file_name());
  return store.WriteExtractedText(&*record, *text);
}

}  // namespace core::office
