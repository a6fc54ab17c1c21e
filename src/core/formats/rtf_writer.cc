// rtf_writer.cc
//
// RTF output of the rich text model (see rtf_writer.h). Character formats
// are written as differences from the format in effect; paragraph formats in
// full after \pard whenever they change, and at every table row.

#include "core/formats/rtf_writer.h"

#include <algorithm>

#include "core/formats/text_codec.h"
#include "core/util/utf8.h"

namespace core::formats {
namespace {

// Picture data is written with this many hex digits per line, so each line holds kHexPerLine / 2 =
// 64 bytes.
constexpr size_t kHexPerLine = 128;

// True only for 1 to 32 lowercase ASCII letters; it decides whether a font family or border style
// string from the model can be written as a control word as it stands: "fswiss" passes, "fSwiss"
// and "" do not.
bool ValidWord(std::string_view w) {
  if (w.empty() || w.size() > 32) return false;
  for (char c : w) {
    if (!(c >= 'a' && c <= 'z')) return false;
  }
  return true;
}

// Builds the whole RTF text in out_ in one pass; Run is meant to be called once, since it moves
// out_ away and relies on colors_ and cur_ starting fresh.
class Writer {
 public:
  explicit Writer(const RtfDocument& doc) : doc_(doc) {}
  std::string Run();

 private:
  // A control word sets after_word_ so the next text knows a delimiter space is owed; without it
  // following letters or digits would be read as part of the word or its parameter.
  void W(std::string_view word) {
    out_ += '\\';
    out_ += word;
    after_word_ = true;
  }
  void W(std::string_view word, int param) {
    out_ += '\\';
    out_ += word;
    out_ += std::to_string(param);
    after_word_ = true;
  }
  // after_word_ is cleared, so no delimiter space is added between a control word and the raw text
  // or after it.
  void Raw(std::string_view s) {
    out_ += s;
    after_word_ = false;
  }
  void Text(std::string_view utf8);
  void CodePageText(std::string_view utf8, int code_page, bool in_font_table = false);
  int ColorIndex(const std::optional<Color>& c);
  void CollectColors();
  // Maps a model font index to its \f number in the font table; -1 for an index outside
  // doc_.fonts, so callers can leave \f out.
  int FontNumber(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= doc_.fonts.size()) return -1;
    return doc_.fonts[static_cast<size_t>(index)].number;
  }
  void Header();
  void CharDiff(const CharFormat& to);
  void ParagraphProps(const ParagraphFormat& f);
  void NumberingGroup(const Numbering& n);
  void NumberingText(const Numbering& n, int number);
  void RowDefinition(const RowFormat& row);
  void BorderWords(std::string_view target, const Border& b);
  void PictureGroup(const Picture& p);
  void OpenField(uint32_t field);
  void CloseField();

