// rtf_qt_bridge.cc
//
// The model <-> QTextDocument bridge (see rtf_qt_bridge.h).

#include "ui/controls/rtf_qt_bridge.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextObjectInterface>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <map>

#include "core/formats/internal_links.h"

namespace ui {
namespace cf = core::formats;

namespace {

// Name of the document property that holds a copy of the model without its paragraphs: fonts,
// colors, fields and header groups. ToQt::Run sets it and FromQt::Run starts from it, so what Qt
// cannot show survives a round trip.
constexpr char kModelProperty[] = "qvRichTextModel";
// 1440 twips per inch over 96 pixels per inch; no screen resolution is consulted, so every
// conversion in this file assumes 96 dpi.
constexpr double kTwipsPerPixel = 15.0;

// Draws nothing and takes no room: hidden text and kept groups.
class InvisibleObject final : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  using QObject::QObject;
  // A zero size makes the layout reserve no width or height for the object character, and
  // drawObject paints nothing. registerInvisibleObjects installs one instance for
  // kHiddenTextObject and kKeptGroupObject, so hidden text and kept groups stay in the text but
  // take no room.
  QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return QSizeF(0, 0); }
  void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}
};

// Twips rounds to the nearest twip, so a value that went through Px comes back unchanged: Px(360)
// is 24 px, and Twips(24) is 360. Twips(0.5) is 7.5, which rounds to 8.
double Px(int twips) { return twips / kTwipsPerPixel; }
int Twips(double px) { return static_cast<int>(std::lround(px * kTwipsPerPixel)); }

// The room a bullet or number takes left of its paragraph's text (a quarter
// inch, as word processors make it).
constexpr int kBulletRoom = 360;

// Where Qt is to start a paragraph's lines: its margin and the first line's
// extra indent, in pixels. Qt draws a list's bullet left of the first line's
// text, so a list paragraph starts its text where the text follows the
// bullet in RTF (\li, or after the bullet's room when \fi leaves none),
// with the bullet in the room before it.
struct QtIndents {
  // The block's left margin in pixels.
  double left = 0;
  // The first line's indent relative to the margin, in pixels; it is always 0 for list paragraphs.
  double text_indent = 0;
};
// Worked cases: a plain paragraph with left 720 and first 360 gives 48 px and 24 px. A list
// paragraph with left 720 and first -360 gives 720 + max(0, 0) = 48 px and 0. With first 0 it
// gives 720 + 360 = 72 px, because the bullet needs its own room.
QtIndents IndentsForQt(const cf::ParagraphFormat& f) {
  if (f.numbering.style == cf::NumberStyle::kNone) return {Px(f.left_indent), Px(f.first_indent)};
  return {Px(f.left_indent + std::max(0, f.first_indent + kBulletRoom)), 0};
}

// Only the red, green and blue channels cross over; alpha is dropped both ways.
QColor ToQColor(const cf::Color& c) { return QColor(c.red, c.green, c.blue); }
cf::Color FromQColor(const QColor& c) {
  return cf::Color{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                   static_cast<uint8_t>(c.blue())};
}

// Passes the explicit length, so the view need not be null-terminated. U converts back to UTF-8.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string U(const QString& s) { return s.toStdString(); }

// Any model underline not listed here is shown as a single underline. FromQt::CharFormat only
// overwrites the stored underline when this mapping of it differs from what Qt shows, so such
// values survive unless the user changes the underline.
QTextCharFormat::UnderlineStyle QtUnderline(cf::Underline u) {
  switch (u) {
    case cf::Underline::kNone: return QTextCharFormat::NoUnderline;
    case cf::Underline::kDotted: return QTextCharFormat::DotLine;
    case cf::Underline::kDash: return QTextCharFormat::DashUnderline;
    case cf::Underline::kWave: return QTextCharFormat::WaveUnderline;
    default: return QTextCharFormat::SingleUnderline;
  }
}

// Inverse of QtUnderline for the styles Qt can show; every other Qt style is read back as a single
// underline.
cf::Underline ModelUnderline(QTextCharFormat::UnderlineStyle u) {
  switch (u) {
    case QTextCharFormat::NoUnderline: return cf::Underline::kNone;
    case QTextCharFormat::DotLine: return cf::Underline::kDotted;
    case QTextCharFormat::DashUnderline: return cf::Underline::kDash;
    case QTextCharFormat::WaveUnderline: return cf::Underline::kWave;
    default: return cf::Underline::kSingle;
  }
}

// Only superscript and subscript cross over; every other model value shows as normal.
QTextCharFormat::VerticalAlignment QtVertical(cf::VerticalAlign v) {
  switch (v) {
    case cf::VerticalAlign::kSuperscript: return QTextCharFormat::AlignSuperScript;
    case cf::VerticalAlign::kSubscript: return QTextCharFormat::AlignSubScript;
    default: return QTextCharFormat::AlignNormal;
  }
}

// Qt alignments other than super- and subscript, such as middle or baseline, read back as normal.
cf::VerticalAlign ModelVertical(QTextCharFormat::VerticalAlignment v) {
  switch (v) {
    case QTextCharFormat::AlignSuperScript: return cf::VerticalAlign::kSuperscript;
    case QTextCharFormat::AlignSubScript: return cf::VerticalAlign::kSubscript;
    default: return cf::VerticalAlign::kNormal;
  }
}

// Every style not listed, including kBullet, becomes a disc. FromQt keeps the stored numbering
// while Qt shows the same style, so the model's bullet details are not lost.
QTextListFormat::Style QtListStyle(cf::NumberStyle s) {
  switch (s) {
    case cf::NumberStyle::kDecimal: return QTextListFormat::ListDecimal;
    case cf::NumberStyle::kLowerAlpha: return QTextListFormat::ListLowerAlpha;
    case cf::NumberStyle::kUpperAlpha: return QTextListFormat::ListUpperAlpha;
    case cf::NumberStyle::kLowerRoman: return QTextListFormat::ListLowerRoman;
    case cf::NumberStyle::kUpperRoman: return QTextListFormat::ListUpperRoman;
    default: return QTextListFormat::ListDisc;
  }
}

