// rtf_document.cc
//
// Positions, flat text and editing of the rich text model (see rtf_document.h).

#include "core/formats/rtf_document.h"

#include <algorithm>
#include <cctype>

#include "core/util/utf8.h"

namespace core::formats {

// Pictures count as one character and raw groups as none, so positions skip over raw groups; the
// return after the switch is reached only for a value outside the enum.
size_t SpanChars(const Span& s) {
  switch (s.kind) {
    case SpanKind::kText: return util::Utf8CharCount(s.text);
    case SpanKind::kPicture: return 1;
    case SpanKind::kRaw: return 0;
  }
  return 0;
}

// Sums the spans' characters without the end mark; an empty paragraph gives 0.
size_t ContentChars(const Paragraph& p) {
  size_t n = 0;
  for (const Span& s : p.spans) n += SpanChars(s);
  return n;
}

namespace {

// Whether paragraph i's end mark counts as a character.
bool EndCounts(const RtfDocument& doc, size_t i) {
  // Only the last paragraph's ordinary end is left uncounted, so "ab" then "c" with plain ends has
  // the flat text "ab\rc", 4 characters, while a last paragraph ending a cell or row still adds
  // its mark.
  return i + 1 < doc.paragraphs.size() || doc.paragraphs[i].end != ParagraphEnd::kParagraph;
}

// A character position resolved to one paragraph and an offset into its content.
struct Locus {
  size_t paragraph = 0;
  size_t offset = 0;  // characters into the paragraph's content
};

// Finds the paragraph and the offset of `position`; positions past the end
// are clamped to the end. REQUIRES: the document has a paragraph.
Locus Locate(const RtfDocument& doc, size_t position) {
  // A position equal to a paragraph's end resolves to that paragraph, not to the start of the
  // next. Example "ab\rc": 2 gives {0,2}, 3 gives {1,0}, and 9 runs past the loop and is clamped
  // to {1,1}.
  size_t start = 0;
  const size_t n = doc.paragraphs.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t len = ContentChars(doc.paragraphs[i]);
    if (position <= start + len) return {i, position - start};
    const size_t next = start + len + (EndCounts(doc, i) ? 1 : 0);
    if (position < next) return {i, len};  // cannot happen: the mark is one char
    start = next;
  }
  return {n - 1, ContentChars(doc.paragraphs[n - 1])};
}

// Makes a span boundary at character `offset` of the paragraph's content and
// returns the index of the first span after it (the smallest such index, so
// raw groups standing at the boundary come after it).
size_t SplitAt(Paragraph* p, size_t offset) {
  // The acc == offset test comes before the span's length is read, so a zero-length raw span at
  // the boundary is never stepped over. Example: spans "abc","de" and offset 4 cut "de" into "d"
  // and "e" and return 2. The tail copies the span's format, field number included.
  size_t acc = 0;
  for (size_t i = 0; i < p->spans.size(); ++i) {
    if (acc == offset) return i;
    const size_t len = SpanChars(p->spans[i]);
    if (offset < acc + len) {
      // Only a text span can hold the offset strictly inside it.
      Span& s = p->spans[i];
      // Converts the character count into a byte offset, so a multi-byte UTF-8 character is never
      // cut in two.
      const size_t cut = util::Utf8Advance(s.text, 0, offset - acc);
      Span tail = s;
      tail.text = s.text.substr(cut);
      s.text.resize(cut);
      p->spans.insert(p->spans.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return i + 1;
    }
    acc += len;
  }
  return p->spans.size();
}

// Compacts in place with a write index. Only text spans merge, and only into the last kept span,
// so a picture or raw group between two equal runs keeps them apart.
void NormalizeParagraph(Paragraph* p) {
  std::vector<Span>& spans = p->spans;
  size_t out = 0;
  for (size_t i = 0; i < spans.size(); ++i) {
    Span& s = spans[i];
    if (s.kind == SpanKind::kText && s.text.empty()) continue;
    if (out > 0 && s.kind == SpanKind::kText && spans[out - 1].kind == SpanKind::kText &&
        spans[out - 1].format == s.format) {
      spans[out - 1].text += s.text;
      continue;
    }
    if (out != i) spans[out] = std::move(s);
    ++out;
  }
  spans.resize(out);
}

// The one difference from a default-constructed CharFormat is the document's default font.
CharFormat DefaultFormat(const RtfDocument& doc) {
  CharFormat f;
  f.font = doc.default_font;
  return f;
}

}  // namespace

// Always allocates, even for a format equal to the default.
SharedParagraphFormat::SharedParagraphFormat(ParagraphFormat format)
    : format_(std::make_shared<ParagraphFormat>(std::move(format))) {}

SharedParagraphFormat& SharedParagraphFormat::operator=(ParagraphFormat format) {
  // Replaces the pointer instead of writing through it, so paragraphs still sharing the old format
  // keep it.
  format_ = std::make_shared<ParagraphFormat>(std::move(format));
  return *this;
}

const ParagraphFormat& SharedParagraphFormat::get() const {
  // A null pointer reads as this default-constructed format, so default paragraphs allocate
  // nothing.
  static const ParagraphFormat kDefault;
  return format_ ? *format_ : kDefault;
}

ParagraphFormat& SharedParagraphFormat::Edit() {
  // Copies when the format is the null default or has another holder, so the returned reference
  // belongs to this paragraph alone.
  if (!format_ || format_.use_count() > 1) format_ = std::make_shared<ParagraphFormat>(get());
  return *format_;
}

bool SharedParagraphFormat::operator==(const SharedParagraphFormat& other) const {
  // Pointer identity is checked first, so shared formats and two null defaults match without a
  // member-wise comparison.
  return format_ == other.format_ || get() == other.get();
}

bool Span::operator==(const Span& o) const {
  if (kind != o.kind || !(format == o.format) || text != o.text) return false;
  if (kind != SpanKind::kPicture) return true;
  // Pictures compare by content; for text and raw spans the picture pointer is ignored.
  if (!picture || !o.picture) return picture == o.picture;
  return *picture == *o.picture;
}

bool Paragraph::operator==(const Paragraph& o) const {
  if (!(format == o.format) || spans != o.spans || end != o.end) return false;
  // Row layouts compare by content; a null layout equals only another null.
  if (!row || !o.row) return row == o.row;
  return *row == *o.row;
}

// Raw groups add nothing. A row end writes the same mark as a cell end.
std::string FlatText(const RtfDocument& doc) {
  std::string out;
  for (size_t i = 0; i < doc.paragraphs.size(); ++i) {
    const Paragraph& p = doc.paragraphs[i];
    for (const Span& s : p.spans) {
      if (s.kind == SpanKind::kText) {
        out += s.text;
      } else if (s.kind == SpanKind::kPicture) {
        util::AppendUtf8(kObjectChar, &out);
      }
    }
    if (EndCounts(doc, i)) out += p.end == ParagraphEnd::kParagraph ? kParagraphMark : kCellMark;
  }
  return out;
}

// Has to match FlatText's character count exactly, since positions from one are used with the
// other.
size_t TextLength(const RtfDocument& doc) {
  size_t n = 0;
  for (size_t i = 0; i < doc.paragraphs.size(); ++i) {
    n += ContentChars(doc.paragraphs[i]) + (EndCounts(doc, i) ? 1 : 0);
  }
  return n;
}

CharFormat FormatAt(const RtfDocument& doc, size_t position) {
  if (doc.paragraphs.empty()) return DefaultFormat(doc);
  const Locus at = Locate(doc, position);
  const Paragraph& p = doc.paragraphs[at.paragraph];
  if (at.offset > 0) {
    size_t acc = 0;
    for (const Span& s : p.spans) {
      const size_t len = SpanChars(s);
      // Takes the first span with characters whose end reaches the offset, so the character before
      // it decides. With spans "ab" bold and "cd" plain, offset 2 gives bold.
      if (len > 0 && at.offset <= acc + len) return s.format;
      acc += len;
    }
  }
  // At offset 0 the paragraph's first text or picture span decides, even an empty text span.
  for (const Span& s : p.spans) {
    if (s.kind != SpanKind::kRaw) return s.format;
  }
  // An empty paragraph takes the format the text before it ended with.
  for (size_t i = at.paragraph; i-- > 0;) {
    const auto& spans = doc.paragraphs[i].spans;
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
      if (it->kind != SpanKind::kRaw) return it->format;
    }
  }
  return DefaultFormat(doc);
}

