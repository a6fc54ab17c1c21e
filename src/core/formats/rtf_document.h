// rtf_document.h
//
// The in-memory model of a rich text document, the form in which text items
// are edited, searched, exported and shown. A document is a flat list of
// paragraphs; each paragraph holds spans (text runs, pictures, and RTF groups
// the model does not understand, kept as raw bytes so that nothing is lost
// when the document is written back). Tables are paragraphs marked "in table":
// a cell is closed by a paragraph ending in kCell, a row by an empty paragraph
// ending in kRow that carries the row's layout (cell edges, borders).
//
// Text is UTF-8. Positions used by the editing functions below count
// characters (Unicode code points) in the document's flat text:
//   - a text span counts its characters (a tab, a line break U+000B included);
//   - a picture counts 1 (it shows as U+FFFC in the flat text);
//   - a raw group counts 0 (it is invisible);
//   - every paragraph end counts 1: "\r" after a paragraph, "\a" (U+0007)
//     after a cell or a row. The end of the last paragraph is not counted
//     when it is an ordinary paragraph end (it cannot be deleted, as in any
//     rich edit control).
//
// Thread safety: plain values; no shared state.

#ifndef QV_CORE_FORMATS_RTF_DOCUMENT_H_
#define QV_CORE_FORMATS_RTF_DOCUMENT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core::formats {

struct Color {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Color&) const = default;
};

// One entry of the font table. Runs refer to a font by its index in
// RtfDocument::fonts; the file refers to it by its number, which is kept so
// that groups kept as raw RTF (style sheets, objects) still name the right font.
struct FontInfo {
  int number = 0;               // \fN
  std::string name;             // UTF-8, without the closing ";"
  std::string family = "fnil";  // control word without backslash: fnil, froman, fswiss, ...
  int charset = -1;             // \fcharset, -1 when absent; decides the code page of \'xx bytes
  int pitch = -1;               // \fprq, -1 when absent
  bool operator==(const FontInfo&) const = default;
};

enum class Underline : uint8_t { kNone, kSingle, kDouble, kDotted, kDash, kWord, kThick, kWave };
enum class VerticalAlign : uint8_t { kNormal, kSuperscript, kSubscript };

inline constexpr int kDefaultFontSize = 24;  // half-points, the RTF default (12 pt)

struct CharFormat {
  int font = -1;                // index into RtfDocument::fonts; -1 = none
  int size = kDefaultFontSize;  // half-points
  bool bold = false;
  bool italic = false;
  bool strike = false;
  Underline underline = Underline::kNone;
  VerticalAlign vertical = VerticalAlign::kNormal;
  int offset = 0;               // raised (+) or lowered (-) by half-points (\up, \dn)
  std::optional<Color> color;        // none = automatic
  std::optional<Color> background;   // none = no highlight
  bool hidden = false;
  bool protect = false;
  bool disabled = false;
  // The link effect. Runs of a hyperlink field carry it on reading; runs of
  // an internal link get it from RemarkLinks. It is not written as such: an
  // internal link's effect is derived from its tag after every load.
  bool link = false;
  // 1-based index into RtfDocument::fields of the field whose result holds
  // this run; 0 when the run is not part of a field.
  uint32_t field = 0;
  bool operator==(const CharFormat&) const = default;
};

// A field (\field): its instruction text, e.g. HYPERLINK "https://example.org".
// Its result is the runs that refer to it.
struct Field {
  std::string instruction;
  bool operator==(const Field&) const = default;
};

enum class PictureKind : uint8_t { kPng, kJpeg, kDib, kEmf, kWmf };

struct Picture {
  PictureKind kind = PictureKind::kPng;
  int metafile_mode = 8;   // \wmetafileN mapping mode; \dibitmapN type
  int width = 0;           // \picw (pixels, or himetric for metafiles)
  int height = 0;          // \pich
  int goal_width = 0;      // \picwgoal, twips; 0 when absent
  int goal_height = 0;     // \pichgoal
  int scale_x = 100;       // \picscalex, percent
  int scale_y = 100;
  int crop_left = 0, crop_right = 0, crop_top = 0, crop_bottom = 0;  // twips
  std::string data;        // the picture's bytes (a DIB without its file header)
  bool operator==(const Picture&) const = default;
};

