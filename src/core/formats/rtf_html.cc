// rtf_html.cc
//
// Rich text as HTML body markup (see rtf_html.h).

#include "core/formats/rtf_html.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/util/utf8.h"

namespace core::formats {
namespace {

constexpr std::string_view kObjectUtf8 = "\xEF\xBF\xBC";      // U+FFFC
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

// Only A to Z are mapped, so UTF-8 bytes and all other bytes pass through unchanged whatever the
// locale.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// needle (lower-case ASCII) in hay from `from`, ignoring ASCII letter case.
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from) {
  // Tries each start where the whole needle still fits. Only hay bytes are lowered, so a needle
  // with upper-case letters never matches.
  for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && AsciiLower(hay[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

// "12pt", "10.5pt", "-3.25pt" from twips (1/20 pt).
void AppendPoints(int twips, std::string* out) {
  char buf[32];
  // Dividing by 20.0 keeps the fraction, and %g prints no trailing zeros: 240 twips gives "12pt",
  // 210 gives "10.5pt".
  std::snprintf(buf, sizeof buf, "%gpt", twips / 20.0);
  *out += buf;
}

void AppendColor(const Color& c, std::string* out) {
  char buf[8];
  // The buffer holds exactly "#", six hex digits and the terminator.
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.red, c.green, c.blue);
  *out += buf;
}

// A font name usable inside a quoted CSS string: letters, digits, blanks,
// "-", "_" and non-ASCII bytes only (no quote, backslash or semicolon).
std::string CssFontName(std::string_view name) {
  std::string clean;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
        c == '-' || c == '_' || u >= 0x80) {
      clean += c;
    }
  }
  return clean;
}

// Maps RTF family keywords to CSS generic families. Any other family gives empty, and then no
// fallback family is written.
std::string_view GenericFamily(std::string_view family) {
  if (family == "froman") return "serif";
  if (family == "fswiss") return "sans-serif";
  if (family == "fmodern") return "monospace";
  if (family == "fscript") return "cursive";
  return {};
}

// Writes "font-family:'Name',generic;", just one of the two when the other is empty, and nothing
// when both are. CssFontName has already removed any quote that could end the quoted name.
void AppendFontFamily(const FontInfo& font, std::string* out) {
  const std::string name = CssFontName(font.name);
  const std::string_view generic = GenericFamily(font.family);
  if (name.empty() && generic.empty()) return;
  *out += "font-family:";
  if (!name.empty()) *out += "'" + name + "'";
  if (!generic.empty()) {
    if (!name.empty()) *out += ',';
    *out += generic;
  }
  *out += ';';
}

// Callers pass only positive sizes. For example, 21 half points gives "font-size:10.5pt;" and 24
// gives "font-size:12pt;".
void AppendHalfPoints(int half_points, std::string* out) {
  *out += "font-size:";
  *out += std::to_string(half_points / 2);
  if (half_points % 2) *out += ".5";
  *out += "pt;";
}

// What a run looks like, as far as the markup shows it.
struct Look {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  VerticalAlign vertical = VerticalAlign::kNormal;
  std::string style;  // inline CSS; empty when the run has the defaults
  // The defaulted equality compares every field, style included, so OpenLook reuses open tags only
  // when the markup would be identical.
  bool operator==(const Look&) const = default;
};

// What a piece of text is a link of.
struct Anchor {
  // kField comes from a hyperlink field, kItem from an item link tag in the text, and kNone writes
  // no <a>.
  enum class Kind { kNone, kField, kItem } kind = Kind::kNone;
  size_t id = 0;      // field number or link range index
  std::string href;   // escaped when written
  // href is left out of the comparison: the same kind and id make the same link, so SetAnchor
  // keeps one <a> open across several spans.
  bool operator==(const Anchor& o) const { return kind == o.kind && id == o.id; }
};

// An item link inside one paragraph's text: [display, tag) is its display
// text, [tag, end) the tag "<ilink:...>", which is never shown.
struct LinkRange {
  // These are byte offsets into the paragraph's joined text, with display <= tag < end.
  size_t display = 0;
  size_t tag = 0;
  size_t end = 0;
  // Empty when the target has no item id or no item_url is set. The display text is then written
  // without a link.
  std::string href;
};

bool IsTableParagraph(const Paragraph& p) {
  // format is dereferenced, so every paragraph needs one. A paragraph that ends a cell or a row
  // counts as a table paragraph even without the in_table flag.
  return p.format->in_table || p.end != ParagraphEnd::kParagraph;
}

// Write picks the defaults, then Blocks turns the paragraphs into <p>, list and table markup, and
// ParagraphContent turns each paragraph's spans into runs. Open inline tags (look_) and the open
// link (anchor_) carry across spans until EndRuns closes them at each paragraph's end. Open lists
// (lists_) carry across paragraphs.
class HtmlWriter {
 public:
  // Only references are kept, so doc, options and *out must outlive the writer.
  HtmlWriter(const RtfDocument& doc, const RtfHtmlOptions& options, std::string* out)
      : doc_(doc), options_(options), out_(*out) {}