// A disc, circle or square list, or any other unlisted style, reads back as kBullet.
cf::NumberStyle ModelListStyle(QTextListFormat::Style s) {
  switch (s) {
    case QTextListFormat::ListDecimal: return cf::NumberStyle::kDecimal;
    case QTextListFormat::ListLowerAlpha: return cf::NumberStyle::kLowerAlpha;
    case QTextListFormat::ListUpperAlpha: return cf::NumberStyle::kUpperAlpha;
    case QTextListFormat::ListLowerRoman: return cf::NumberStyle::kLowerRoman;
    case QTextListFormat::ListUpperRoman: return cf::NumberStyle::kUpperRoman;
    default: return cf::NumberStyle::kBullet;
  }
}

// Left and any unlisted model alignment map to Qt::AlignLeft.
Qt::Alignment QtAlignment(cf::Alignment a) {
  switch (a) {
    case cf::Alignment::kCenter: return Qt::AlignHCenter;
    case cf::Alignment::kRight: return Qt::AlignRight;
    case cf::Alignment::kJustify: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
  }
}

// The bits are tested in this order, so a value carrying both HCenter and Right bits reads as
// centered.
cf::Alignment ModelAlignment(Qt::Alignment a) {
  if (a & Qt::AlignHCenter) return cf::Alignment::kCenter;
  if (a & Qt::AlignRight) return cf::Alignment::kRight;
  if (a & Qt::AlignJustify) return cf::Alignment::kJustify;
  return cf::Alignment::kLeft;
}

// ---------------------------------------------------------------------------
// Model to Qt.

class ToQt {
 public:
  // The cursor made here is replaced in Run after the document is cleared. The model is held by
  // reference and must outlive the converter.
  ToQt(const cf::RtfDocument& model, QTextDocument* document)
      : model_(model), document_(document), cursor_(document) {}
  void Run();

 private:
  QTextCharFormat CharFormat(const cf::CharFormat& f) const;
  QTextBlockFormat BlockFormat(const cf::ParagraphFormat& f) const;
  void Paragraph(const cf::Paragraph& p, bool first_block);
  void Spans(const cf::Paragraph& p);
  void Object(int type, const QString& text, const cf::CharFormat& f);
  void PictureSpan(const cf::Span& s);
  // Consumes the in-table paragraphs starting at `first` and returns the index to continue from.
  size_t Table(size_t first);

  const cf::RtfDocument& model_;
  QTextDocument* document_;
  QTextCursor cursor_;
  // Both counters start at 1. FromQt reads a missing link id as 0, so 0 must never be a real id.
  int next_link_ = 1;
  // Numbers the image resource names inserted by this conversion.
  int next_picture_ = 1;
  QTextList* list_ = nullptr;     // the list the previous paragraph is in
  // The numbering list_ was made with; a paragraph joins list_ only if its numbering compares
  // equal to this.
  cf::Numbering list_numbering_;
  // Set once the document's initial empty block holds content, so Table knows whether it must
  // first move to the end.
  bool first_block_used_ = false;
};

// Sets what Qt can show and stores the full model format in a property, so FromQt can start from
// it. A font index outside the font table sets no family, and Qt falls back to the document
// default.
QTextCharFormat ToQt::CharFormat(const cf::CharFormat& f) const {
  QTextCharFormat q;
  if (f.font >= 0 && static_cast<size_t>(f.font) < model_.fonts.size()) {
    q.setFontFamilies({Q(model_.fonts[static_cast<size_t>(f.font)].name)});
  }
  // Model sizes are in half points: 24 becomes 12.0 pt.
  q.setFontPointSize(f.size / 2.0);
  q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
  q.setFontItalic(f.italic);
  q.setFontStrikeOut(f.strike);
  q.setUnderlineStyle(QtUnderline(f.underline));
  q.setVerticalAlignment(QtVertical(f.vertical));
  // The explicit color wins; gray is only a default for disabled text with none. FromQt treats
  // that gray as derived and does not store it as a color.
  if (f.color) q.setForeground(ToQColor(*f.color));
  if (f.background) q.setBackground(ToQColor(*f.background));
  if (f.disabled && !f.color) q.setForeground(QColor(Qt::gray));
  // Field numbers are 1-based indexes into model_.fields, with 0 meaning no field. Only
  // instructions that yield a hyperlink target become a Qt anchor.
  if (f.field != 0 && f.field <= model_.fields.size()) {
    const std::string target = cf::HyperlinkTarget(model_.fields[f.field - 1].instruction);
    if (!target.empty()) {
      q.setAnchor(true);
      q.setAnchorHref(Q(target));
    }
  }
  q.setProperty(kCharFormatProperty, QVariant::fromValue(f));
  return q;
}