void ChangeFormat(RtfDocument* doc, size_t start, size_t length,
                  const std::function<void(CharFormat*)>& change) {
  // Both ends are found before any split, so the same character positions stay valid while spans
  // are split.
  if (length == 0 || doc->paragraphs.empty()) return;
  const Locus from = Locate(*doc, start);
  const Locus to = Locate(*doc, start + length);
  for (size_t i = from.paragraph; i <= to.paragraph; ++i) {
    Paragraph& p = doc->paragraphs[i];
    const size_t a = i == from.paragraph ? from.offset : 0;
    const size_t b = i == to.paragraph ? to.offset : ContentChars(p);
    // Skips a paragraph the range touches only at its end, e.g. a range starting right at a
    // paragraph's end mark.
    if (b <= a) continue;
    const size_t first = SplitAt(&p, a);
    // Splitting at a first does not move b, because offsets count characters, not span indices.
    const size_t last = SplitAt(&p, b);
    for (size_t k = first; k < last; ++k) {
      if (p.spans[k].kind != SpanKind::kRaw) change(&p.spans[k].format);
    }
    NormalizeParagraph(&p);
  }
}

size_t InsertText(RtfDocument* doc, size_t position, std::string_view text,
                  const CharFormat& format) {
  if (text.empty()) return 0;
  // Locate needs at least one paragraph.
  if (doc->paragraphs.empty()) doc->paragraphs.emplace_back();
  Locus at = Locate(*doc, position);
  if (position >= TextLength(*doc) && doc->paragraphs.back().end != ParagraphEnd::kParagraph) {
    // After a table's last row: a new paragraph follows the table.
    Paragraph p;
    doc->paragraphs.push_back(std::move(p));
    at = {doc->paragraphs.size() - 1, 0};
  } else if (doc->paragraphs[at.paragraph].end == ParagraphEnd::kRow && at.paragraph > 0) {
    // Nothing stands between a row's last cell and the row's end.
    at.paragraph -= 1;
    at.offset = ContentChars(doc->paragraphs[at.paragraph]);
  }
  size_t inserted = 0;
  size_t pos = 0;
  while (true) {
    size_t eol = text.find_first_of("\r\n", pos);
    std::string_view line = text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
    // Taken again on every pass because inserting a paragraph can move the vector's storage.
    Paragraph* p = &doc->paragraphs[at.paragraph];
    if (!line.empty()) {
      const size_t k = SplitAt(p, at.offset);
      Span s;
      s.format = format;
      s.text = std::string(line);
      p->spans.insert(p->spans.begin() + static_cast<std::ptrdiff_t>(k), std::move(s));
      const size_t n = util::Utf8CharCount(line);
      at.offset += n;
      inserted += n;
    }
    if (eol == std::string_view::npos) {
      NormalizeParagraph(p);
      break;
    }
    pos = eol + 1;
    // "\r\n" is consumed as one break, so it makes one paragraph, not two.
    if (text[eol] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    // Split the paragraph: the first part ends here, the second keeps the end.
    const size_t k = SplitAt(p, at.offset);
    Paragraph tail;
    tail.format = p->format;
    tail.end = p->end;
    tail.row = p->row;
    tail.spans.assign(std::make_move_iterator(p->spans.begin() + static_cast<std::ptrdiff_t>(k)),
                      std::make_move_iterator(p->spans.end()));
    p->spans.resize(k);
    p->end = ParagraphEnd::kParagraph;
    p->row.reset();
    NormalizeParagraph(p);
    doc->paragraphs.insert(doc->paragraphs.begin() + static_cast<std::ptrdiff_t>(at.paragraph) + 1,
                           std::move(tail));
    at = {at.paragraph + 1, 0};
    // The new paragraph mark counts as one inserted character. Example: "a\r\nb" at the start of
    // "xy" gives "a" and "bxy" and returns 3.
    ++inserted;
  }
  return inserted;
}

bool DeleteRange(RtfDocument* doc, size_t start, size_t length) {
  if (length == 0 || doc->paragraphs.empty()) return true;
  const Locus from = Locate(*doc, start);
  const Locus to = Locate(*doc, start + length);
  // Every end inside the range is checked before anything changes, so a refused range leaves the
  // document untouched; the last paragraph's end is kept, so it is not checked.
  for (size_t i = from.paragraph; i < to.paragraph; ++i) {
    if (doc->paragraphs[i].end != ParagraphEnd::kParagraph) return false;
  }
  auto drop_visible = [](Paragraph* p, size_t first, size_t last) {
    std::vector<Span> kept;
    for (size_t k = 0; k < p->spans.size(); ++k) {
      // Only text and pictures in [first, last) go; raw groups stay where they were.
      if (k >= first && k < last && p->spans[k].kind != SpanKind::kRaw) continue;
      kept.push_back(std::move(p->spans[k]));
    }
    p->spans = std::move(kept);
  };
  if (from.paragraph == to.paragraph) {
    Paragraph& p = doc->paragraphs[from.paragraph];
    const size_t first = SplitAt(&p, from.offset);
    const size_t last = SplitAt(&p, to.offset);
    drop_visible(&p, first, last);
    NormalizeParagraph(&p);
    return true;
  }
  Paragraph& head = doc->paragraphs[from.paragraph];
  drop_visible(&head, SplitAt(&head, from.offset), head.spans.size());
  for (size_t i = from.paragraph + 1; i < to.paragraph; ++i) {
    Paragraph& mid = doc->paragraphs[i];
    drop_visible(&mid, 0, mid.spans.size());
    for (Span& s : mid.spans) head.spans.push_back(std::move(s));
  }
  Paragraph& tail = doc->paragraphs[to.paragraph];
  drop_visible(&tail, 0, SplitAt(&tail, to.offset));
  for (Span& s : tail.spans) head.spans.push_back(std::move(s));
  // The joined paragraph takes the second paragraph's format, end and row. Example: deleting 3
  // characters from 1 in "ab\rcd" leaves "ad".
  head.format = tail.format;
  head.end = tail.end;
  head.row = tail.row;
  NormalizeParagraph(&head);
  // The middle paragraphs and the tail have been moved into head, so the whole stretch after head
  // goes.
  doc->paragraphs.erase(doc->paragraphs.begin() + static_cast<std::ptrdiff_t>(from.paragraph) + 1,
                        doc->paragraphs.begin() + static_cast<std::ptrdiff_t>(to.paragraph) + 1);
  return true;
}

void Normalize(RtfDocument* doc) {
  for (Paragraph& p : doc->paragraphs) NormalizeParagraph(&p);
}

std::string HyperlinkTarget(std::string_view instruction) {
  size_t i = 0;
  auto skip_blanks = [&] {
    while (i < instruction.size() && std::isspace(static_cast<unsigned char>(instruction[i]))) ++i;
  };
  skip_blanks();
  constexpr std::string_view kWord = "HYPERLINK";
  // i never exceeds the size after skipping blanks, so this subtraction cannot wrap. The keyword
  // matches in any case.
  if (instruction.size() - i < kWord.size()) return {};
  for (size_t k = 0; k < kWord.size(); ++k) {
    if (std::toupper(static_cast<unsigned char>(instruction[i + k])) != kWord[k]) return {};
  }
  i += kWord.size();
  std::string prefix;
  while (true) {
    skip_blanks();
    // A switch: \l names a place in the document, others (\o tip, \t
    // frame) take an argument that is not the target.
    if (i + 1 < instruction.size() && instruction[i] == '\\') {
      const char sw = instruction[i + 1];
      i += 2;
      if (sw == 'l') {
        // \l makes the target a place in the document, e.g. HYPERLINK \l "top" gives "#top".
        prefix = "#";
        continue;
      }
      skip_blanks();
      if (i < instruction.size() && instruction[i] == '"') {
        const size_t close = instruction.find('"', i + 1);
        // Only a quoted argument of another switch is skipped; an unterminated quote takes the
        // rest.
        i = close == std::string_view::npos ? instruction.size() : close + 1;
      }
      continue;
    }
    break;
  }
  if (i >= instruction.size()) return {};
  if (instruction[i] == '"') {
    const size_t close = instruction.find('"', i + 1);
    // A target missing its closing quote runs to the end of the instruction.
    return prefix + std::string(instruction.substr(i + 1, close == std::string_view::npos
                                                               ? std::string_view::npos
                                                               : close - i - 1));
  }
  size_t end = i;
  while (end < instruction.size() && !std::isspace(static_cast<unsigned char>(instruction[end]))) ++end;
  return prefix + std::string(instruction.substr(i, end - i));
}

}  // namespace core::formats