  void Write() {
    // This must run before any run is written, because LookOf compares fonts and sizes against
    // default_font_ and default_size_.
    FindDefaults();
    out_ += "<div class=\"rtf\"";
    std::string style;
    if (default_font_ >= 0) AppendFontFamily(doc_.fonts[default_font_], &style);
    // The size is always written. With no visible text it is kDefaultFontSize.
    AppendHalfPoints(default_size_, &style);
    AppendStyle(style);
    out_ += ">\n";
    Blocks();
    out_ += "</div>\n";
  }

 private:
  // The most used font and size (by text bytes): the defaults the div
  // states once, so that ordinary runs need no style of their own.
  void FindDefaults() {
    std::vector<std::pair<int, size_t>> fonts, sizes;
    auto count = [](std::vector<std::pair<int, size_t>>* tally, int key, size_t n) {
      for (auto& [k, total] : *tally) {
        if (k == key) {
          total += n;
          return;
        }
      }
      tally->emplace_back(key, n);
    };
    for (const Paragraph& p : doc_.paragraphs) {
      for (const Span& s : p.spans) {
        // Hidden text and non-text spans are not tallied, since they show no text.
        if (s.kind != SpanKind::kText || s.format.hidden) continue;
        count(&fonts, s.format.font, s.text.size());
        count(&sizes, s.format.size, s.text.size());
      }
    }
    // The document's own default font survives only when no visible text was tallied.
    default_font_ = doc_.default_font;
    size_t best = 0;
    for (const auto& [font, n] : fonts) {
      // Strict > keeps the first key on a tie: font 0 with 10 bytes, seen before font 2 with 10
      // bytes, stays the default.
      if (n > best) best = n, default_font_ = font;
    }
    best = 0;
    for (const auto& [size, n] : sizes) {
      if (n > best) best = n, default_size_ = size;
    }
    // An index outside the font table becomes -1, so neither Write nor LookOf writes a font-family
    // for it.
    if (default_font_ < 0 || static_cast<size_t>(default_font_) >= doc_.fonts.size()) {
      default_font_ = -1;
    }
    if (default_size_ <= 0) default_size_ = kDefaultFontSize;
  }

  void AppendStyle(const std::string& style) {
    if (style.empty()) return;
    out_ += " style=\"";
    // Escaping turns the single quotes around font names into &#39;, which the browser decodes
    // back before it reads the CSS.
    AppendHtmlEscaped(style, &out_);
    out_ += '"';
  }

  Look LookOf(const CharFormat& f) const {
    Look look;
    look.bold = f.bold;
    look.italic = f.italic;
    look.underline = f.underline != Underline::kNone;
    look.strike = f.strike;
    look.vertical = f.vertical;
    // Only a font that differs from the div's default gets its own font-family. The bounds check
    // guards the fonts index.
    if (f.font >= 0 && f.font != default_font_ && static_cast<size_t>(f.font) < doc_.fonts.size()) {
      AppendFontFamily(doc_.fonts[f.font], &look.style);
    }
    // Sizes of zero or less write nothing and inherit the size around them.
    if (f.size != default_size_ && f.size > 0) AppendHalfPoints(f.size, &look.style);
    if (f.color) {
      look.style += "color:";
      AppendColor(*f.color, &look.style);
      look.style += ';';
    }
    if (f.background) {
      look.style += "background-color:";
      AppendColor(*f.background, &look.style);
      look.style += ';';
    }
    return look;
  }

