// office_text.cc
//
// Text out of Office Open XML and OpenDocument packages (libzip, pugixml).

#include "core/formats/office_text.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "core/util/text_utils.h"

namespace core::formats {

namespace {

enum class Package { kNone, kWord, kExcel, kPowerPoint, kOpenDocument };

// Case is folded first, so ".DOCX" gives kWord. The legacy formats give kNone.
Package PackageOf(std::string_view extension) {
  const std::string e = util::ToLowerAscii(extension);
  if (e == ".docx" || e == ".docm") return Package::kWord;
  if (e == ".xlsx" || e == ".xlsm") return Package::kExcel;
  if (e == ".pptx") return Package::kPowerPoint;
  if (e == ".odt" || e == ".ods" || e == ".odp") return Package::kOpenDocument;
  return Package::kNone;
}

// An open zip archive over bytes in memory.
class Archive {
 public:
  explicit Archive(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The buffer source is created with freep 0, so libzip never frees the bytes, and they must
    // outlive the Archive. If opening fails, the source is freed here. Any failure leaves archive_
    // null and ok() false.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source) {
      archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
      if (!archive_) zip_source_free(source);
    }
    zip_error_fini(&error);
  }
  ~Archive() {
    if (archive_) zip_discard(archive_);
  }
  // Copying is deleted because two copies would each discard the same handle.
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool ok() const { return archive_ != nullptr; }

  // The names of the entries that start with prefix and end with suffix.
  std::vector<std::string> Names(std::string_view prefix, std::string_view suffix) const {
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
      if (!name) continue;
      const std::string_view n = name;
      // The size check stops prefix and suffix from overlapping within a short name.
      if (n.size() >= prefix.size() + suffix.size() && n.substr(0, prefix.size()) == prefix &&
          n.substr(n.size() - suffix.size()) == suffix) {
        names.emplace_back(n);
      }
    }
    return names;
  }

  // The entry's bytes; false when it is missing, too large or unreadable.
  bool Read(const std::string& name, std::string* bytes) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The declared size is checked before anything is inflated: a part with no size, or with a
    // size over kMaxOfficePartBytes, is refused.
    if (zip_stat(archive_, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > kMaxOfficePartBytes) {
      return false;
    }
    zip_file_t* file = zip_fopen(archive_, name.c_str(), 0);
    if (!file) return false;
    bytes->assign(static_cast<size_t>(stat.size), '\0');
    const zip_int64_t read = zip_fread(file, bytes->data(), bytes->size());
    zip_fclose(file);
    if (read < 0) return false;
    // A short read shrinks the buffer to the bytes actually read.
    bytes->resize(static_cast<size_t>(read));
    return true;
  }

 private:
  zip_t* archive_ = nullptr;
};

bool ParsePart(const Archive& archive, const std::string& name, pugi::xml_document* doc) {
  std::string bytes;
  if (!archive.Read(name, &bytes)) return false;
  return static_cast<bool>(doc->load_buffer(bytes.data(), bytes.size(), pugi::parse_default));
}

// The number in "xl/worksheets/sheet12.xml": 12 (0 when none), so parts
// sort as the application numbers them.
long PartNumber(const std::string& name) {
  // Expects a name containing '.', which holds for every name from NumberedParts since each ends
  // in ".xml". The digits just before the dot are read, so "slide12.xml" gives 12 and "slide.xml"
  // gives 0.
  const size_t end = name.rfind('.');
  size_t start = end;
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
  return start < end ? std::strtol(name.c_str() + start, nullptr, 10) : 0;
}

std::vector<std::string> NumberedParts(const Archive& archive, std::string_view prefix) {
  std::vector<std::string> names = archive.Names(prefix, ".xml");
  // Sorting by number puts "sheet10" after "sheet9". std::sort is not stable, so parts with equal
  // numbers come in no set order.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return PartNumber(a) < PartNumber(b);
  });
  return names;
}

