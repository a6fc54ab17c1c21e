// rtf_append.cc
//
// Appending one rich text document to another (see rtf_append.h).

#include "core/formats/rtf_append.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace core::formats {
namespace {

// The target paragraphs whose formats an appended paragraph may share.
constexpr size_t kRecentFormats = 8;

// The destination word of a document-level group:
// "{\*\listtable{...}}" => "listtable", "{\stylesheet{...}}" => "stylesheet".
std::string_view DestinationWord(std::string_view group) {
  size_t i = 0;
  while (i < group.size() && (group[i] == '{' || group[i] == '\\' || group[i] == '*' ||
                              group[i] == ' ' || group[i] == '\r' || group[i] == '\n')) {
    ++i;
  }
  size_t j = i;
  while (j < group.size() && ((group[j] >= 'a' && group[j] <= 'z') || (group[j] >= 'A' && group[j] <= 'Z'))) ++j;
  return group.substr(i, j - i);
}

bool IsListGroup(std::string_view word) { return word == "listtable" || word == "listoverridetable"; }

// The groups of one kind (the style sheet, or the two list tables), joined
// in order; empty when the document has none.
std::string GroupsOfKind(const std::vector<std::string>& groups, bool lists) {
  std::string joined;
  for (const std::string& g : groups) {
    const std::string_view word = DestinationWord(g);
    if (lists ? IsListGroup(word) : word == "stylesheet") joined += g;
  }
  return joined;
}

// Where a table of references (style sheet or list tables) of the appended
// document goes: its references stay valid when the target has the same
// table or none at all (it is then taken over); otherwise they are dropped.
enum class TableMerge { kKeep, kTakeOver, kDropReferences };

TableMerge MergeTable(const RtfDocument& doc, const RtfDocument& other, bool lists) {
  const std::string theirs = GroupsOfKind(other.header_groups, lists);
  if (theirs.empty()) return TableMerge::kKeep;
  const std::string ours = GroupsOfKind(doc.header_groups, lists);
  if (ours.empty()) return TableMerge::kTakeOver;
  return ours == theirs ? TableMerge::kKeep : TableMerge::kDropReferences;
}

// The index in doc->fonts of a font like `font` (same name and character
// set), adding it when there is none; it keeps its number when that is free.
int MergeFont(RtfDocument* doc, const FontInfo& font) {
  int next_number = 0;
  bool number_taken = false;
  for (size_t k = 0; k < doc->fonts.size(); ++k) {
    const FontInfo& mine = doc->fonts[k];
    if (mine.name == font.name && mine.charset == font.charset) return static_cast<int>(k);
    next_number = std::max(next_number, mine.number + 1);
    number_taken = number_taken || mine.number == font.number;
  }
  FontInfo added = font;
  if (number_taken || added.number < 0) added.number = next_number;
  doc->fonts.push_back(std::move(added));
  return static_cast<int>(doc->fonts.size() - 1);
}

void MergeColors(RtfDocument* doc, const RtfDocument& other) {
  if (doc->colors.empty()) {
    doc->colors = other.colors;  // same table, same numbers
    return;
  }
  for (const std::optional<Color>& c : other.colors) {
    if (c && std::find(doc->colors.begin(), doc->colors.end(), c) == doc->colors.end()) {
      doc->colors.push_back(c);
    }
  }
}

// Gives appended paragraphs their remapped formats, computing each distinct
// format once and sharing it with an equal one of the target's last
// paragraphs where there is one.
class FormatMapper {
 public:
  FormatMapper(const RtfDocument& doc, const std::vector<int>& font_map, bool drop_styles,
               bool drop_lists)
      : font_map_(font_map), drop_styles_(drop_styles), drop_lists_(drop_lists) {
    const size_t n = doc.paragraphs.size();
    for (size_t i = n > kRecentFormats ? n - kRecentFormats : 0; i < n; ++i) {
      recent_.push_back(doc.paragraphs[i].format);
    }
  }