  // ---- Runs ---------------------------------------------------------------

  void CloseLook() {
    // look_close_ holds the closing tags in the reverse of their opening order, so the nesting
    // stays well formed.
    out_ += look_close_;
    look_close_.clear();
    look_open_ = false;
  }

  void OpenLook(const Look& look) {
    // Consecutive runs with an equal look share one set of tags instead of closing and reopening
    // them.
    if (look_open_ && look == look_) return;
    CloseLook();
    look_ = look;
    look_open_ = true;
    std::string close;
    if (!look.style.empty()) {
      out_ += "<span";
      AppendStyle(look.style);
      out_ += '>';
      close = "</span>";
    }
    // Each tag prepends its own close: bold then italic writes "<b><i>" and leaves
    // "</i></b></span>" to close.
    auto tag = [&](bool on, std::string_view name) {
      if (!on) return;
      out_ += '<';
      out_ += name;
      out_ += '>';
      close.insert(0, "</" + std::string(name) + ">");
    };
    tag(look.bold, "b");
    tag(look.italic, "i");
    tag(look.underline, "u");
    tag(look.strike, "s");
    tag(look.vertical == VerticalAlign::kSuperscript, "sup");
    tag(look.vertical == VerticalAlign::kSubscript, "sub");
    look_close_ = std::move(close);
  }

  void SetAnchor(const Anchor& anchor) {
    // The same anchor means the link simply continues into this span.
    if (anchor == anchor_) return;
    // The inline tags close before </a>, so they never straddle a link boundary. The next run
    // reopens them inside the new anchor.
    CloseLook();
    if (anchor_.kind != Anchor::Kind::kNone) out_ += "</a>";
    anchor_ = anchor;
    if (anchor_.kind == Anchor::Kind::kNone) return;
    out_ += "<a href=\"";
    AppendHtmlEscaped(anchor_.href, &out_);
    out_ += "\">";
  }

  void EndRuns() {
    CloseLook();
    // A default Anchor has kind kNone, so this only closes a link that is open.
    SetAnchor(Anchor());
  }

  // The anchor of a run outside item links: its hyperlink field, when the
  // field's target is an allowed address.
  Anchor FieldAnchor(const CharFormat& f) {
    // Field numbers start at 1, and 0 means no field, hence the fields[f.field - 1] below.
    if (f.field == 0 || f.field > doc_.fields.size()) return {};
    Anchor anchor;
    // SafeLinkAddress returns empty for a scheme it does not allow, which drops the link but keeps
    // the text.
    anchor.href = SafeLinkAddress(HyperlinkTarget(doc_.fields[f.field - 1].instruction));
    if (anchor.href.empty()) return {};
    anchor.kind = Anchor::Kind::kField;
    anchor.id = f.field;
    return anchor;
  }