  const RtfDocument& doc_;
  std::string out_;
  // True right after a control word that nothing has ended yet.
  bool after_word_ = false;
  // The colour table as written; ColorIndex keeps index 0 for the automatic (null) colour and
  // finds other entries by value.
  std::vector<std::optional<Color>> colors_;
  // The character format in effect in the output, the base CharDiff compares with; its field and
  // link members change only through OpenField and CloseField.
  CharFormat cur_;
  CharFormat saved_;          // the format outside the open field
  // One-based index into doc_.fields of the field whose result group is open; 0 when none is open.
  uint32_t open_field_ = 0;
};

// Returns the table index of c, appending it when new; a null colour is always 0, and the search
// starts at 1 so entry 0 never answers for a real colour. On an empty table a null entry 0 is
// pushed first, so the first colour added gets index 1.
int Writer::ColorIndex(const std::optional<Color>& c) {
  if (!c) return 0;
  for (size_t i = 1; i < colors_.size(); ++i) {
    if (colors_[i] == c) return static_cast<int>(i);
  }
  if (colors_.empty()) colors_.push_back(std::nullopt);
  colors_.push_back(c);
  return static_cast<int>(colors_.size() - 1);
}

// Starts from the document's own table so indices inside raw groups still point at the same
// colours, then registers every span, border and shading colour; it must run before Header so the
// \colortbl written there holds every index used later.
void Writer::CollectColors() {
  colors_ = doc_.colors;
  auto border = [&](const Border& b) { ColorIndex(b.color); };
  for (const Paragraph& p : doc_.paragraphs) {
    for (const Span& s : p.spans) {
      ColorIndex(s.format.color);
      ColorIndex(s.format.background);
    }
    if (p.row) {
      for (const Border* b : {&p.row->top, &p.row->left_border, &p.row->bottom, &p.row->right_border,
                              &p.row->inside_horizontal, &p.row->inside_vertical}) {
        border(*b);
      }
      for (const CellFormat& c : p.row->cells) {
        border(c.top);
        border(c.left);
        border(c.bottom);
        border(c.right);
        ColorIndex(c.shading);
      }
    }
  }
}

void Writer::Text(std::string_view utf8) {
  if (utf8.empty()) return;
  // A pending control word such as \b needs a space before text, giving "\b bold"; readers drop
  // that one space.
  if (after_word_) {
    out_ += ' ';
    after_word_ = false;
  }
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t c = util::NextUtf8(utf8, &pos);
    // Backslash and braces are RTF syntax, so they are escaped as the control symbols \\, \{ and
    // \}.
    if (c == '\\' || c == '{' || c == '}') {
      if (after_word_) {
        out_ += ' ';
        after_word_ = false;
      }
      out_ += '\\';
      out_ += static_cast<char>(c);
    } else if (c == '\t') {
      W("tab");
    } else if (c == static_cast<char32_t>(kLineBreakChar)) {
      W("line");
    } else if (c < 0x20) {
      // Other control characters have no place in rich text.
    } else if (c < 0x80) {
      if (after_word_) {
        out_ += ' ';
        after_word_ = false;
      }
      out_ += static_cast<char>(c);
    } else {
      auto unit = [&](int v) {
        out_ += "\\u";
        out_ += std::to_string(v > 32767 ? v - 65536 : v);
        out_ += '?';
      };
      if (c > 0xFFFF) {
        const char32_t v = c - 0x10000;
        unit(static_cast<int>(0xD800 + (v >> 10)));
        unit(static_cast<int>(0xDC00 + (v & 0x3FF)));
      } else {
        unit(static_cast<int>(c));
      }
      after_word_ = false;
    }
  }
}

// Text in a code page: bytes above 0x7F as \'hh, characters the code page
// lacks as \uN.
void Writer::CodePageText(std::string_view utf8, int code_page, bool in_font_table) {
  size_t pos = 0;
  while (pos < utf8.size()) {
    const size_t start = pos;
    const char32_t c = util::NextUtf8(utf8, &pos);
    if (c < 0x80) {
      if (c == ';' && in_font_table) continue;  // it would end the entry
      // Control characters, tab included, are dropped here rather than written as words.
      if (c < 0x20) continue;
      // Escaped braces and backslashes are control symbols, which need no delimiter before or
      // after them.
      if (c == '\\' || c == '{' || c == '}') {
        out_ += '\\';
        out_ += static_cast<char>(c);
        after_word_ = false;
        continue;
      }
      if (after_word_) {
        out_ += ' ';
        after_word_ = false;
      }
      out_ += static_cast<char>(c);
      continue;
    }
    std::string bytes;
    if (EncodeCodePage(utf8.substr(start, pos - start), code_page, &bytes)) {
      // Encoded bytes are written as \'hh with lowercase hex digits, so é in code page 1252 gives
      // \'e9.
      static const char kHex[] = "0123456789abcdef";
      for (unsigned char b : bytes) {
        out_ += "\\'";
        out_ += kHex[b >> 4];
        out_ += kHex[b & 15];
      }
      after_word_ = false;
    } else {
      Text(utf8.substr(start, pos - start));
    }
  }
}