// What the walk takes from one kind of part.
struct TextNames {
  const char* paragraph;      // ends a line when it ends
  const char* text;           // its text children are taken; null: all text
  const char* tab;
  const char* line_break;
  const char* spaces = nullptr;  // ODF text:s, with its count in text:c
};

// True when name is want; a null want names nothing.
bool Is(std::string_view name, const char* want) { return want && name == want; }

void Append(std::string_view text, std::string* out) {
  // room is what remains under kMaxOfficeTextBytes, and it is 0 once out reaches the limit.
  const size_t room = kMaxOfficeTextBytes - std::min(out->size(), kMaxOfficeTextBytes);
  out->append(text.substr(0, std::min(text.size(), room)));
}

// Walks the nodes below root in document order without recursion (a
// deeply nested part cannot exhaust the stack).
void WalkText(const pugi::xml_node& root, const TextNames& names, std::string* out) {
  // An element's tab, break or blanks are written when it is entered, and a paragraph's line end
  // when it is left, after its whole subtree. Example: <w:p><w:r><w:t>Hi</w:t></w:r></w:p> gives
  // "Hi\n".
  pugi::xml_node n = root.first_child();
  while (n && out->size() < kMaxOfficeTextBytes) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
      if (!names.text || Is(n.parent().name(), names.text)) Append(n.value(), out);
    } else if (n.type() == pugi::node_element) {
      const std::string_view name = n.name();
      if (Is(name, names.tab)) Append("\t", out);
      if (Is(name, names.line_break)) Append("\n", out);
      if (Is(name, names.spaces)) {
        // Without text:c, one blank is written, and any count is held to between 1 and 1000.
        const int count = std::clamp(n.attribute("text:c").as_int(1), 1, 1000);
        Append(std::string(static_cast<size_t>(count), ' '), out);
      }
    }
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    // Each finished node may end a paragraph. The walk then moves to the next sibling or up a
    // level, and stops on reaching root, so root's own line end is never written.
    for (;;) {
      if (n.type() == pugi::node_element && Is(n.name(), names.paragraph)) {
        Append("\n", out);
      }
      if (n.next_sibling()) {
        n = n.next_sibling();
        break;
      }
      n = n.parent();
      if (!n || n == root) {
        n = pugi::xml_node();
        break;
      }
    }
  }
}

// Only word/document.xml is parsed. A part that yields no text still gives an empty string, not
// nullopt.
std::optional<std::string> WordText(const Archive& archive) {
  pugi::xml_document doc;
  if (!ParsePart(archive, "word/document.xml", &doc)) return std::nullopt;
  std::string text;
  WalkText(doc, {"w:p", "w:t", "w:tab", "w:br"}, &text);
  return text;
}

std::optional<std::string> PowerPointText(const Archive& archive) {
  std::string text;
  bool any = false;
  // Slides are read in number order and any slide that does not parse is skipped. nullopt comes
  // only when no slide parses.
  for (const std::string& name : NumberedParts(archive, "ppt/slides/slide")) {
    pugi::xml_document doc;
    if (!ParsePart(archive, name, &doc)) continue;
    any = true;
    WalkText(doc, {"a:p", "a:t", nullptr, "a:br"}, &text);
  }
  if (!any) return std::nullopt;
  return text;
}

// The text of one cell-like node: its t children (rich runs included).
std::string CellString(const pugi::xml_node& node) {
  std::string text;
  // With no paragraph element named, the t texts of a shared or inline string run together without
  // line ends.
  WalkText(node, {nullptr, "t", nullptr, nullptr}, &text);
  return text;
}