  void Text(std::string_view text, const CharFormat& f, const Anchor& anchor) {
    if (text.empty()) return;
    SetAnchor(anchor);
    OpenLook(LookOf(f));
    size_t start = 0;
    // The loop runs to text.size() inclusive so that the piece after the last break is written
    // too: "a", a break, then "b" gives "a<br>b".
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != kLineBreakChar) continue;
      AppendHtmlEscaped(text.substr(start, i - start), &out_);
      if (i < text.size()) out_ += "<br>";
      start = i + 1;
    }
    // Tells ParagraphContent that this paragraph put something on the page.
    shown_ = true;
  }

  void Image(const Span& span, const Anchor& anchor) {
    // With no picture_url callback, no picture data or an empty URL, the picture is skipped and
    // shown_ stays false.
    if (!options_.picture_url || !span.picture) return;
    const std::string url = options_.picture_url(*span.picture);
    if (url.empty()) return;
    SetAnchor(anchor);
    OpenLook(LookOf(span.format));
    const Picture& pic = *span.picture;
    out_ += "<img src=\"";
    AppendHtmlEscaped(url, &out_);
    out_ += "\" alt=\"\"";
    // Shown size: the goal size (twips, 15 to a pixel at 96 dpi) scaled;
    // a bitmap without one keeps its pixel size.
    int width = pic.goal_width > 0 ? pic.goal_width / 15 : 0;
    int height = pic.goal_height > 0 ? pic.goal_height / 15 : 0;
    // Without a goal size, a metafile stays at 0 instead of taking width and height, so it gets no
    // size attribute.
    const bool metafile = pic.kind == PictureKind::kEmf || pic.kind == PictureKind::kWmf;
    if (width == 0 && !metafile) width = pic.width;
    if (height == 0 && !metafile) height = pic.height;
    // The scales are percentages, and the int64 product cannot overflow: a goal of 3000 twips is
    // 200 px, and a scale of 50 makes it 100.
    width = static_cast<int>(static_cast<int64_t>(width) * pic.scale_x / 100);
    height = static_cast<int>(static_cast<int64_t>(height) * pic.scale_y / 100);
    // A width of zero or less, or of 100000 or more, is left off, and the browser then uses the
    // image's own size.
    if (width > 0 && width < 100000) out_ += " width=\"" + std::to_string(width) + "\"";
    if (height > 0 && height < 100000) out_ += " height=\"" + std::to_string(height) + "\"";
    out_ += '>';
    shown_ = true;
  }

  // The item links of a paragraph whose text is `text` (spans joined, a
  // picture as U+FFFC).
  std::vector<LinkRange> ItemLinks(std::string_view text) {
    std::vector<LinkRange> links;
    size_t from = 0;
    while (true) {
      // FindNoCase lowers only the text, so kLinkTagStart must be lower case for a tag to be
      // found.
      const size_t tag = FindNoCase(text, kLinkTagStart, from);
      if (tag == std::string_view::npos) break;
      // A tag without its closing kLinkTagEnd stops the search, and it stays as plain text.
      const size_t close = text.find(kLinkTagEnd, tag);
      if (close == std::string_view::npos) break;
      // The search resumes after the close, so tags never overlap.
      from = close + 1;
      LinkRange link;
      link.tag = tag;
      link.end = close + 1;
      const std::string_view target =
          text.substr(tag + kLinkTagStart.size(), close - tag - kLinkTagStart.size());
      // The display text: as many characters before the tag as the
      // target's display name has, within this paragraph.
      size_t chars = util::Utf8CharCount(LinkDisplayName(target, options_.title_of));
      size_t start = tag;
      // The floor keeps display text from reaching back into the previous link's tag. It also
      // stops at the start of the paragraph.
      const size_t floor = links.empty() ? 0 : links.back().end;
      while (chars > 0 && start > floor) {
        // Steps back one whole UTF-8 character at a time, so a three-character name over "été"
        // covers all five of its bytes.
        start = util::Utf8CharStart(text, start - 1);
        --chars;
      }
      link.display = start;
      // Only a target with an item id, and only when item_url is set, gets an href.
      if (const auto id = ItemIdOfTarget(target); id && options_.item_url) {
        link.href = options_.item_url(*id);
      }
      links.push_back(std::move(link));
    }
    return links;
  }

  void ParagraphContent(const Paragraph& p) {
    shown_ = false;
    // Only a text span containing '<' can hold a link tag, so other paragraphs skip building and
    // scanning the joined text.
    bool maybe_links = false;
    for (const Span& s : p.spans) {
      if (s.kind == SpanKind::kText && s.text.find('<') != std::string::npos) maybe_links = true;
    }
    std::vector<LinkRange> links;
    if (maybe_links) {
      std::string text;
      for (const Span& s : p.spans) {
        if (s.kind == SpanKind::kText) text += s.text;
        // Each picture stands in the joined text as kObjectUtf8, so offsets here match pos in the
        // walk below. Raw spans add nothing in either place.
        if (s.kind == SpanKind::kPicture) text += kObjectUtf8;
      }
      links = ItemLinks(text);
    }
    size_t pos = 0;  // byte position in the joined text
    for (const Span& s : p.spans) {
      if (s.kind == SpanKind::kRaw) continue;
      const Anchor field = FieldAnchor(s.format);
      if (s.kind == SpanKind::kPicture) {
        bool hidden = s.format.hidden;
        Anchor anchor = field;
        for (size_t k = 0; k < links.size(); ++k) {
          // A picture inside a tag is hidden with the tag. One inside display text takes that
          // link, and a later link wins over an earlier one.
          if (pos >= links[k].tag && pos < links[k].end) hidden = true;
          if (pos >= links[k].display && pos < links[k].tag && !links[k].href.empty()) {
            anchor = {Anchor::Kind::kItem, k, links[k].href};
          }
        }
        if (!hidden) Image(s, anchor);
        // pos advances even for hidden or skipped pictures, to stay in step with the joined text.
        pos += kObjectUtf8.size();
        continue;
      }
      const std::string_view text = s.text;
      const size_t span_start = pos;
      pos += text.size();
      // pos has already advanced past hidden text, so the offsets still match the joined text.
      if (s.format.hidden) continue;
      // Cut the span where item links start and end.
      size_t a = span_start;
      // Each pass writes [a, b), where b is the nearest boundary after a. For a span of bytes 0 to
      // 20 with a link whose display starts at 4, tag at 7 and end at 20, this writes [0,4) plain,
      // [4,7) linked, and drops [7,20).
      while (a < pos) {
        size_t b = pos;
        Anchor anchor = field;
        bool tag = false;
        for (size_t k = 0; k < links.size(); ++k) {
          const LinkRange& l = links[k];
          if (a >= l.display && a < l.tag) {
            if (!l.href.empty()) anchor = {Anchor::Kind::kItem, k, l.href};
            b = std::min(b, l.tag);
          } else if (a >= l.tag && a < l.end) {
            tag = true;
            b = std::min(b, l.end);
          } else if (l.display > a) {
            b = std::min(b, l.display);
          }
        }
        // Tag bytes are never written, but a still moves past them.
        if (!tag) Text(text.substr(a - span_start, b - a), s.format, anchor);
        a = b;
      }
    }
    EndRuns();
    // A paragraph that wrote nothing, because it was empty or hidden, still takes up one line.
    if (!shown_) out_ += "<br>";  // an empty paragraph keeps its line
  }

  // Indents are in twips through AppendPoints: a left_indent of 720 gives "margin-left:36pt;".
  // List items and table cells pass false and keep only the alignment.
  std::string ParagraphStyle(const ParagraphFormat& f, bool with_indents) const {
    std::string style;
    switch (f.alignment) {
      case Alignment::kCenter: style += "text-align:center;"; break;
      case Alignment::kRight: style += "text-align:right;"; break;
      case Alignment::kJustify: style += "text-align:justify;"; break;
      case Alignment::kLeft: break;
    }
    if (with_indents) {
      auto points = [&](std::string_view property, int twips) {
        if (twips == 0) return;
        style += property;
        style += ':';
        AppendPoints(twips, &style);
        style += ';';
      };
      points("margin-left", f.left_indent);
      points("margin-right", f.right_indent);
      points("text-indent", f.first_indent);
      points("margin-top", f.space_before);
      points("margin-bottom", f.space_after);
    }
    return style;
  }

  void PlainParagraph(const Paragraph& p, bool with_indents) {
    out_ += "<p";
    AppendStyle(ParagraphStyle(p.format, with_indents));
    out_ += '>';
    ParagraphContent(p);
    out_ += "</p>";
  }

  // ---- Lists ----------------------------------------------------------------

  struct OpenList {
    // Nesting depth, from 1 to 9.
    int level;
    // Points at a string literal, either "</ul>" or "</ol>", which also tells bullet lists from
    // numbered ones.
    std::string_view close;
    // Whether this list's last <li> is still open, for example to hold a deeper list.
    bool item_open;
  };

  static int ListLevel(const Numbering& n) {
    // The larger of level and list_level + 1, clamped: list_level 0 with level 0 gives 1, and a
    // level of 12 gives 9.
    int level = std::max(n.level, n.list_level + 1);
    return std::clamp(level, 1, 9);
  }

  void CloseList() {
    if (lists_.back().item_open) out_ += "</li>";
    out_ += lists_.back().close;
    lists_.pop_back();
    // A newline follows only the outermost list.
    if (lists_.empty()) out_ += '\n';
  }

  void ListItem(const Paragraph& p) {
    const Numbering& n = p.format->numbering;
    const int level = ListLevel(n);
    const bool bullet = n.style == NumberStyle::kBullet;
    const std::string_view close = bullet ? "</ul>" : "</ol>";
    while (!lists_.empty() && lists_.back().level > level) CloseList();
    // At the same level, a change between bullets and numbers closes the list so that a new one of
    // the other kind opens below.
    if (!lists_.empty() && lists_.back().level == level && lists_.back().close != close) {
      CloseList();
    }
    // A deeper level opens a new list inside the still-open <li> of the current list.
    if (lists_.empty() || lists_.back().level < level) {
      if (bullet) {
        out_ += "<ul>";
      } else {
        out_ += "<ol";
        switch (n.style) {
          case NumberStyle::kLowerAlpha: out_ += " type=\"a\""; break;
          case NumberStyle::kUpperAlpha: out_ += " type=\"A\""; break;
          case NumberStyle::kLowerRoman: out_ += " type=\"i\""; break;
          case NumberStyle::kUpperRoman: out_ += " type=\"I\""; break;
          default: break;
        }
        // start is written only when it is not 1, the HTML default.
        if (n.start != 1) out_ += " start=\"" + std::to_string(n.start) + "\"";
        out_ += '>';
      }
      lists_.push_back({level, close, false});
    } else if (lists_.back().item_open) {
      out_ += "</li>";
    }
    out_ += "<li";
    AppendStyle(ParagraphStyle(p.format, false));
    out_ += '>';
    ParagraphContent(p);
    // The item stays open so that a deeper list can nest in it. The next item at this level, or
    // CloseList, closes it.
    lists_.back().item_open = true;
  }

  // ---- Tables ---------------------------------------------------------------

  struct Cell {
    // The first and last paragraph indices, inclusive.
    size_t first, last;  // paragraph indices, inclusive
  };
  struct Row {
    std::vector<Cell> cells;
    // Taken from the paragraph that ends the row. It stays null for a trailing row that never
    // reaches a row end.
    const RowFormat* format = nullptr;
  };

  // Null when the row has no format, or has fewer cell formats than cells.
  static const CellFormat* CellAt(const Row& row, size_t k) {
    return row.format && k < row.format->cells.size() ? &row.format->cells[k] : nullptr;
  }

  // The table starting at paragraph *i; *i is left on its last paragraph.
  void Table(size_t* i) {
    const std::vector<Paragraph>& paragraphs = doc_.paragraphs;
    std::vector<Row> rows;
    Row row;
    size_t cell_start = *i;
    size_t j = *i;
    // j stops at the first paragraph outside the table. Cells split at kCell ends and rows at kRow
    // ends.
    for (; j < paragraphs.size() && IsTableParagraph(paragraphs[j]); ++j) {
      if (paragraphs[j].end == ParagraphEnd::kCell) {
        row.cells.push_back({cell_start, j});
        cell_start = j + 1;
      } else if (paragraphs[j].end == ParagraphEnd::kRow) {
        row.format = paragraphs[j].row.get();
        rows.push_back(std::move(row));
        row = Row();
        cell_start = j + 1;
      }
    }
    // Paragraphs after the last cell end form one more cell.
    if (cell_start < j) row.cells.push_back({cell_start, j - 1});  // a cell left open
    if (!row.cells.empty()) rows.push_back(std::move(row));
    *i = j - 1;

    out_ += "<table>\n";
    for (size_t r = 0; r < rows.size(); ++r) {
      out_ += "<tr>";
      const Row& current = rows[r];
      for (size_t k = 0; k < current.cells.size(); ++k) {
        const CellFormat* format = CellAt(current, k);
        const CellFormat* left = k > 0 ? CellAt(current, k - 1) : nullptr;
        const CellFormat* above = r > 0 ? CellAt(rows[r - 1], k) : nullptr;
        // Cells merged into the one before or above them are covered by
        // its colspan or rowspan.
        if (format && format->merge == CellMerge::kContinue && left &&
            left->merge != CellMerge::kNone) {
          continue;
        }
        if (format && format->vertical_merge == CellMerge::kContinue && above &&
            above->vertical_merge != CellMerge::kNone) {
          continue;
        }
        size_t colspan = 1;
        // Counts the kContinue cells that follow a kFirst: kFirst, kContinue, kContinue, kNone
        // gives colspan 3.
        while (format && format->merge == CellMerge::kFirst && k + colspan < current.cells.size()) {
          const CellFormat* next = CellAt(current, k + colspan);
          if (!next || next->merge != CellMerge::kContinue) break;
          ++colspan;
        }
        size_t rowspan = 1;
        // Looks down the same column index k in later rows, in the same way as colspan.
        while (format && format->vertical_merge == CellMerge::kFirst && r + rowspan < rows.size()) {
          const CellFormat* below = CellAt(rows[r + rowspan], k);
          if (!below || below->vertical_merge != CellMerge::kContinue) break;
          ++rowspan;
        }
        out_ += "<td";
        if (colspan > 1) out_ += " colspan=\"" + std::to_string(colspan) + "\"";
        if (rowspan > 1) out_ += " rowspan=\"" + std::to_string(rowspan) + "\"";
        std::string style;
        if (format) {
          const CellFormat* last = CellAt(current, k + colspan - 1);
          // A non-null format means current.format is set. The width runs from the left
          // neighbour's right edge, or the row's left for the first cell, to the right edge of the
          // last spanned cell: 0 to 2880 twips gives "width:144pt;".
          const int left_edge = left ? left->right_edge : current.format->left;
          const int width = (last ? last->right_edge : format->right_edge) - left_edge;
          if (width > 0) {
            style += "width:";
            AppendPoints(width, &style);
            style += ';';
          }
          if (format->shading) {
            style += "background-color:";
            AppendColor(*format->shading, &style);
            style += ';';
          }
        }
        AppendStyle(style);
        out_ += '>';
        const Cell& cell = current.cells[k];
        // Each cell paragraph becomes a <p> without indents.
        for (size_t p = cell.first; p <= cell.last; ++p) PlainParagraph(paragraphs[p], false);
        out_ += "</td>";
      }
      out_ += "</tr>\n";
    }
    out_ += "</table>\n";
  }

  // ---- Blocks ---------------------------------------------------------------

  void Blocks() {
    const std::vector<Paragraph>& paragraphs = doc_.paragraphs;
    // The last paragraph of a document is its closing mark: an empty one
    // adds no line.
    size_t count = paragraphs.size();
    // count > 1 keeps the paragraph of a one-paragraph document.
    if (count > 1 && paragraphs.back().spans.empty() && !IsTableParagraph(paragraphs.back())) {
      --count;
    }
    for (size_t i = 0; i < count; ++i) {
      const Paragraph& p = paragraphs[i];
      if (IsTableParagraph(p)) {
        while (!lists_.empty()) CloseList();
        // Table leaves i on the table's last paragraph, so the loop's ++i moves to the first
        // paragraph after it.
        Table(&i);
        continue;
      }
      // Any numbering style other than kNone makes the paragraph a list item.
      if (p.format->numbering.style != NumberStyle::kNone) {
        ListItem(p);
        continue;
      }
      while (!lists_.empty()) CloseList();
      PlainParagraph(p, true);
      out_ += '\n';
    }
    while (!lists_.empty()) CloseList();
  }

  const RtfDocument& doc_;
  const RtfHtmlOptions& options_;
  std::string& out_;
  int default_font_ = -1;
  int default_size_ = kDefaultFontSize;
  Look look_;
  bool look_open_ = false;
  std::string look_close_;
  Anchor anchor_;
  bool shown_ = false;
  std::vector<OpenList> lists_;
};

}  // namespace

