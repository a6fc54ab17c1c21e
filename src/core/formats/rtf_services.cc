// rtf_services.cc
//
// Replace all, insert and append documents, load text (see rtf_services.h).

#include "core/formats/rtf_services.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

#include "core/formats/rtf_reader.h"
#include "core/formats/rtf_writer.h"
#include "core/util/utf8.h"

namespace core::formats {
namespace {

// Turns UTF-8 into code points for searching; FoldCase maps one code point to one, so a folded
// needle's length is the number of characters it matches.
std::u32string Decode(std::string_view utf8, bool fold, bool line_breaks) {
  std::u32string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t c = util::NextUtf8(utf8, &pos);
    if (line_breaks && c == '\n') {
      // The '\r' was already pushed, so "\r\n" and "\n" both come out as a single '\r'.
      if (!out.empty() && out.back() == '\r') continue;  // "\r\n" is one break
      c = '\r';
    }
    out.push_back(fold ? FoldCase(c) : c);
  }
  return out;
}

// For "{\*\listtable ..." this gives "listtable": leading braces, backslashes and stars are
// skipped, then letters are taken.
std::string DestinationWord(std::string_view group) {
  size_t i = 0;
  while (i < group.size() && (group[i] == '{' || group[i] == '\\' || group[i] == '*')) ++i;
  size_t j = i;
  while (j < group.size() && ((group[j] >= 'a' && group[j] <= 'z') || (group[j] >= 'A' && group[j] <= 'Z'))) ++j;
  return std::string(group.substr(i, j - i));
}

// Raw RTF groups alone do not count as text, so a head or tail holding only them does not pass on
// the original paragraph's format.
bool HasContent(const Paragraph& p) {
  for (const Span& s : p.spans) {
    if (s.kind != SpanKind::kRaw) return true;
  }
  return false;
}

}  // namespace

char32_t FoldCase(char32_t c) {
  // Each range maps capitals only: Latin-1 capitals gain 32 except 0xD7; in Latin Extended-A the
  // capital of each pair is the even or odd member per range, e.g. 0x100 becomes 0x101 and 0x139
  // becomes 0x13A; Cyrillic 0x401 becomes 0x451.
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x137) return (c % 2 == 0) ? c + 1 : c;
  if (c >= 0x139 && c <= 0x148) return (c % 2 == 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return (c % 2 == 0) ? c + 1 : c;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c % 2 == 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

size_t ReplaceAll(RtfDocument* doc, std::string_view find, std::string_view replacement) {
  if (find.empty()) return 0;
  // Only the needle turns its line breaks into '\r'; the flat text is folded as it stands.
  const std::u32string needle = Decode(find, true, true);
  const std::u32string hay = Decode(FlatText(*doc), true, false);
  // Matches are found on the text as it was: the search resumes after each
  // match, which is where it resumes after each replacement in the new text.
  std::vector<size_t> matches;
  const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
  auto it = hay.begin();
  while (true) {
    const auto found = std::search(it, hay.end(), searcher);
    if (found == hay.end()) break;
    const size_t at = static_cast<size_t>(found - hay.begin());
    const std::u32string_view window(hay.data() + at, needle.size());
    if (window.find(static_cast<char32_t>(kCellMark)) != std::u32string_view::npos) {
      // A match crossing a cell mark is dropped and the search resumes one past its start, so a
      // later overlapping match can still be taken.
      it = found + 1;
      continue;
    }
    matches.push_back(at);
    // Matches never overlap: in "aaaa", "aa" is found at 0 and 2 only.
    it = found + static_cast<std::ptrdiff_t>(needle.size());
  }
  // Edit from the end so the positions found stay valid.
  size_t done = 0;
  for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
    // The format is read before the characters it comes from are deleted.
    CharFormat format = FormatAt(*doc, *m + 1);
    // A range that cannot be deleted is left as it is and not counted.
    if (!DeleteRange(doc, *m, needle.size())) continue;
    InsertText(doc, *m, replacement, format);
    ++done;
  }
  return done;
}