void Writer::Header() {
  out_ += "{\\rtf1\\ansi\\ansicpg1252";
  int deff = 0;
  // \deff takes the table number of the default font; an index outside the font table gives -1,
  // clamped to 0, and a negative default keeps 0.
  if (doc_.default_font >= 0) deff = std::max(0, FontNumber(doc_.default_font));
  W("deff", deff);
  if (!doc_.fonts.empty()) {
    Raw("{\\fonttbl");
    for (const FontInfo& f : doc_.fonts) {
      Raw("{");
      W("f", f.number);
      // The family word is kept only when it is a valid word beginning with 'f', such as fswiss;
      // anything else becomes fnil.
      W(ValidWord(f.family) && f.family[0] == 'f' ? f.family : "fnil");
      if (f.charset >= 0) W("fcharset", f.charset);
      if (f.pitch >= 0) W("fprq", f.pitch);
      // The name is written in the code page of the font's character set; a set that maps to 0
      // (unknown or negative values) uses 1252.
      int cp = CodePageForCharset(f.charset);
      if (cp == 0) cp = 1252;
      CodePageText(f.name, cp, true);
      Raw(";}");
    }
    Raw("}");
  }
  out_ += "\r\n";
  if (!colors_.empty()) {
    Raw("{\\colortbl ");
    // A null entry writes just ";", the automatic colour slot.
    for (const auto& c : colors_) {
      if (c) {
        W("red", c->red);
        W("green", c->green);
        W("blue", c->blue);
      }
      Raw(";");
    }
    Raw("}\r\n");
  }
  // Raw header groups are written unchanged, one per line, after the font and colour tables they
  // may refer to.
  for (const std::string& g : doc_.header_groups) {
    Raw(g);
    out_ += "\r\n";
  }
  // Document words were taken from the file word by word; only such words
  // are written back.
  std::string_view words = doc_.document_words;
  // The scan copies each backslash followed by one or more lowercase letters, an optional '-' and
  // digits, and skips everything else: "\paperw12240 x\margl1440" gives "\paperw12240\margl1440".
  size_t i = 0;
  while (i < words.size()) {
    if (words[i] != '\\') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < words.size() && words[j] >= 'a' && words[j] <= 'z') ++j;
    size_t k = j;
    if (k < words.size() && words[k] == '-') ++k;
    while (k < words.size() && words[k] >= '0' && words[k] <= '9') ++k;
    // A backslash with no letters after it is skipped together with any sign and digits that
    // follow.
    if (j > i + 1) {
      out_.append(words.substr(i, k - i));
      after_word_ = true;
    }
    i = k;
  }
  W("uc", 1);
}

// Writes only the properties of `to` that differ from cur_, then makes cur_ equal to `to` except
// for field and link, which keep their values because fields are tracked by OpenField and
// CloseField.
void Writer::CharDiff(const CharFormat& to) {
  CharFormat& c = cur_;
  if (to.font != c.font) {
    const int number = FontNumber(to.font);
    // A font index without a table entry writes no \f but still becomes the current font, so later
    // spans with it write nothing either.
    if (number >= 0) {
      W("f", number);
    }
    c.font = to.font;
  }
  if (to.size != c.size) W("fs", to.size);
  if (to.bold != c.bold) to.bold ? W("b") : W("b", 0);
  if (to.italic != c.italic) to.italic ? W("i") : W("i", 0);
  if (to.strike != c.strike) to.strike ? W("strike") : W("strike", 0);
  if (to.underline != c.underline) {
    switch (to.underline) {
      case Underline::kNone: W("ulnone"); break;
      case Underline::kSingle: W("ul"); break;
      case Underline::kDouble: W("uldb"); break;
      case Underline::kDotted: W("uld"); break;
      case Underline::kDash: W("uldash"); break;
      case Underline::kWord: W("ulw"); break;
      case Underline::kThick: W("ulth"); break;
      case Underline::kWave: W("ulwave"); break;
    }
  }
  if (to.vertical != c.vertical) {
    switch (to.vertical) {
      case VerticalAlign::kNormal: W("nosupersub"); break;
      case VerticalAlign::kSuperscript: W("super"); break;
      case VerticalAlign::kSubscript: W("sub"); break;
    }
  }
  if (to.offset != c.offset) to.offset >= 0 ? W("up", to.offset) : W("dn", -to.offset);
  // CollectColors registered every span colour and background, so this only looks up an index that
  // the written table already holds.
  if (to.color != c.color) W("cf", ColorIndex(to.color));
  if (to.background != c.background) W("highlight", ColorIndex(to.background));
  if (to.hidden != c.hidden) to.hidden ? W("v") : W("v", 0);
  if (to.protect != c.protect) to.protect ? W("protect") : W("protect", 0);
  if (to.disabled != c.disabled) to.disabled ? W("disabled") : W("disabled", 0);
  const uint32_t field = c.field;
  const bool link = c.link;
  c = to;
  c.field = field;
  c.link = link;
}