enum class SpanKind : uint8_t {
  kText,     // text: UTF-8 characters
  kPicture,  // picture: a supported picture; text unused
  kRaw,      // text: an RTF group, braces included, written back as it is
};

struct Span {
  SpanKind kind = SpanKind::kText;
  CharFormat format;
  std::string text;
  std::shared_ptr<const Picture> picture;  // kPicture only; never null then
  bool operator==(const Span& o) const;
};

enum class Alignment : uint8_t { kLeft, kCenter, kRight, kJustify };

enum class NumberStyle : uint8_t {
  kNone, kBullet, kDecimal, kLowerAlpha, kUpperAlpha, kLowerRoman, kUpperRoman
};

// Bullets and numbering of a paragraph, as the \pn destination states them,
// plus the list reference (\ls, \ilvl) of word processors that use list tables.
struct Numbering {
  NumberStyle style = NumberStyle::kNone;
  int level = 0;        // 0 = single level (\pnlvlblt, \pnlvlbody), else \pnlvlN
  int start = 1;        // \pnstart
  int font = -1;        // \pnf, index into RtfDocument::fonts
  int indent = 0;       // \pnindent, twips
  int spacing = 0;      // \pnsp, twips
  bool hanging = false; // \pnhang
  std::string text_before;  // \pntxtb
  std::string text_after;   // \pntxta
  int list = 0;         // \ls, 0 = none
  int list_level = 0;   // \ilvl
  bool operator==(const Numbering&) const = default;
};

struct TabStop {
  int position = 0;           // twips
  char kind = 'l';            // l, c (\tqc), r (\tqr), d (\tqdec)
  char leader = 0;            // 0, '.' (\tldot), '-' (\tlhyph), '_' (\tlul), '=' (\tleq), 't' (\tlth)
  bool operator==(const TabStop&) const = default;
};

inline constexpr int kSingleLineSpacing = 0;

struct ParagraphFormat {
  Alignment alignment = Alignment::kLeft;
  int left_indent = 0;    // \li, twips
  int right_indent = 0;   // \ri
  int first_indent = 0;   // \fi, relative to left_indent
  int space_before = 0;   // \sb
  int space_after = 0;    // \sa
  // \sl: 0 = single; > 0 = at least; < 0 = exactly |value|; with
  // line_multiple the value is in 240ths of a line.
  int line_spacing = kSingleLineSpacing;
  bool line_multiple = false;
  std::vector<TabStop> tabs;
  Numbering numbering;
  bool in_table = false;
  bool keep_together = false;
  bool keep_with_next = false;
  bool page_break_before = false;
  int style = -1;         // \s, -1 = none
  bool operator==(const ParagraphFormat&) const = default;
};

// A paragraph's format as a paragraph holds it: shared by the paragraphs
// that have the same format (a reader gives consecutive paragraphs of one
// format the same one), so a document of many paragraphs keeps each distinct
// format about once instead of once per paragraph. Reading never copies;
// Edit() and assignment copy a shared format first, so changing one
// paragraph never changes another. A default one is the default format and
// allocates nothing.
class SharedParagraphFormat {
 public:
  SharedParagraphFormat() = default;
  explicit SharedParagraphFormat(ParagraphFormat format);
  SharedParagraphFormat& operator=(ParagraphFormat format);

  const ParagraphFormat& get() const;
  operator const ParagraphFormat&() const { return get(); }  // NOLINT: reads as the format
  const ParagraphFormat* operator->() const { return &get(); }
  // The format to change, no longer shared with any other paragraph.
  ParagraphFormat& Edit();

  // Equal formats compare equal whether shared or not.
  bool operator==(const SharedParagraphFormat& other) const;

 private:
  std::shared_ptr<ParagraphFormat> format_;  // null: the default format
};

struct Border {
  std::string style;      // the border kind word without backslash ("brdrs"); empty = none
  int width = 0;          // \brdrw, twips
  std::optional<Color> color;  // \brdrcf
  int space = 0;          // \brsp
  bool operator==(const Border&) const = default;
};

enum class CellMerge : uint8_t { kNone, kFirst, kContinue };
enum class CellAlign : uint8_t { kTop, kCenter, kBottom };

