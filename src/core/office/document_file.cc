// document_file.cc

#include "core/office/document_file.h"

#include <cerrno>
#include <filesystem>

#include "core/platform/atomic_file.h"
#include "core/util/files.h"
#include "core/util/md5.h"
#include "core/util/safe_file_title.h"
#include "core/util/text_utils.h"

namespace core::office {

namespace {

// The file name without folder and extension.
std::string FileTitleOf(std::string_view path) {
  // Only '/' separates folders: "/data/Garden.qvnb" gives "Garden", and a leading dot is not taken
  // as an extension, so ".notes" stays ".notes".
  const size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

// Errors are ignored and count as absent; a folder at path is not a regular file and counts as
// absent too.
bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

std::string DocumentTempPath(std::string_view temp_folder, std::string_view database_path,
                             std::string_view title, int32_t item_id,
                             std::string_view extension) {
  // Without a temp folder there is no path; temp_folder is joined as it stands, so it must end
  // with its separator.
  if (temp_folder.empty()) return "";
  const std::string name = "_" + FileTitleOf(database_path) + "_" +
                           util::SafeFileTitle(title) + "_" + std::to_string(item_id) +
                           std::string(extension);
  // The joined name goes through SafeFileTitle once more, after the title alone already did.
  return std::string(temp_folder) + util::SafeFileTitle(name);
}

std::string DocumentTemplateName(std::string_view extension) {
  // Matching is case-insensitive and the result uses the lowercased extension: ".DOCX" gives
  // "office/empty.docx".
  const std::string e = util::ToLowerAscii(extension);
  if (e == ".docx" || e == ".doc" || e == ".xlsx" || e == ".xls") return "office/empty" + e;
  return "";
}

Status PrepareDocumentFile(storage::Store& store, const storage::ItemRecord& record,
                           const std::string& path, std::string_view shared_folder,
                           DocumentSource* source, std::string* md5_of_item) {
  std::string content;
  // An item counts as having no content when its offset is 0 or its size is not positive.
  const bool has_content = record.content_offset() != 0 && record.content_size() > 0;
  // The content is read even when a left-over file will be kept, because its MD5 is the commit's
  // base; a failed read returns before source or md5_of_item is set.
  if (has_content && !store.ReadContent(record, &content, true)) {
    return Status::Corruption("cannot read the item's content in", store.file_name());
  }
  if (Exists(path)) {
    *source = DocumentSource::kLeftOver;
    *md5_of_item = has_content ? util::Md5Hex(content) : util::Md5Hex("");
    return Status::Ok();
  }
  if (!has_content) {
    const std::string name = DocumentTemplateName(record.extension());
    std::string empty_document;
    // With no template for the format, no shared folder or an unreadable template, an item without
    // content falls through to writing its empty content.
    if (!name.empty() && !shared_folder.empty() &&
        util::ReadFileToString(std::string(shared_folder) + name, &empty_document)) {
      if (Status s = platform::ReplaceFileAtomically(path, empty_document); !s.ok()) return s;
      *source = DocumentSource::kTemplate;
      *md5_of_item = util::Md5Hex(empty_document);
      return Status::Ok();
    }
  }
  // An empty content still makes the (empty) file, which the viewer
  // reports as an empty document.
  if (Status s = platform::ReplaceFileAtomically(path, content); !s.ok()) return s;
  *source = DocumentSource::kContent;
  *md5_of_item = util::Md5Hex(content);
  return Status::Ok();
}

bool DocumentChanged(const std::string& path, std::string_view md5_of_item) {
  std::string bytes;
  // An unreadable or empty working file counts as unchanged, so it never replaces the item's
  // content.
  if (!util::ReadFileToString(path, &bytes) || bytes.empty()) return false;
  return util::Md5Hex(bytes) != md5_of_item;
}

Status CommitDocument(storage::Store& store, int32_t record_offset, std::string_view content,
                      const std::optional<std::string>& text) {
  std::optional<storage::ItemRecord> record = store.ReadItemRecord(record_offset);
  if (!record) return Status::Corruption("no item record at its offset in", store.file_name());
  // Trimming only decides whether the text is blank; a non-blank text is stored as given,
  // untrimmed.
  const std::string trimmed = text ? util::TrimBlanks(*text) : std::string();
  if (Status s = store.WriteExtractedText(&*record, trimmed.empty() ? std::string() : *text);
      !s.ok()) {
    return s;
  }
  // The text block is written first; when that fails, the function returns before the content is
  // written.
  return store.WriteContent(&*record, content);
}

}  // namespace core::office