// The five ASCII characters that HTML treats specially become entities. Control bytes other than
// tab and newline are dropped, and valid UTF-8 sequences are copied. Each byte that does not start
// a valid sequence becomes one U+FFFD.
void AppendHtmlEscaped(std::string_view text, std::string* out) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '&': *out += "&amp;"; break;
        case '<': *out += "&lt;"; break;
        case '>': *out += "&gt;"; break;
        case '"': *out += "&quot;"; break;
        case '\'': *out += "&#39;"; break;
        default:
          if (c >= 0x20 && c != 0x7F) {
            *out += static_cast<char>(c);
          } else if (c == '\t' || c == '\n') {
            *out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    const size_t n = util::Utf8SequenceLength(text, i);
    if (n == 0) {
      *out += kReplacementUtf8;
      ++i;
    } else {
      out->append(text.substr(i, n));
      i += n;
    }
  }
}

std::string HtmlEscaped(std::string_view text) {
  std::string out;
  // The input size is a lower bound for the output, since escaping only adds bytes.
  out.reserve(text.size());
  AppendHtmlEscaped(text, &out);
  return out;
}

std::string SafeLinkAddress(std::string_view target) {
  // Spaces and control bytes are trimmed from both ends.
  while (!target.empty() && static_cast<unsigned char>(target.front()) <= 0x20) {
    target.remove_prefix(1);
  }
  while (!target.empty() && static_cast<unsigned char>(target.back()) <= 0x20) {
    target.remove_suffix(1);
  }
  const size_t colon = target.find(':');
  // An address with no colon, or an empty scheme, is not a link.
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (char c : target.substr(0, colon)) scheme += AsciiLower(c);
  if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "ftp" &&
      scheme != "file") {
    return {};
  }
  std::string address;
  for (char c : target) {
    const unsigned char u = static_cast<unsigned char>(c);
    // A single control byte anywhere rejects the whole address.
    if (u < 0x20 || u == 0x7F) return {};
    if (c == ' ') {
      // Only spaces are percent-encoded here. Escaping for the href attribute happens later, in
      // SetAnchor.
      address += "%20";
    } else {
      address += c;
    }
  }
  return address;
}