  void Map(SharedParagraphFormat* format) {
    const ParagraphFormat* key = &format->get();
    if (const auto it = done_.find(key); it != done_.end()) {
      *format = it->second.second;
      return;
    }
    ParagraphFormat f = format->get();
    Numbering& n = f.numbering;
    if (n.font >= 0) {
      n.font = static_cast<size_t>(n.font) < font_map_.size() ? font_map_[static_cast<size_t>(n.font)] : -1;
    }
    if (drop_styles_) f.style = -1;
    if (drop_lists_) {
      n.list = 0;
      n.list_level = 0;
    }
    SharedParagraphFormat mapped = f == format->get() ? *format : SharedParagraphFormat(f);
    for (const SharedParagraphFormat& r : recent_) {
      if (r.get() == f) {
        mapped = r;
        break;
      }
    }
    // The original is held here, so its address cannot be reused by a
    // format made later in this call.
    done_.emplace(key, std::make_pair(*format, mapped));
    *format = std::move(mapped);
  }

 private:
  const std::vector<int>& font_map_;
  const bool drop_styles_;
  const bool drop_lists_;
  std::vector<SharedParagraphFormat> recent_;
  // Original format => (the original, held; its mapped format).
  std::unordered_map<const ParagraphFormat*,
                     std::pair<SharedParagraphFormat, SharedParagraphFormat>> done_;
};

bool IsEmpty(const RtfDocument& doc) {
  return doc.paragraphs.empty() && doc.fonts.empty() && doc.colors.empty() && doc.fields.empty() &&
         doc.header_groups.empty() && doc.document_words.empty();
}

}  // namespace

void AppendRtfDocument(RtfDocument* doc, RtfDocument other) {
  if (other.paragraphs.empty()) return;
  // The appended paragraphs stay as long as the target does: their span
  // lists give back what their growth left unused (about a quarter of a
  // document read from RTF).
  for (Paragraph& p : other.paragraphs) p.spans.shrink_to_fit();
  if (IsEmpty(*doc)) {
    *doc = std::move(other);
    return;
  }

  // Fonts.
  const bool had_fonts = !doc->fonts.empty();
  std::vector<int> font_map(other.fonts.size(), -1);
  for (size_t i = 0; i < other.fonts.size(); ++i) font_map[i] = MergeFont(doc, other.fonts[i]);
  auto map_font = [&](int f) {
    return f >= 0 && static_cast<size_t>(f) < font_map.size() ? font_map[static_cast<size_t>(f)] : -1;
  };
  int mapped_default = map_font(other.default_font);
  if (!had_fonts && doc->default_font < 0) doc->default_font = mapped_default;
  if (mapped_default < 0) mapped_default = doc->default_font;

  MergeColors(doc, other);

  // Document-level groups.
  const TableMerge styles = MergeTable(*doc, other, false);
  const TableMerge lists = MergeTable(*doc, other, true);
  for (std::string& g : other.header_groups) {
    const std::string_view word = DestinationWord(g);
    const TableMerge kind = word == "stylesheet" ? styles : IsListGroup(word) ? lists : TableMerge::kKeep;
    bool take = kind == TableMerge::kTakeOver;
    if (kind == TableMerge::kKeep && word != "stylesheet" && !IsListGroup(word)) {
      take = std::none_of(doc->header_groups.begin(), doc->header_groups.end(),
                          [&](const std::string& h) { return DestinationWord(h) == word; });
    }
    if (take) doc->header_groups.push_back(std::move(g));
  }
  if (doc->document_words.empty()) doc->document_words = std::move(other.document_words);

  // Fields.
  const uint32_t field_base = static_cast<uint32_t>(doc->fields.size());
  const size_t field_count = other.fields.size();
  doc->fields.insert(doc->fields.end(), std::make_move_iterator(other.fields.begin()),
                     std::make_move_iterator(other.fields.end()));

  FormatMapper formats(*doc, font_map, styles == TableMerge::kDropReferences,
                       lists == TableMerge::kDropReferences);
  for (Paragraph& p : other.paragraphs) {
    formats.Map(&p.format);
    for (Span& s : p.spans) {
      const int font = map_font(s.format.font);
      s.format.font = font >= 0 ? font : mapped_default;
      if (s.format.field > field_count) s.format.field = 0;  // names no field of its document
      if (s.format.field != 0) s.format.field += field_base;
    }
  }

  // The separator, then the paragraphs.
  if (!doc->paragraphs.empty()) doc->paragraphs.emplace_back();
  doc->paragraphs.insert(doc->paragraphs.end(), std::make_move_iterator(other.paragraphs.begin()),
                         std::make_move_iterator(other.paragraphs.end()));
}

}  // namespace core::formats