// Builds the block format from a ParagraphFormat; twip distances become pixels through Px. The
// stored property lets FromQt keep whatever Qt does not show.
QTextBlockFormat ToQt::BlockFormat(const cf::ParagraphFormat& f) const {
  QTextBlockFormat q;
  q.setAlignment(QtAlignment(f.alignment));
  const QtIndents indents = IndentsForQt(f);
  q.setLeftMargin(indents.left);
  q.setRightMargin(Px(f.right_indent));
  q.setTextIndent(indents.text_indent);
  q.setTopMargin(Px(f.space_before));
  q.setBottomMargin(Px(f.space_after));
  // Zero leaves Qt's default spacing. A multiple is in 240ths of a line: 360 gives 150%
  // proportional height. Otherwise a positive value is a minimum height and a negative one is
  // exact: -300 gives a fixed 20 px.
  if (f.line_spacing != 0) {
    if (f.line_multiple) {
      q.setLineHeight(f.line_spacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    } else if (f.line_spacing > 0) {
      q.setLineHeight(Px(f.line_spacing), QTextBlockFormat::MinimumHeight);
    } else {
      q.setLineHeight(Px(-f.line_spacing), QTextBlockFormat::FixedHeight);
    }
  }
  if (!f.tabs.empty()) {
    QList<QTextOption::Tab> tabs;
    // Tab kinds 'r', 'c' and 'd' map to right, center and delimiter tabs; any other kind is a left
    // tab.
    for (const cf::TabStop& t : f.tabs) {
      QTextOption::TabType type = QTextOption::LeftTab;
      if (t.kind == 'r') type = QTextOption::RightTab;
      if (t.kind == 'c') type = QTextOption::CenterTab;
      if (t.kind == 'd') type = QTextOption::DelimiterTab;
      tabs.append(QTextOption::Tab(Px(t.position), type));
    }
    q.setTabPositions(tabs);
  }
  if (f.page_break_before) q.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  q.setProperty(kParagraphFormatProperty, QVariant::fromValue(f));
  return q;
}

// Inserts one U+FFFC carrying the object type and the span's text. The registered invisible
// handler lays it out with zero size, and FromQt reads the text back from kObjectTextProperty.
void ToQt::Object(int type, const QString& text, const cf::CharFormat& f) {
  QTextCharFormat q = CharFormat(f);
  q.setObjectType(type);
  q.setProperty(kObjectTextProperty, text);
  cursor_.insertText(QString(QChar::ObjectReplacementCharacter), q);
}

// A DIB held without its file header, as RTF stores it, made into a BMP file.
QByteArray BmpFromDib(const std::string& dib) {
  // Returns an empty array if there are fewer than 40 bytes; loadFromData then yields a null
  // image, and PictureSpan draws a placeholder.
  QByteArray bmp;
  if (dib.size() < 40) return bmp;
  auto le32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(dib[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(dib[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(dib[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(dib[at + 3])) << 24;
  };
  const uint32_t header = le32(0);
  const uint16_t bits = static_cast<uint16_t>(static_cast<uint8_t>(dib[14]) | static_cast<uint8_t>(dib[15]) << 8);
  // The palette entry count is read from offset 32 only for an info header of 40 bytes or more. If
  // it is zero and there are 8 bits per pixel or fewer, the palette is full (2^bits entries). It
  // is capped at 256.
  uint32_t colors = header >= 40 ? le32(32) : 0;
  if (colors == 0 && bits <= 8) colors = 1u << bits;
  if (colors > 256) colors = 256;
  // Pixel data starts after the 14-byte file header, the info header and 4 bytes per palette
  // entry. For example, 8-bit with a 40-byte header and no count gives 14 + 40 + 1024 = 1078;
  // 24-bit gives 54.
  const uint32_t offset = 14 + header + colors * 4;
  const uint32_t size = static_cast<uint32_t>(14 + dib.size());
  bmp.append("BM", 2);
  // "BM" followed by the file size, a zero reserved word and the pixel offset, each as a
  // little-endian 32-bit value, makes the 14-byte file header that comes before the DIB.
  for (uint32_t v : {size, 0u, offset}) {
    for (int k = 0; k < 4; ++k) bmp.append(static_cast<char>((v >> (8 * k)) & 0xFF));
  }
  bmp.append(dib.data(), static_cast<qsizetype>(dib.size()));
  return bmp;
}

// PNG and JPEG bytes are loaded with the format detected from the content, and DIB data goes
// through BmpFromDib. Other kinds leave the image null and get a placeholder.
void ToQt::PictureSpan(const cf::Span& s) {
  const cf::Picture& p = *s.picture;
  QImage image;
  switch (p.kind) {
    case cf::PictureKind::kPng:
    case cf::PictureKind::kJpeg:
      image.loadFromData(reinterpret_cast<const uchar*>(p.data.data()), static_cast<int>(p.data.size()));
      break;
    case cf::PictureKind::kDib:
      image.loadFromData(BmpFromDib(p.data), "BMP");
      break;
    default:
      break;
  }
  // The shown size is the goal size in twips if set, otherwise the decoded image's pixels,
  // otherwise 32 px. Then the percent scales apply: goal width 1440 at scale 50 gives 96 × 50 /
  // 100 = 48 px.
  double width = p.goal_width > 0 ? Px(p.goal_width) : (image.isNull() ? 32 : image.width());
  double height = p.goal_height > 0 ? Px(p.goal_height) : (image.isNull() ? 32 : image.height());
  width = width * p.scale_x / 100.0;
  height = height * p.scale_y / 100.0;
  if (image.isNull()) {
    // Metafiles cannot be drawn here: a light frame of the picture's size.
    image = QImage(std::max(1, static_cast<int>(width)), std::max(1, static_cast<int>(height)),
                   QImage::Format_ARGB32);
    // The placeholder is at least 1×1 px, even when the computed size truncates to zero.
    image.fill(QColor(240, 240, 240));
    QPainter painter(&image);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
  }
  // Each picture in one conversion gets its own resource name, which the image format refers to by
  // URL.
  const QString name = QStringLiteral("qv-picture:%1").arg(next_picture_++);
  document_->addResource(QTextDocument::ImageResource, QUrl(name), image);
  QTextImageFormat q;
  q.merge(CharFormat(s.format));
  q.setObjectType(QTextFormat::ImageObject);
  q.setName(name);
  q.setWidth(width);
  q.setHeight(height);
  // Keeping the model picture lets FromQt::PictureOf return the original bytes and kind, instead
  // of re-encoding the shown image as PNG.
  q.setProperty(kPictureProperty, QVariant::fromValue(s.picture));
  cursor_.insertImage(q);
}

// A tag is kLinkTagStart, compared case-insensitively by lowering only the text's character, then
// the target, then kLinkTagEnd as the last and only end character. The target may be empty: the
// minimum length is the prefix plus the end character.
bool IsTagText(std::string_view text) {
  if (text.size() < cf::kLinkTagStart.size() + 1 || text.back() != cf::kLinkTagEnd) return false;
  for (size_t i = 0; i < cf::kLinkTagStart.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != cf::kLinkTagStart[i]) return false;
  }
  return text.find(cf::kLinkTagEnd) == text.size() - 1;
}

// Walks the spans with a hand-moved index because an internal link consumes several spans at once.
// Non-text kinds other than kPicture and kRaw, and picture spans without a picture, insert
// nothing.
void ToQt::Spans(const cf::Paragraph& p) {
  const auto& spans = p.spans;
  size_t i = 0;
  while (i < spans.size()) {
    const cf::Span& s = spans[i];
    if (s.kind == cf::SpanKind::kPicture && s.picture) {
      PictureSpan(s);
      ++i;
      continue;
    }
    if (s.kind == cf::SpanKind::kRaw) {
      Object(kKeptGroupObject, Q(s.text), s.format);
      ++i;
      continue;
    }
    if (s.kind != cf::SpanKind::kText) {
      ++i;
      continue;
    }
    // An internal link: display spans (link, shown) followed by the tag
    // (link, hidden).
    if (s.format.link && !s.format.hidden && s.format.field == 0) {
      // j runs over the display spans: shown text with the link flag and no field.
      size_t j = i;
      while (j < spans.size() && spans[j].kind == cf::SpanKind::kText && spans[j].format.link &&
             !spans[j].format.hidden && spans[j].format.field == 0) {
        ++j;
      }
      // If the run is not followed by a valid hidden tag, nothing is consumed. Execution falls
      // through, and span i alone is handled as ordinary text below.
      if (j < spans.size() && spans[j].kind == cf::SpanKind::kText && spans[j].format.link &&
          spans[j].format.hidden && IsTagText(spans[j].text)) {
        const cf::Span& tag = spans[j];
        const std::string_view code(tag.text);
        // The target is the tag without its prefix and end character.
        const QString target = Q(code.substr(cf::kLinkTagStart.size(), code.size() - cf::kLinkTagStart.size() - 1));
        // One id is shared by all display spans of this link, so FromQt::Block can regroup them
        // and emit the tag once after them.
        const int id = next_link_++;
        for (size_t k = i; k < j; ++k) {
          QTextCharFormat q = CharFormat(spans[k].format);
          q.setAnchor(true);
          q.setAnchorHref(target);
          // The underline and the default blue are display only. FromQt::CharFormat ignores the
          // underline of link displays and the blue when no color is stored.
          q.setFontUnderline(true);
          if (!spans[k].format.color) q.setForeground(QColor(Qt::blue));
          q.setProperty(kLinkTagProperty, Q(tag.text));
          q.setProperty(kLinkIdProperty, id);
          q.setProperty(kLinkTagFormatProperty, QVariant::fromValue(tag.format));
          QString text = Q(spans[k].text);
          // The model's line-break character becomes U+2028, a line break inside the block;
          // AddText turns it back.
          text.replace(QChar(cf::kLineBreakChar), QChar::LineSeparator);
          cursor_.insertText(text, q);
        }
        // The tag span is skipped, not inserted; FromQt rebuilds it from the stored tag and the
        // anchor.
        i = j + 1;
        continue;
      }
    }
    if (s.format.hidden) {
      Object(kHiddenTextObject, Q(s.text), s.format);
      ++i;
      continue;
    }
    QString text = Q(s.text);
    text.replace(QChar(cf::kLineBreakChar), QChar::LineSeparator);
    cursor_.insertText(text, CharFormat(s.format));
    ++i;
  }
}

// When first_block is true, the cursor's existing block is reformatted instead of a new one being
// inserted. That block may be the document's initial block, a table cell's first block, or the
// block Qt leaves after a table. The block's character format comes from the first span.
void ToQt::Paragraph(const cf::Paragraph& p, bool first_block) {
  const QTextBlockFormat block = BlockFormat(p.format);
  QTextCharFormat block_char;
  if (!p.spans.empty()) block_char = CharFormat(p.spans.front().format);
  if (first_block) {
    cursor_.setBlockFormat(block);
    cursor_.setBlockCharFormat(block_char);
  } else {
    cursor_.insertBlock(block, block_char);
  }
  // Bullets and numbers: consecutive paragraphs with the same numbering
  // form one list.
  const cf::Numbering& n = p.format->numbering;
  // A paragraph without numbering ends the current list, so a later list with the same numbering
  // starts fresh.
  if (n.style == cf::NumberStyle::kNone) {
    list_ = nullptr;
  } else if (list_ && n == list_numbering_) {
    list_->add(cursor_.block());
  } else {
    // Indent 0 keeps Qt from adding indentWidth to the margin, which IndentsForQt already
    // computed. FromQt::ParagraphFormat still adds the list indent when it reads the margin back.
    QTextListFormat list_format;
    list_format.setStyle(QtListStyle(n.style));
    list_format.setIndent(0);
    list_format.setNumberSuffix(Q(n.text_after));
    list_ = cursor_.createList(list_format);
    list_numbering_ = n;
  }
  Spans(p);
}

// Inserts the table rows that start at paragraph `first`; returns the index
// of the first paragraph after them.
size_t ToQt::Table(size_t first) {
  // For example, paragraphs A(cell) B(paragraph) C(cell) R(row) give cells [[A], [B, C]] and end
  // R. R's own text is never inserted; only its formats are kept, through RowLayout.
  struct Row {
    std::vector<std::vector<size_t>> cells;  // paragraph indexes per cell
    size_t end = 0;                          // the row's closing paragraph
  };
  std::vector<Row> rows;
  list_ = nullptr;
  const auto& ps = model_.paragraphs;
  size_t i = first;
  while (i < ps.size() && ps[i].format->in_table) {
    Row row;
    std::vector<size_t> cell;
    bool closed = false;
    while (i < ps.size() && ps[i].format->in_table) {
      if (ps[i].end == cf::ParagraphEnd::kRow) {
        row.end = i++;
        closed = true;
        break;
      }
      cell.push_back(i);
      if (ps[i].end == cf::ParagraphEnd::kCell) {
        row.cells.push_back(std::move(cell));
        cell.clear();
      }
      ++i;
    }
    if (!cell.empty()) row.cells.push_back(std::move(cell));
    // A row whose in-table paragraphs run out before a row end gets SIZE_MAX. No row format is
    // read for it, and it is the last row gathered.
    if (!closed) row.end = SIZE_MAX;
    // Every row has at least one cell, so insertTable always gets a positive column count.
    if (row.cells.empty()) row.cells.emplace_back();
    rows.push_back(std::move(row));
    if (!closed) break;
  }
  size_t columns = 1;
  for (const Row& r : rows) columns = std::max(columns, r.cells.size());
  QTextTableFormat table_format;
  table_format.setCellPadding(2);
  table_format.setBorder(1);
  table_format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  // Column widths come from the first row's right edges, which are cumulative: edges 1440 and 2880
  // give 96 px and 96 px, with at least 1 px each. They are applied only when their count equals
  // the column count.
  if (!rows.empty() && rows[0].end != SIZE_MAX && ps[rows[0].end].row) {
    const cf::RowFormat& rf = *ps[rows[0].end].row;
    QList<QTextLength> widths;
    int left = 0;
    for (const cf::CellFormat& c : rf.cells) {
      widths.append(QTextLength(QTextLength::FixedLength, std::max(1.0, Px(c.right_edge - left))));
      left = c.right_edge;
    }
    if (widths.size() == static_cast<qsizetype>(columns)) table_format.setColumnWidthConstraints(widths);
  }
  // The document's initial block is still empty before any content, so the table goes there. After
  // content it goes at the end.
  if (first_block_used_) {
    cursor_.movePosition(QTextCursor::End);
  }
  QTextTable* table = cursor_.insertTable(static_cast<int>(rows.size()), static_cast<int>(columns), table_format);
  first_block_used_ = true;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < columns; ++c) {
      QTextTableCell cell = table->cellAt(static_cast<int>(r), static_cast<int>(c));
      if (c < rows[r].cells.size()) {
        // The cell's first paragraph reuses the block Qt creates in every cell.
        cursor_ = cell.firstCursorPosition();
        bool first_in_cell = true;
        for (size_t index : rows[r].cells[c]) {
          Paragraph(ps[index], first_in_cell);
          first_in_cell = false;
        }
      }
      // The cell's format is the first block's character format: set it
      // after the content so that the content does not replace it.
      QTextTableCellFormat cell_format = cell.format().toTableCellFormat();
      // Cells past a row's own cells are filler for the widest row. The marker makes
      // FromQt::TableRows skip them, so they add no paragraphs.
      if (c >= rows[r].cells.size()) cell_format.setProperty(kPaddingCellProperty, true);
      // The row's closing paragraph format and row format are kept on column 0, where TableRows
      // looks for them.
      if (c == 0 && rows[r].end != SIZE_MAX) {
        RowLayout layout;
        layout.row = ps[rows[r].end].row;
        layout.paragraph = ps[rows[r].end].format;
        cell_format.setProperty(kRowFormatProperty, QVariant::fromValue(layout));
      }
      if (rows[r].end != SIZE_MAX && ps[rows[r].end].row && c < ps[rows[r].end].row->cells.size()) {
        const auto& shading = ps[rows[r].end].row->cells[c].shading;
        if (shading) cell_format.setBackground(ToQColor(*shading));
      }
      // Set after the content: per the comment above, inserting paragraphs would otherwise
      // overwrite the cell's format.
      cell.setFormat(cell_format);
    }
  }
  cursor_ = table->lastCursorPosition();
  // Leaves the cursor in the block Qt keeps after the table, which Run reuses for the next
  // paragraph.
  cursor_.movePosition(QTextCursor::NextBlock);
  list_ = nullptr;
  return i;
}

void ToQt::Run() {
  // One edit without undo, the way Qt replaces a whole text: the document
  // is laid out once, lazily from the top, instead of after every run of
  // text, which made a large text take seconds.
  const bool undo = document_->isUndoRedoEnabled();
  // Undo is switched off for the load and restored afterwards, so loading leaves the undo stack as
  // it was.
  document_->setUndoRedoEnabled(false);
  QTextCursor batch(document_);
  batch.beginEditBlock();
  document_->clear();
  // Registered on the freshly cleared document, so the hidden-text and kept-group objects inserted
  // below lay out with zero size.
  registerInvisibleObjects(document_);
  // Only the document-wide tables are copied; paragraphs are rebuilt from the Qt blocks when
  // reading back.
  auto header = std::make_shared<cf::RtfDocument>();
  header->fonts = model_.fonts;
  header->default_font = model_.default_font;
  header->colors = model_.colors;
  header->document_words = model_.document_words;
  header->header_groups = model_.header_groups;
  header->fields = model_.fields;
  document_->setProperty(kModelProperty, QVariant::fromValue(std::shared_ptr<const cf::RtfDocument>(header)));
  // The cursor must be recreated after clear() so it points into the emptied document.
  cursor_ = QTextCursor(document_);
  const auto& ps = model_.paragraphs;
  size_t i = 0;
  bool first = true;
  bool after_table = false;
  while (i < ps.size()) {
    if (ps[i].format->in_table) {
      i = Table(i);
      after_table = true;
      continue;
    }
    // After a table Qt keeps an empty block, which takes the next paragraph.
    Paragraph(ps[i], first || after_table);
    first = false;
    after_table = false;
    // Tells Table that the document's initial block now holds content.
    first_block_used_ = true;
    ++i;
  }
  batch.endEditBlock();
  document_->setUndoRedoEnabled(undo);
}

// ---------------------------------------------------------------------------
// Qt to model.

class FromQt {
 public:
  explicit FromQt(const QTextDocument& document) : document_(document) {}
  cf::RtfDocument Run();

 private:
  void Frame(QTextFrame* frame);
  void Block(const QTextBlock& block, cf::ParagraphEnd end);
  void TableRows(QTextTable* table);
  cf::CharFormat CharFormat(const QTextCharFormat& q);
  cf::ParagraphFormat ParagraphFormat(const QTextBlock& block) const;
  int FontIndex(const QString& family);
  std::shared_ptr<const cf::Picture> PictureOf(const QTextImageFormat& q, const cf::CharFormat& f);
  void AddText(cf::Paragraph* p, const cf::CharFormat& f, const QString& text);

  // Read only; the whole model is built in model_, which Run moves out, so Run is meant to be
  // called once.
  const QTextDocument& document_;
  cf::RtfDocument model_;
};

// Fonts are matched by exact name. A new font gets the next free number: numbers 0, 1 and 5 give
// 6, and an empty table gives 0. It also becomes the default font if the model has none.
int FromQt::FontIndex(const QString& family) {
  const std::string name = U(family);
  for (size_t i = 0; i < model_.fonts.size(); ++i) {
    if (model_.fonts[i].name == name) return static_cast<int>(i);
  }
  cf::FontInfo font;
  int number = 0;
  for (const cf::FontInfo& f : model_.fonts) number = std::max(number, f.number + 1);
  font.number = number;
  font.name = name;
  font.charset = 0;
  model_.fonts.push_back(font);
  if (model_.default_font < 0) model_.default_font = static_cast<int>(model_.fonts.size() - 1);
  return static_cast<int>(model_.fonts.size() - 1);
}

// Starts from the stored model format when the fragment has one, otherwise from the default font
// at the document's default size (12 pt gives 24). Each attribute is then overwritten only where
// Qt shows something different, so attributes Qt cannot show survive.
cf::CharFormat FromQt::CharFormat(const QTextCharFormat& q) {
  cf::CharFormat f;
  f.font = model_.default_font;
  const QVariant stored = q.property(kCharFormatProperty);
  QStringList families = q.fontFamilies().toStringList();
  if (stored.canConvert<cf::CharFormat>()) {
    f = stored.value<cf::CharFormat>();
  } else {
    // Text typed in Qt shows in the document's default font where its
    // format names none: that font is what it is stored in.
    const QFont shown = document_.defaultFont();
    if (shown.pointSizeF() > 0) f.size = static_cast<int>(std::lround(shown.pointSizeF() * 2));
    if (families.isEmpty() && !shown.family().isEmpty()) families = QStringList{shown.family()};
  }
  // Whatever Qt shows differently from the stored format was changed in Qt.
  if (!families.isEmpty()) {
    // The stored font is kept when its name equals the first family Qt shows; otherwise the shown
    // family is looked up or added.
    const bool same = f.font >= 0 && static_cast<size_t>(f.font) < model_.fonts.size() &&
                      Q(model_.fonts[static_cast<size_t>(f.font)].name) == families.front();
    if (!same) f.font = FontIndex(families.front());
  }
  // Compared at half-point resolution: a stored 24 and a shown 12.0 pt count as the same, so the
  // stored size stays.
  if (q.hasProperty(QTextFormat::FontPointSize) && q.fontPointSize() > 0 &&
      std::lround(q.fontPointSize() * 2) != f.size) {
    f.size = static_cast<int>(std::lround(q.fontPointSize() * 2));
  }
  // Weights from DemiBold up count as bold; lighter weights such as Medium do not.
  f.bold = q.fontWeight() >= QFont::DemiBold;
  f.italic = q.fontItalic();
  f.strike = q.fontStrikeOut();
  const bool is_link_display = q.hasProperty(kLinkIdProperty);
  if (!is_link_display && QtUnderline(f.underline) != q.underlineStyle()) {
    f.underline = ModelUnderline(q.underlineStyle());
  }
  if (QtVertical(f.vertical) != q.verticalAlignment()) f.vertical = ModelVertical(q.verticalAlignment());
  // A shown blue on a link with no stored color, or gray on disabled text with no stored color,
  // was added by ToQt and is ignored. A missing brush clears the color, because it was removed in
  // Qt.
  if (q.hasProperty(QTextFormat::ForegroundBrush) && q.foreground().style() != Qt::NoBrush) {
    const QColor shown = q.foreground().color();
    const bool derived = (is_link_display && !f.color && shown == QColor(Qt::blue)) ||
                         (f.disabled && !f.color && shown == QColor(Qt::gray));
    if (!derived && (!f.color || ToQColor(*f.color) != shown)) f.color = FromQColor(shown);
  } else {
    f.color.reset();
  }
  if (q.hasProperty(QTextFormat::BackgroundBrush) && q.background().style() != Qt::NoBrush) {
    if (!f.background || ToQColor(*f.background) != q.background().color()) {
      f.background = FromQColor(q.background().color());
    }
  } else {
    f.background.reset();
  }
  // A field index with no entry in this model's field list is cleared to 0.
  if (f.field > model_.fields.size()) f.field = 0;
  return f;
}

// Starts from the stored paragraph format and changes only what Qt shows differently; Qt values go
// through Twips.
cf::ParagraphFormat FromQt::ParagraphFormat(const QTextBlock& block) const {
  const QTextBlockFormat q = block.blockFormat();
  cf::ParagraphFormat f;
  const QVariant stored = q.property(kParagraphFormatProperty);
  if (stored.canConvert<cf::ParagraphFormat>()) f = stored.value<cf::ParagraphFormat>();
  // Only the horizontal bits are compared, so vertical alignment flags in Qt cause no change.
  if (QtAlignment(f.alignment) != (q.alignment() & Qt::AlignHorizontal_Mask)) f.alignment = ModelAlignment(q.alignment());
  // The indents: kept as stored unless Qt shows them otherwise, or a list
  // was made or taken away in Qt.
  const QTextList* list = block.textList();
  // The left edge Qt actually uses is the margin plus the block's and the list's indent levels
  // times indentWidth. ToQt sets both levels to 0, so for its own blocks this is the margin alone.
  const double left =
      q.leftMargin() + (q.indent() + (list ? list->format().indent() : 0)) * document_.indentWidth();
  const QtIndents shown = IndentsForQt(f);
  const bool was_list = f.numbering.style != cf::NumberStyle::kNone;
  // Compared in whole twips, so pixel round-off does not count as a change. A stored left of 720
  // shows as 48 px and reads back as 720, which keeps the stored first indent too.
  if (Twips(left) != Twips(shown.left) || Twips(q.textIndent()) != Twips(shown.text_indent) ||
      was_list != (list != nullptr)) {
    if (list) {
      // The text where Qt shows it, the bullet hanging in the room before it.
      f.left_indent = std::max(Twips(left + q.textIndent()), kBulletRoom);
      f.first_indent = -kBulletRoom;
    } else {
      f.left_indent = Twips(left);
      f.first_indent = Twips(q.textIndent());
    }
  }
  if (Twips(q.rightMargin()) != Twips(Px(f.right_indent))) f.right_indent = Twips(q.rightMargin());
  if (Twips(q.topMargin()) != Twips(Px(f.space_before))) f.space_before = Twips(q.topMargin());
  if (Twips(q.bottomMargin()) != Twips(Px(f.space_after))) f.space_after = Twips(q.bottomMargin());
  // The page-break flag is always taken from Qt.
  f.page_break_before = (q.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) != 0;
  // A list made or removed in Qt. A bullet is written as U+2022, which
  // readers of every code page show as a bullet without a symbol font.
  if (!list && was_list) {
    f.numbering = cf::Numbering();
  } else if (list) {
    const cf::NumberStyle style = ModelListStyle(list->format().style());
    // A new numbering is built only when the list is new or its style changed in Qt. Otherwise the
    // stored numbering, with its text and indent, is kept.
    if (!was_list || QtListStyle(f.numbering.style) != list->format().style()) {
      cf::Numbering n;
      n.style = style;
      n.text_after = style == cf::NumberStyle::kBullet ? "" : ".";
      if (style == cf::NumberStyle::kBullet) n.text_before = "\u2022";
      n.hanging = true;
      n.indent = f.left_indent;  // from the margin to the text
      f.numbering = n;
    }
  }
  return f;
}

// The stored picture is returned unchanged if the format carries one. Otherwise the image comes
// from the document resource named by the format, or from loading that name. If neither gives an
// image the result is null, and Block drops the character.
std::shared_ptr<const cf::Picture> FromQt::PictureOf(const QTextImageFormat& q, const cf::CharFormat&) {
  const QVariant stored = q.property(kPictureProperty);
  if (stored.canConvert<std::shared_ptr<const cf::Picture>>()) {
    auto picture = stored.value<std::shared_ptr<const cf::Picture>>();
    if (picture) return picture;
  }
  // An image put in by the user: stored as PNG at its shown size.
  const QVariant resource = document_.resource(QTextDocument::ImageResource, QUrl(q.name()));
  QImage image = resource.value<QImage>();
  if (image.isNull()) image.load(q.name());
  if (image.isNull()) return nullptr;
  auto picture = std::make_shared<cf::Picture>();
  picture->kind = cf::PictureKind::kPng;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  picture->data.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  picture->width = image.width();
  picture->height = image.height();
  // The goal size is the shown size if set, otherwise the image's pixels, in twips: 100 px gives
  // 1500.
  picture->goal_width = Twips(q.width() > 0 ? q.width() : image.width());
  picture->goal_height = Twips(q.height() > 0 ? q.height() : image.height());
  return picture;
}

// Empty text adds nothing. Text joins the previous span when that span is text with an equal
// format, so Qt's fragment splits do not multiply spans.
void FromQt::AddText(cf::Paragraph* p, const cf::CharFormat& f, const QString& text) {
  if (text.isEmpty()) return;
  QString t = text;
  t.replace(QChar::LineSeparator, QChar(cf::kLineBreakChar));
  t.replace(QChar::ParagraphSeparator, QChar(cf::kLineBreakChar));
  if (!p->spans.empty() && p->spans.back().kind == cf::SpanKind::kText && p->spans.back().format == f) {
    p->spans.back().text += U(t);
    return;
  }
  cf::Span s;
  s.format = f;
  s.text = U(t);
  p->spans.push_back(std::move(s));
}

// Walks the block's fragments in order. Link display fragments are grouped by their shared id, and
// the hidden tag is appended when the id changes or the block ends.
void FromQt::Block(const QTextBlock& block, cf::ParagraphEnd end) {
  cf::Paragraph p;
  p.format = ParagraphFormat(block);
  p.end = end;
  // The link being read: its id, target and tag, emitted when it ends.
  int link_id = 0;
  QString link_href;
  QString link_tag;
  cf::CharFormat tag_format;
  bool tag_format_known = false;
  cf::CharFormat last_display;
  // Appends the tag for the link just read. The stored tag is kept only while it is well formed
  // and names the current anchor; otherwise cf::LinkTag builds a new one. Its format is the stored
  // tag format, or else the last display's, forced to link and hidden.
  auto close_link = [&] {
    if (link_id == 0) return;
    const std::string href = U(link_href);
    std::string tag = U(link_tag);
    // The tag is kept as stored unless the anchor now names another target.
    if (!IsTagText(tag) ||
        tag.substr(cf::kLinkTagStart.size(), tag.size() - cf::kLinkTagStart.size() - 1) != href) {
      tag = cf::LinkTag(href);
    }
    cf::CharFormat f = tag_format_known ? tag_format : last_display;
    f.link = true;
    f.hidden = true;
    cf::Span s;
    s.format = f;
    s.text = tag;
    p.spans.push_back(std::move(s));
    link_id = 0;
  };
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (!fragment.isValid()) continue;
    const QTextCharFormat q = fragment.charFormat();
    const QString text = fragment.text();
    const int id = q.property(kLinkIdProperty).toInt();
    // Any change of id, including to 0, ends the current link, so two adjacent links keep separate
    // tags.
    if (id != link_id) close_link();
    if (q.isImageFormat()) {
      const cf::CharFormat f = CharFormat(q);
      // One fragment may hold several adjacent images with the same format: one picture span per
      // character.
      for (qsizetype k = 0; k < text.size(); ++k) {
        auto picture = PictureOf(q.toImageFormat(), f);
        if (!picture) continue;
        cf::Span s;
        s.kind = cf::SpanKind::kPicture;
        s.format = f;
        s.picture = picture;
        p.spans.push_back(std::move(s));
      }
      continue;
    }
    const int object = q.objectType();
    // One span per object character, with the text read back from the property; an object with
    // empty text is dropped.
    if (object == kHiddenTextObject || object == kKeptGroupObject) {
      const cf::CharFormat f = CharFormat(q);
      for (qsizetype k = 0; k < text.size(); ++k) {
        if (object == kHiddenTextObject) {
          cf::CharFormat hidden = f;
          hidden.hidden = true;
          cf::Span s;
          s.format = hidden;
          s.text = U(q.property(kObjectTextProperty).toString());
          if (!s.text.empty()) p.spans.push_back(std::move(s));
        } else {
          cf::Span s;
          s.kind = cf::SpanKind::kRaw;
          s.format = f;
          s.text = U(q.property(kObjectTextProperty).toString());
          if (!s.text.empty()) p.spans.push_back(std::move(s));
        }
      }
      continue;
    }
    cf::CharFormat f = CharFormat(q);
    if (id != 0) {
      // The href and tag are taken from the link's first fragment; later fragments with the same
      // id only add display text.
      if (link_id == 0) {
        link_id = id;
        link_href = q.anchorHref();
        link_tag = q.property(kLinkTagProperty).toString();
        const QVariant tf = q.property(kLinkTagFormatProperty);
        tag_format_known = tf.canConvert<cf::CharFormat>();
        if (tag_format_known) tag_format = tf.value<cf::CharFormat>();
      }
      f.link = true;
      f.hidden = false;
      last_display = f;
    }
    AddText(&p, f, text);
  }
  // Closing at the end of every block means a link never runs across paragraphs.
  close_link();
  model_.paragraphs.push_back(std::move(p));
}

// For each row, emits the cells' blocks as paragraphs, with the last block of each cell ending
// kCell. Then it adds a kRow paragraph carrying the row format, which is taken from column 0's
// RowLayout or built from the table's column widths.
void FromQt::TableRows(QTextTable* table) {
  for (int r = 0; r < table->rows(); ++r) {
    RowLayout layout;
    bool has_layout = false;
    for (int c = 0; c < table->columns(); ++c) {
      const QTextTableCell cell = table->cellAt(r, c);
      if (cell.row() != r || cell.column() != c) continue;  // covered by a merged cell
      const QTextTableCellFormat cell_format = cell.format().toTableCellFormat();
      if (c == 0) {
        const QVariant v = cell_format.property(kRowFormatProperty);
        if (v.canConvert<RowLayout>()) {
          layout = v.value<RowLayout>();
          has_layout = true;
        }
      }
      if (cell_format.property(kPaddingCellProperty).toBool()) continue;
      std::vector<QTextBlock> blocks;
      // Collects the blocks from the cell's first position up to its last cursor position.
      for (QTextBlock b = cell.firstCursorPosition().block();
           b.isValid() && b.position() <= cell.lastCursorPosition().position(); b = b.next()) {
        blocks.push_back(b);
      }
      for (size_t k = 0; k < blocks.size(); ++k) {
        Block(blocks[k], k + 1 == blocks.size() ? cf::ParagraphEnd::kCell : cf::ParagraphEnd::kParagraph);
        // Every paragraph from a cell is marked in_table, so the model keeps it in the table.
        model_.paragraphs.back().format.Edit().in_table = true;
      }
    }
    cf::Paragraph end;
    end.end = cf::ParagraphEnd::kRow;
    if (has_layout) {
      end.format = layout.paragraph;
      end.row = layout.row;
    } else {
      // A row made in Qt: cell edges from the table's column widths.
      auto row = std::make_shared<cf::RowFormat>();
      // For example, two columns without fixed widths use 100 px each, giving right edges 1500 and
      // 3000.
      row->gap = 108;
      int edge = 0;
      const auto widths = table->format().columnWidthConstraints();
      for (int c = 0; c < table->columns(); ++c) {
        const double px = c < widths.size() && widths[c].type() == QTextLength::FixedLength ? widths[c].rawValue() : 100.0;
        edge += Twips(px);
        cf::CellFormat cell;
        cell.right_edge = edge;
        row->cells.push_back(cell);
      }
      end.row = row;
    }
    end.format.Edit().in_table = true;
    model_.paragraphs.push_back(std::move(end));
  }
}

// Goes through the frame in document order. Tables become rows, other frames are read recursively,
// and blocks become paragraphs.
void FromQt::Frame(QTextFrame* frame) {
  for (auto it = frame->begin(); !it.atEnd(); ++it) {
    if (QTextFrame* child = it.currentFrame()) {
      if (QTextTable* table = qobject_cast<QTextTable*>(child)) {
        TableRows(table);
      } else {
        Frame(child);
      }
      continue;
    }
    const QTextBlock block = it.currentBlock();
    // Blocks Qt adds on its own (around tables, the empty document) carry no
    // paragraph format and are not part of the text when empty.
    if (block.length() <= 1 && !block.blockFormat().hasProperty(kParagraphFormatProperty)) continue;
    Block(block, cf::ParagraphEnd::kParagraph);
  }
}

// The stored header is restored first, so FromQt::CharFormat and FontIndex match and extend the
// original font table and the original field indexes stay valid.
cf::RtfDocument FromQt::Run() {
  const QVariant header = document_.property(kModelProperty);
  if (header.canConvert<std::shared_ptr<const cf::RtfDocument>>()) {
    if (auto h = header.value<std::shared_ptr<const cf::RtfDocument>>()) {
      model_.fonts = h->fonts;
      model_.default_font = h->default_font;
      model_.colors = h->colors;
      model_.document_words = h->document_words;
      model_.header_groups = h->header_groups;
      model_.fields = h->fields;
    }
  }
  Frame(document_.rootFrame());
  cf::Normalize(&model_);
  return std::move(model_);
}

}  // namespace