// Writes the \pn group describing a paragraph's numbering; a paragraph without numbering gets
// none.
void Writer::NumberingGroup(const Numbering& n) {
  if (n.style == NumberStyle::kNone) return;
  Raw("{\\*");
  W("pn");
  if (n.style == NumberStyle::kBullet) {
    W("pnlvlblt");
  } else {
    // A positive level writes \pnlvlN; level 0 or below writes \pnlvlbody.
    n.level > 0 ? W("pnlvl", n.level) : W("pnlvlbody");
    switch (n.style) {
      case NumberStyle::kDecimal: W("pndec"); break;
      case NumberStyle::kLowerAlpha: W("pnlcltr"); break;
      case NumberStyle::kUpperAlpha: W("pnucltr"); break;
      case NumberStyle::kLowerRoman: W("pnlcrm"); break;
      case NumberStyle::kUpperRoman: W("pnucrm"); break;
      default: break;
    }
  }
  if (n.font >= 0 && FontNumber(n.font) >= 0) W("pnf", FontNumber(n.font));
  if (n.start != 1) W("pnstart", n.start);
  W("pnindent", n.indent);
  if (n.spacing != 0) W("pnsp", n.spacing);
  if (n.hanging) W("pnhang");
  // The before and after texts use the code page of the numbering font's character set, 1252
  // otherwise, so a symbol font's bullet keeps its byte.
  int cp = 1252;
  if (n.font >= 0 && static_cast<size_t>(n.font) < doc_.fonts.size()) {
    const int fcp = CodePageForCharset(doc_.fonts[static_cast<size_t>(n.font)].charset);
    if (fcp != 0) cp = fcp;
  }
  if (!n.text_before.empty()) {
    Raw("{");
    W("pntxtb");
    CodePageText(n.text_before, cp);
    Raw("}");
  }
  if (!n.text_after.empty()) {
    Raw("{");
    W("pntxta");
    CodePageText(n.text_after, cp);
    Raw("}");
  }
  Raw("}");
}