bool ReplaceAllInContent(std::string* content, std::string_view find, std::string_view replacement,
                         const TextDefaults& defaults) {
  RtfDocument doc = LoadRichText(*content, defaults);
  // Nothing is written back when nothing matched, so plain-text content stays plain.
  if (ReplaceAll(&doc, find, replacement) == 0) return false;
  *content = WriteRtf(doc);
  return true;
}

void InsertDocument(RtfDocument* doc, size_t position, const RtfDocument& other) {
  // An empty document adds nothing at all, not even its fonts.
  if (other.paragraphs.empty()) return;
  // Fonts: the same font (name, family, character set) is shared; others are
  // added under new numbers.
  std::vector<int> font_map(other.fonts.size(), -1);
  // New fonts are numbered above the highest number in use: with numbers 0 and 3, added fonts get
  // 4, 5 and so on.
  int next_number = 0;
  for (const FontInfo& f : doc->fonts) next_number = std::max(next_number, f.number + 1);
  for (size_t i = 0; i < other.fonts.size(); ++i) {
    const FontInfo& f = other.fonts[i];
    for (size_t k = 0; k < doc->fonts.size(); ++k) {
      const FontInfo& g = doc->fonts[k];
      if (g.name == f.name && g.charset == f.charset && g.family == f.family) {
        // font_map holds positions in doc->fonts, not font numbers.
        font_map[i] = static_cast<int>(k);
        break;
      }
    }
    if (font_map[i] < 0) {
      FontInfo added = f;
      added.number = next_number++;
      font_map[i] = static_cast<int>(doc->fonts.size());
      doc->fonts.push_back(added);
    }
  }
  if (doc->default_font < 0 && !doc->fonts.empty()) doc->default_font = 0;
  auto map_font = [&](int f) {
    // A font outside other's table maps to -1, which the span loop below turns into the document's
    // default font.
    return f >= 0 && static_cast<size_t>(f) < font_map.size() ? font_map[static_cast<size_t>(f)] : -1;
  };
  // Field 0 means no field, so only nonzero field ids are shifted: with two fields already in doc,
  // field 1 of other becomes 3.
  const uint32_t field_base = static_cast<uint32_t>(doc->fields.size());
  for (const Field& f : other.fields) doc->fields.push_back(f);
  for (const std::string& g : other.header_groups) {
    const std::string word = DestinationWord(g);
    bool present = false;
    // A document-level group is taken over only when doc has none with the same destination word.
    for (const std::string& h : doc->header_groups) present = present || DestinationWord(h) == word;
    if (!present) doc->header_groups.push_back(g);
  }
  std::vector<Paragraph> inserted = other.paragraphs;
  for (Paragraph& p : inserted) {
    const int numbering_font = map_font(p.format->numbering.font);
    // The format is edited only when the numbering font actually changes.
    if (numbering_font != p.format->numbering.font) p.format.Edit().numbering.font = numbering_font;
    for (Span& s : p.spans) {
      s.format.font = map_font(s.format.font);
      if (s.format.font < 0) s.format.font = doc->default_font;
      if (s.format.field != 0) s.format.field += field_base;
    }
  }

  // With nothing to split, the inserted paragraphs simply become the document.
  if (doc->paragraphs.empty()) {
    doc->paragraphs = std::move(inserted);
    return;
  }
  // Split the paragraph at the position into head and tail, then join the
  // first inserted paragraph to the head and the last to the tail where
  // both are ordinary paragraphs.
  const size_t total = TextLength(*doc);
  if (position > total) position = total;
  // Find the paragraph and the offset in it.
  size_t index = 0, offset = 0;
  {
    size_t pos = 0;
    for (index = 0; index < doc->paragraphs.size(); ++index) {
      const size_t len = ContentChars(doc->paragraphs[index]);
      if (position <= pos + len) {
        offset = position - pos;
        break;
      }
      // Each paragraph end counts as one character: with paragraphs of 3 and 4 characters,
      // position 5 gives index 1, offset 1, and position 3 stays at the end of paragraph 0.
      pos += len + 1;
    }
    if (index == doc->paragraphs.size()) {
      // Falls back to the end of the last paragraph.
      index = doc->paragraphs.size() - 1;
      offset = ContentChars(doc->paragraphs[index]);
    }
  }
  Paragraph original = std::move(doc->paragraphs[index]);
  Paragraph head;
  Paragraph tail;
  head.format = original.format;
  tail.format = original.format;
  // The tail carries the original's end and row, so whatever ended the split paragraph still ends
  // the last piece.
  tail.end = original.end;
  tail.row = original.row;
  {
    size_t acc = 0;
    for (Span& s : original.spans) {
      const size_t len = SpanChars(s);
      // A zero-length span standing exactly at the offset goes to the tail, not the head.
      if (acc + len <= offset && !(len == 0 && acc == offset)) {
        head.spans.push_back(std::move(s));
      } else if (acc >= offset) {
        tail.spans.push_back(std::move(s));
      } else {
        // Split a text span.
        const size_t cut = util::Utf8Advance(s.text, 0, offset - acc);
        Span second = s;
        second.text = s.text.substr(cut);
        s.text.resize(cut);
        head.spans.push_back(std::move(s));
        tail.spans.push_back(std::move(second));
      }
      acc += len;
    }
  }
  auto ordinary = [](const Paragraph& p) {
    return p.end == ParagraphEnd::kParagraph && !p.format->in_table;
  };
  const bool head_text = HasContent(head);
  const bool tail_text = HasContent(tail);
  const size_t n = inserted.size();
  std::vector<Paragraph> result;
  Paragraph& first = inserted.front();
  const bool join_first = ordinary(first);
  // The head joins the first inserted paragraph only when that paragraph ends plainly and lies
  // outside a table; otherwise the head stays its own paragraph.
  if (join_first) {
    // Text joined to what stood before keeps that paragraph's format.
    if (head_text) first.format = original.format;
    first.spans.insert(first.spans.begin(), std::make_move_iterator(head.spans.begin()),
                       std::make_move_iterator(head.spans.end()));
  } else if (!head.spans.empty()) {
    result.push_back(std::move(head));
  }
  Paragraph& last = inserted.back();
  if (ordinary(last) && (n > 1 || join_first)) {
    if (n > 1 && tail_text) last.format = original.format;
    if (n == 1 && tail_text) last.format = original.format;
    last.spans.insert(last.spans.end(), std::make_move_iterator(tail.spans.begin()),
                      std::make_move_iterator(tail.spans.end()));
    // The last paragraph takes the original's place in any table, its end and its row, since the
    // tail's spans now end there.
    last.format.Edit().in_table = original.format->in_table;
    last.end = original.end;
    last.row = original.row;
    for (Paragraph& p : inserted) result.push_back(std::move(p));
  } else {
    for (Paragraph& p : inserted) result.push_back(std::move(p));
    // The tail is kept as its own paragraph even when empty, so the original paragraph end
    // survives.
    result.push_back(std::move(tail));
  }
  doc->paragraphs.erase(doc->paragraphs.begin() + static_cast<std::ptrdiff_t>(index));
  // The split paragraph's single slot is replaced by the whole result.
  doc->paragraphs.insert(doc->paragraphs.begin() + static_cast<std::ptrdiff_t>(index),
                         std::make_move_iterator(result.begin()), std::make_move_iterator(result.end()));
  Normalize(doc);
}

void LoadText(RtfDocument* doc, std::string_view text, const TextDefaults& defaults) {
  *doc = DocumentFromPlainText(text, defaults);
}

}  // namespace core::formats