std::optional<std::string> ExcelText(const Archive& archive) {
  std::vector<std::string> shared;
  pugi::xml_document strings;
  if (ParsePart(archive, "xl/sharedStrings.xml", &strings)) {
    for (pugi::xml_node si : strings.child("sst").children("si")) shared.push_back(CellString(si));
  }
  std::string text;
  bool any = false;
  for (const std::string& name : NumberedParts(archive, "xl/worksheets/sheet")) {
    pugi::xml_document sheet;
    if (!ParsePart(archive, name, &sheet)) continue;
    any = true;
    for (pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row")) {
      bool first = true;
      for (pugi::xml_node cell : row.children("c")) {
        const std::string_view type = cell.attribute("t").value();
        std::string value;
        if (type == "s") {
          const long index = std::strtol(cell.child_value("v"), nullptr, 10);
          // A missing or unparsable v gives index 0. An index outside the table, including any
          // index when sharedStrings.xml is absent, leaves the value empty.
          if (index >= 0 && static_cast<size_t>(index) < shared.size()) value = shared[index];
        } else if (type == "inlineStr") {
          value = CellString(cell.child("is"));
        } else {
          value = cell.child_value("v");
        }
        // Empty cells are skipped entirely, so no tab marks a gap: "x" in A and "y" in C give
        // "x\ty\n", and a row with no values gives no line.
        if (value.empty()) continue;
        if (!first) Append("\t", &text);
        Append(value, &text);
        first = false;
      }
      if (!first) Append("\n", &text);
      // Once the text limit is reached, the remaining rows of this sheet are not walked.
      if (text.size() >= kMaxOfficeTextBytes) break;
    }
  }
  if (!any) return std::nullopt;
  return text;
}

std::optional<std::string> OpenDocumentText(const Archive& archive) {
  pugi::xml_document doc;
  if (!ParsePart(archive, "content.xml", &doc)) return std::nullopt;
  const pugi::xml_node body = doc.child("office:document-content").child("office:body");
  if (!body) return std::nullopt;
  std::string text;
  // Paragraphs and headings end lines; spreadsheet cells hold paragraphs.
  WalkText(body, {"text:p", nullptr, "text:tab", "text:line-break", "text:s"}, &text);
  return text;
}

}  // namespace

bool ReadsOfficeText(std::string_view extension) {
  return PackageOf(extension) != Package::kNone;
}

bool KeepsOfficeText(std::string_view extension) {
  if (ReadsOfficeText(extension)) return true;
  const std::string e = util::ToLowerAscii(extension);
  return e == ".doc" || e == ".xls" || e == ".ppt" || e == ".wps";
}

std::optional<std::string> OfficeDocumentText(std::string_view package,
                                              std::string_view extension) {
  const Package kind = PackageOf(extension);
  // The kind is checked before the archive is opened, so other bytes never reach libzip. The kNone
  // case below cannot be reached.
  if (kind == Package::kNone) return std::nullopt;
  Archive archive(package);
  if (!archive.ok()) return std::nullopt;
  switch (kind) {
    case Package::kWord:
      return WordText(archive);
    case Package::kExcel:
      return ExcelText(archive);
    case Package::kPowerPoint:
      return PowerPointText(archive);
    case Package::kOpenDocument:
      return OpenDocumentText(archive);
    case Package::kNone:
      break;
  }
  return std::nullopt;
}

Status StoreOfficeText(storage::Store& store, int32_t record_offset, std::string_view extension,
                       std::string_view content) {
  // The checks run cheapest first: extension, then extraction, then a blank check, and the record
  // is read only when there is text to store. Text made only of blanks counts as none.
  if (!ReadsOfficeText(extension)) return Status::Ok();
  const std::optional<std::string> text = OfficeDocumentText(content, extension);
  if (!text || util::TrimBlanks(*text).empty()) return Status::Ok();
  std::optional<storage::ItemRecord> record = store.ReadItemRecord(record_offset);
  // A record missing at its offset is reported as corruption. Otherwise, the status from
  // WriteExtractedText is returned.
  if (!record) return Status::Corruption("no item record at its offset in", store.file_name());
  return store.WriteExtractedText(&*record, *text);
}

}  // namespace core::formats
