// document_file.h
//
// The working file of an Office item shown in the document viewer, from
// its first writing to its return into the item:
//
//  - its path: the private temporary folder, then "_" + the database file
//    name without folder and extension + "_" + the item title + "_" + the
//    item ID + the extension, made one safe file name. Item Budget (ID 40,
//    ".xls") of Garden.qvnb: <temp>/_Garden_Budget_40.xls;
//  - its preparation: a file left from an earlier opening is shown as it
//    is (edits the user did not store yet are not overwritten); an item
//    without content starts from the empty document of its format that the
//    program ships ("office/empty.docx", ... in the shared data folder);
//    otherwise the decoded content is written;
//  - its commit: when the file's bytes differ from what the item holds (an
//    MD5 comparison), its text becomes the item's extracted text block and
//    its bytes the item's content.
//
// Thread safety: none beyond the Store's; the user-interface thread.

#ifndef QV_CORE_OFFICE_DOCUMENT_FILE_H_
#define QV_CORE_OFFICE_DOCUMENT_FILE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/status.h"
#include "core/storage/records.h"
#include "core/storage/store.h"

namespace core::office {

// The working file's path inside temp_folder (with its trailing "/"); every
// part read from the database goes through SafeFileTitle, so no title or
// extension can lead outside the folder. Empty when temp_folder is empty.
std::string DocumentTempPath(std::string_view temp_folder, std::string_view database_path,
                             std::string_view title, int32_t item_id,
                             std::string_view extension);

// The shipped empty document for extension, relative to the shared data
// folder ("office/empty.docx", "office/empty.doc", "office/empty.xlsx",
// "office/empty.xls"); empty for a format without one.
std::string DocumentTemplateName(std::string_view extension);

// How the working file came to be.
enum class DocumentSource {
  kLeftOver,   // there already: an earlier opening's, possibly edited
  kTemplate,   // the shipped empty document (the item had no content)
  kContent,    // the item's decoded content (possibly empty)
};

// Makes the working file at path for the item of record (Algorithm of
// loading a document): see above. shared_folder holds the templates.
// Fails (the caller shows "Open failed") when the content cannot be read
// or the file cannot be written; *md5_of_item then is unchanged.
// *md5_of_item receives the MD5 of what the item holds now (of the
// template for an item without content, of nothing for a left-over file of
// an item without content), the base the commit compares with.
Status PrepareDocumentFile(storage::Store& store, const storage::ItemRecord& record,
                           const std::string& path, std::string_view shared_folder,
                           DocumentSource* source, std::string* md5_of_item);

// True when the working file at path exists, is not empty and its MD5
// differs from md5_of_item.
bool DocumentChanged(const std::string& path, std::string_view md5_of_item);

// Stores the document: text (trimmed; blank or nullopt clears the block)
// as the extracted text block of the item whose record is at
// record_offset, then content as its content. The record is read afresh,
// so what was written to it since the document was loaded stays.
Status CommitDocument(storage::Store& store, int32_t record_offset, std::string_view content,
                      const std::optional<std::string>& text);

}  // namespace core::office

#endif  // QV_CORE_OFFICE_DOCUMENT_FILE_H_