// Renders number n (values below 1 count as 1) in the given style; decimal, bullet and any other
// style not listed give plain digits.
std::string NumberText(NumberStyle style, int n) {
  if (n < 1) n = 1;
  switch (style) {
    case NumberStyle::kLowerAlpha:
    case NumberStyle::kUpperAlpha: {
      std::string s;
      // Letters count in bijective base 26: 1 is a, 26 is z, 27 is aa, and 28 gives v = 27 → 'b',
      // then v = 1 → 0 → 'a', so "ab".
      int v = n;
      while (v > 0) {
        --v;
        s.insert(s.begin(), static_cast<char>((style == NumberStyle::kLowerAlpha ? 'a' : 'A') + v % 26));
        v /= 26;
      }
      return s;
    }
    case NumberStyle::kLowerRoman:
    case NumberStyle::kUpperRoman: {
      static const std::pair<int, const char*> kRoman[] = {
          {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
          {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
      std::string s;
      // Roman numerals stop at 3999; greedy subtraction turns 14 into x plus iv, giving "xiv".
      int v = std::min(n, 3999);
      for (const auto& [value, text] : kRoman) {
        while (v >= value) {
          s += text;
          v -= value;
        }
      }
      if (style == NumberStyle::kUpperRoman) {
        for (char& c : s) c = static_cast<char>(c - 'a' + 'A');
      }
      return s;
    }
    default:
      return std::to_string(n);
  }
}

// The rendered number of a paragraph for readers that do not know \pn.
void Writer::NumberingText(const Numbering& n, int number) {
  // Writes the label as plain text in a \pntext group ended by \tab, so a reader ignoring \pn
  // still shows it.
  if (n.style == NumberStyle::kNone) return;
  Raw("{");
  W("pntext");
  int cp = 1252;
  if (n.font >= 0 && FontNumber(n.font) >= 0) {
    W("f", FontNumber(n.font));
    const int fcp = CodePageForCharset(doc_.fonts[static_cast<size_t>(n.font)].charset);
    if (fcp != 0) cp = fcp;
  }
  CodePageText(n.text_before, cp);
  // A bullet writes only its before and after texts; other styles put the rendered number between
  // them.
  if (n.style != NumberStyle::kBullet) CodePageText(NumberText(n.style, number), cp);
  CodePageText(n.text_after, cp);
  W("tab");
  Raw("}");
}

// Starts with \pard and then writes every non-default property, so the paragraph never inherits
// one from the paragraph before.
void Writer::ParagraphProps(const ParagraphFormat& f) {
  W("pard");
  if (f.style >= 0) W("s", f.style);
  switch (f.alignment) {
    case Alignment::kLeft: break;
    case Alignment::kCenter: W("qc"); break;
    case Alignment::kRight: W("qr"); break;
    case Alignment::kJustify: W("qj"); break;
  }
  if (f.first_indent != 0) W("fi", f.first_indent);
  if (f.left_indent != 0) W("li", f.left_indent);
  if (f.right_indent != 0) W("ri", f.right_indent);
  if (f.space_before != 0) W("sb", f.space_before);
  if (f.space_after != 0) W("sa", f.space_after);
  if (f.line_spacing != 0) W("sl", f.line_spacing);
  if (f.line_multiple) W("slmult", 1);
  // Each stop writes its kind and leader before \tx, which gives the position and closes the stop;
  // an unknown kind or leader writes nothing, leaving a plain left stop.
  for (const TabStop& t : f.tabs) {
    switch (t.kind) {
      case 'c': W("tqc"); break;
      case 'r': W("tqr"); break;
      case 'd': W("tqdec"); break;
      default: break;
    }
    switch (t.leader) {
      case '.': W("tldot"); break;
      case '-': W("tlhyph"); break;
      case '_': W("tlul"); break;
      case '=': W("tleq"); break;
      case 't': W("tlth"); break;
      default: break;
    }
    W("tx", t.position);
  }
  if (f.keep_together) W("keep");
  if (f.keep_with_next) W("keepn");
  if (f.page_break_before) W("pagebb");
  if (f.in_table) W("intbl");
  // \ls and \ilvl are written only when the paragraph belongs to a list.
  if (f.numbering.list != 0) {
    W("ls", f.numbering.list);
    if (f.numbering.list_level != 0) W("ilvl", f.numbering.list_level);
  }
  NumberingGroup(f.numbering);
}

// Writes nothing for a border equal to a default Border; otherwise the target word, then style,
// width, colour and spacing words.
void Writer::BorderWords(std::string_view target, const Border& b) {
  if (b == Border()) return;
  W(target);
  if (!b.style.empty()) {
    // A style that is a valid word beginning with "brdr" is kept; any other non-empty style
    // becomes \brdrs.
    W(ValidWord(b.style) && b.style.substr(0, 4) == "brdr" ? std::string_view(b.style) : "brdrs");
  }
  if (b.width != 0) W("brdrw", b.width);
  if (b.color) W("brdrcf", ColorIndex(b.color));
  if (b.space != 0) W("brsp", b.space);
}

// Writes \trowd and the row properties, then for each cell in order its merge, alignment, border
// and shading words closed by its \cellx right edge.
void Writer::RowDefinition(const RowFormat& row) {
  W("trowd");
  W("trgaph", row.gap);
  if (row.left != 0) W("trleft", row.left);
  if (row.height != 0) W("trrh", row.height);
  if (row.alignment == Alignment::kCenter) W("trqc");
  if (row.alignment == Alignment::kRight) W("trqr");
  if (row.header) W("trhdr");
  if (row.keep) W("trkeep");
  BorderWords("trbrdrt", row.top);
  BorderWords("trbrdrl", row.left_border);
  BorderWords("trbrdrb", row.bottom);
  BorderWords("trbrdrr", row.right_border);
  BorderWords("trbrdrh", row.inside_horizontal);
  BorderWords("trbrdrv", row.inside_vertical);
  for (const CellFormat& c : row.cells) {
    if (c.merge == CellMerge::kFirst) W("clmgf");
    if (c.merge == CellMerge::kContinue) W("clmrg");
    if (c.vertical_merge == CellMerge::kFirst) W("clvmgf");
    if (c.vertical_merge == CellMerge::kContinue) W("clvmrg");
    if (c.vertical_align == CellAlign::kCenter) W("clvertalc");
    if (c.vertical_align == CellAlign::kBottom) W("clvertalb");
    BorderWords("clbrdrt", c.top);
    BorderWords("clbrdrl", c.left);
    BorderWords("clbrdrb", c.bottom);
    BorderWords("clbrdrr", c.right);
    if (c.shading) W("clcbpat", ColorIndex(c.shading));
    W("cellx", c.right_edge);
  }
}

// Writes a \pict group with the picture type, sizes, scaling and cropping, then its data as hex.
void Writer::PictureGroup(const Picture& p) {
  Raw("{");
  W("pict");
  switch (p.kind) {
    case PictureKind::kPng: W("pngblip"); break;
    case PictureKind::kJpeg: W("jpegblip"); break;
    case PictureKind::kEmf: W("emfblip"); break;
    case PictureKind::kWmf: W("wmetafile", p.metafile_mode); break;
    case PictureKind::kDib: W("dibitmap", p.metafile_mode); break;
  }
  W("picw", p.width);
  W("pich", p.height);
  if (p.goal_width != 0) W("picwgoal", p.goal_width);
  if (p.goal_height != 0) W("pichgoal", p.goal_height);
  // A scale of 100 and a crop of 0 are left out.
  if (p.scale_x != 100) W("picscalex", p.scale_x);
  if (p.scale_y != 100) W("picscaley", p.scale_y);
  if (p.crop_left != 0) W("piccropl", p.crop_left);
  if (p.crop_right != 0) W("piccropr", p.crop_right);
  if (p.crop_top != 0) W("piccropt", p.crop_top);
  if (p.crop_bottom != 0) W("piccropb", p.crop_bottom);
  static const char kHex[] = "0123456789abcdef";
  // Reserves two hex digits per byte, a CR LF per line and a small margin.
  out_.reserve(out_.size() + p.data.size() * 2 + p.data.size() / kHexPerLine * 2 + 8);
  for (size_t i = 0; i < p.data.size(); ++i) {
    // A CR LF starts every run of 64 bytes, the first one included, so the data begins on its own
    // line.
    if (i % (kHexPerLine / 2) == 0) out_ += "\r\n";
    const unsigned char b = static_cast<unsigned char>(p.data[i]);
    out_ += kHex[b >> 4];
    out_ += kHex[b & 15];
  }
  Raw("}");
}

// Writes the field and instruction groups and leaves the result group open for the spans that
// follow; cur_ is saved because formatting written inside these groups ends when they close.
void Writer::OpenField(uint32_t field) {
  saved_ = cur_;
  open_field_ = field;
  Raw("{");
  W("field");
  Raw("{\\*");
  W("fldinst");
  Raw("{");
  // Fields are 1-based, so field 1 takes doc_.fields[0]; the instruction goes through Text and is
  // escaped like any text.
  if (field <= doc_.fields.size()) Text(doc_.fields[field - 1].instruction);
  Raw("}}{");
  W("fldrslt");
  Raw("{");
}

// Closes the result and field groups and restores cur_ to the format outside them, since the
// closing braces undo any formatting set inside.
void Writer::CloseField() {
  if (open_field_ == 0) return;
  Raw("}}}");
  open_field_ = 0;
  cur_ = saved_;
}

// Writes the header, then each paragraph in turn: a row definition at a row's start, paragraph
// properties when needed, the numbering label, the spans with their fields, and the paragraph's
// ending word.
std::string Writer::Run() {
  CollectColors();
  Header();
  cur_ = CharFormat();
  // The default font counts as in effect after \deff, so spans using it write no \f.
  cur_.font = doc_.default_font;
  ParagraphFormat para;
  bool first = true;
  const auto& ps = doc_.paragraphs;
  int number = 0;
  const Numbering* last_numbering = nullptr;
  for (size_t i = 0; i < ps.size(); ++i) {
    const Paragraph& p = ps[i];
    const bool prev_row_end = i > 0 && ps[i - 1].end == ParagraphEnd::kRow;
    // A row starts at a table paragraph that comes first, follows a non-table paragraph or follows
    // a row end.
    const bool row_start = p.format->in_table && (i == 0 || !ps[i - 1].format->in_table || prev_row_end);
    if (row_start) {
      // The row definition belongs to the paragraph ending the row, so the scan looks ahead to it
      // and writes it before the row's first cell; a table run with no row end writes none.
      for (size_t j = i; j < ps.size() && ps[j].format->in_table; ++j) {
        if (ps[j].end == ParagraphEnd::kRow) {
          if (ps[j].row) RowDefinition(*ps[j].row);
          break;
        }
      }
    }
    // Properties are rewritten at every row start and after every row end even when unchanged,
    // besides whenever the format differs from the last one written.
    if (first || row_start || prev_row_end || !(p.format == para)) {
      ParagraphProps(p.format);
      para = p.format;
      first = false;
    }
    const Numbering& n = p.format->numbering;
    // Consecutive numbered paragraphs with the same style and level count up; another style or
    // level, or an unnumbered paragraph between, restarts at n.start: three decimal paragraphs
    // starting at 1 read 1, 2, 3.
    if (n.style != NumberStyle::kNone) {
      if (last_numbering && last_numbering->style == n.style && last_numbering->level == n.level) {
        ++number;
      } else {
        number = n.start;
      }
      NumberingText(n, number);
      last_numbering = &n;
    } else {
      last_numbering = nullptr;
    }
    for (const Span& s : p.spans) {
      // A change of field closes the open one before opening the next, so fields never nest;
      // CharDiff then writes the span's format inside the field.
      if (s.format.field != open_field_) {
        CloseField();
        if (s.format.field != 0) OpenField(s.format.field);
      }
      CharDiff(s.format);
      switch (s.kind) {
        case SpanKind::kText:
          Text(s.text);
          break;
        case SpanKind::kPicture:
          if (s.picture) PictureGroup(*s.picture);
          break;
        case SpanKind::kRaw:
          Raw(s.text);
          break;
      }
    }
    // The field is closed before the paragraph's ending word, so no field spans a paragraph mark.
    CloseField();
    switch (p.end) {
      case ParagraphEnd::kParagraph: W("par"); break;
      case ParagraphEnd::kCell: W("cell"); break;
      case ParagraphEnd::kRow: W("row"); break;
    }
    out_ += "\r\n";
    // The CR LF already ends the control word, so no space is owed.
    after_word_ = false;
  }
  out_ += "}";
  return std::move(out_);
}

}  // namespace

std::string WriteRtf(const RtfDocument& doc) {
  Writer writer(doc);
  return writer.Run();
}

}  // namespace core::formats