// Paragraph formats are compared first. Two null rows are equal and one null row is unequal;
// otherwise the rows are compared by value.
bool RowLayout::operator==(const RowLayout& o) const {
  if (!(paragraph == o.paragraph)) return false;
  if (!row || !o.row) return row == o.row;
  return *row == *o.row;
}

// The handler is found by object name, so repeated calls reuse one instance. Its parent is the
// document, so it lives as long as the document does.
void registerInvisibleObjects(QTextDocument* document) {
  auto* handler = document->findChild<InvisibleObject*>(QStringLiteral("qvInvisibleObjects"));
  if (!handler) {
    handler = new InvisibleObject(document);
    handler->setObjectName(QStringLiteral("qvInvisibleObjects"));
  }
  document->documentLayout()->registerHandler(kHiddenTextObject, handler);
  document->documentLayout()->registerHandler(kKeptGroupObject, handler);
}

void setDocumentFromModel(QTextDocument* document, const cf::RtfDocument& model) {
  ToQt(model, document).Run();
}

// Reads the document back into a model; unchanged parts keep the values stored when it was loaded.
cf::RtfDocument modelFromDocument(const QTextDocument& document) {
  return FromQt(document).Run();
}

bool isInternalLink(const QTextCharFormat& format) { return format.hasProperty(kLinkIdProperty); }

// The tag is rebuilt from the current anchor, not read from the stored tag property.
QString internalLinkTag(const QTextCharFormat& format) {
  if (!isInternalLink(format)) return {};
  return Q(cf::LinkTag(U(format.anchorHref())));
}

}  // namespace ui

#include "rtf_qt_bridge.moc"