std::string UrlPathEscaped(std::string_view path) {
  // Letters, digits, "-", ".", "_", "~" and "/" are kept. Every other byte becomes %XX in upper
  // case: a space gives %20, and UTF-8 "é" gives %C3%A9.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~' || c == '/') {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

std::string_view PictureFileExtension(PictureKind kind) {
  switch (kind) {
    case PictureKind::kPng: return ".png";
    case PictureKind::kJpeg: return ".jpg";
    case PictureKind::kDib: return ".bmp";
    case PictureKind::kEmf: return ".emf";
    case PictureKind::kWmf: return ".wmf";
  }
  // A value outside the listed kinds gives ".bin".
  return ".bin";
}

// Prepends a 14-byte file header to a packed DIB. The pixel offset is 14 + header + masks +
// palette.
bool BmpFromDib(std::string_view dib, std::string* bmp) {
  auto u16 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(dib[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(dib[at + 1])) << 8;
  };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (dib.size() < 12) return false;
  const uint32_t header = u32(0);
  // The header must fit in the data.
  if (header < 12 || header > dib.size()) return false;
  uint64_t colors = 0;
  uint64_t masks = 0;
  if (header == 12) {  // BITMAPCOREHEADER: three-byte colour entries
    const uint32_t bits = u16(10);
    // A core header has 3-byte palette entries, 2^bits of them for up to 8 bits, and none above
    // that.
    colors = bits <= 8 ? (uint64_t{1} << bits) * 3 : 0;
  } else {
    // At least 36 header bytes are needed to read the used-colour count at offset 32.
    if (header < 36) return false;
    const uint32_t bits = u16(14);
    const uint32_t compression = u32(16);
    const uint32_t used = u32(32);
    // Uses the used-colour count when it is nonzero, else 2^bits for up to 8 bits, at 4 bytes per
    // entry: 8 bits with 0 used gives 1024, and a 40-byte header then gives a pixel offset of 14 +
    // 40 + 1024 = 1078.
    colors = uint64_t{used ? used : (bits <= 8 ? 1u << bits : 0u)} * 4;
    if (header == 40 && compression == 3) masks = 12;  // BI_BITFIELDS
    if (header == 40 && compression == 6) masks = 16;  // BI_ALPHABITFIELDS
  }
  const uint64_t pixels = 14 + header + masks + colors;
  // The pixel offset must lie within the file.
  if (pixels > 14 + dib.size()) return false;
  const uint32_t file_size = static_cast<uint32_t>(14 + dib.size());
  bmp->clear();
  bmp->reserve(file_size);
  *bmp += "BM";
  auto put32 = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) *bmp += static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  put32(file_size);
  put32(0);  // reserved
  put32(static_cast<uint32_t>(pixels));
  bmp->append(dib);
  return true;
}

std::string RtfToHtml(const RtfDocument& doc, const RtfHtmlOptions& options) {
  std::string out;
  // Each call uses a fresh writer, so no state carries from one document to the next.
  HtmlWriter(doc, options, &out).Write();
  return out;
}

}  // namespace core::formats