struct CellFormat {
  int right_edge = 0;     // \cellx, twips from the row's left edge
  Border top, left, bottom, right;
  std::optional<Color> shading;  // \clcbpat
  CellMerge merge = CellMerge::kNone;           // \clmgf, \clmrg
  CellMerge vertical_merge = CellMerge::kNone;  // \clvmgf, \clvmrg
  CellAlign vertical_align = CellAlign::kTop;
  bool operator==(const CellFormat&) const = default;
};

struct RowFormat {
  int gap = 0;            // \trgaph, half the space between cells, twips
  int left = 0;           // \trleft
  int height = 0;         // \trrh
  Alignment alignment = Alignment::kLeft;  // \trql, \trqc, \trqr
  bool header = false;    // \trhdr
  bool keep = false;      // \trkeep
  Border top, left_border, bottom, right_border, inside_horizontal, inside_vertical;
  std::vector<CellFormat> cells;
  bool operator==(const RowFormat&) const = default;
};

enum class ParagraphEnd : uint8_t { kParagraph, kCell, kRow };

struct Paragraph {
  SharedParagraphFormat format;
  std::vector<Span> spans;
  ParagraphEnd end = ParagraphEnd::kParagraph;
  // kRow only: the layout of the row this paragraph closes.
  std::shared_ptr<const RowFormat> row;
  bool operator==(const Paragraph& o) const;
};

struct RtfDocument {
  std::vector<FontInfo> fonts;
  int default_font = -1;         // \deff, index into fonts
  // The colour table as read; an empty entry is the "automatic" colour.
  // Runs hold colours by value; the writer looks them up here and appends
  // colours that are missing, so raw groups keep their colour numbers.
  std::vector<std::optional<Color>> colors;
  // Document-wide control words kept as written ("\paperw12240\margl1800").
  std::string document_words;
  // Document-level groups the model keeps without understanding them
  // (style sheet, list tables, information group, generator), in order.
  std::vector<std::string> header_groups;
  std::vector<Field> fields;
  std::vector<Paragraph> paragraphs;
  bool operator==(const RtfDocument&) const = default;
};

// ---------------------------------------------------------------------------
// Flat text and positions.

inline constexpr char kParagraphMark = '\r';
inline constexpr char kCellMark = '\a';
inline constexpr char32_t kObjectChar = 0xFFFC;
inline constexpr char kLineBreakChar = '\v';  // a line break inside a paragraph (\line)

// The characters a span takes: those of its text, one for a picture, none
// for a raw group.
size_t SpanChars(const Span& s);
// The characters of a paragraph's spans (its end mark not counted).
size_t ContentChars(const Paragraph& p);

// The document's text with paragraph, cell and row ends as marks (see top).
std::string FlatText(const RtfDocument& doc);
// The number of characters of FlatText(doc).
size_t TextLength(const RtfDocument& doc);

// The format of the character before `position` (of the first character
// when position is 0); the default format for an empty document.
CharFormat FormatAt(const RtfDocument& doc, size_t position);

// Calls `change` on the format of every span within [start, start+length),
// splitting spans at the boundaries. Raw groups are left alone.
void ChangeFormat(RtfDocument* doc, size_t start, size_t length,
                  const std::function<void(CharFormat*)>& change);

// Inserts UTF-8 text at `position` with `format`. "\r\n", "\n" and "\r" in
// the text start new paragraphs, which take the paragraph format of the
// paragraph they split. Returns the number of characters inserted.
size_t InsertText(RtfDocument* doc, size_t position, std::string_view text,
                  const CharFormat& format);

// Deletes [start, start+length). Raw groups inside the range stay. A range
// that would remove a cell or row end is refused (returns false, nothing
// changes); removing a paragraph end joins two paragraphs, and the joined
// paragraph keeps the format of the second.
bool DeleteRange(RtfDocument* doc, size_t start, size_t length);

// Joins adjacent text spans of equal format and drops empty text spans.
void Normalize(RtfDocument* doc);

// Text of a hyperlink field's instruction: HYPERLINK "target" => target;
// empty when the instruction is not a hyperlink.
std::string HyperlinkTarget(std::string_view instruction);

}  // namespace core::formats

#endif  // QV_CORE_FORMATS_RTF_DOCUMENT_H_
