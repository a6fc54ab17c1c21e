// rtf_reader.cc
//
// A single-pass RTF reader over the rich text model (see rtf_reader.h).
//
// Grammar handled, informally:
//   file    := '{' '\rtf' N header body '}'
//   group   := '{' ['\*'] [destination-word] content '}'
//   content := (group | control-word | control-symbol | text)*
//   control-word   := '\' letters [-digits] [' ']
//   control-symbol := '\' non-letter ; '\'hh is a byte in the current code page
// Group state (character and paragraph formats, \uc, the destination) is
// pushed at '{' and restored at '}'. Text bytes and \'hh bytes collect in a
// pending buffer and are decoded together, so double-byte characters split
// over two escapes (\'c4\'e3) decode as one character.

#include "core/formats/rtf_reader.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>

#include "core/formats/rtf_scan.h"
#include "core/formats/text_codec.h"
#include "core/util/utf8.h"

namespace core::formats {
namespace {

// Caps on what one document can make the reader store, whatever the input holds.
constexpr size_t kMaxCellsPerRow = 256;
constexpr size_t kMaxTabStops = 64;
constexpr size_t kMaxNumberingText = 32;  // characters
constexpr size_t kMaxFieldInstruction = 4096;  // characters
constexpr size_t kMaxFontName = 128;           // characters
constexpr int kMaxParam = kMaxRtfParam;

enum class Dest : uint8_t {
  kBody,
  kSkip,
  kFontTable,
  kColorTable,
  kPicture,
  kFieldInstruction,
  kNumbering,
  kNumberingText,
};

// The border that the next \brdrw, \brdrcf, \brsp or border style word sets; kNone sends them
// nowhere, as after a paragraph border word.
enum class BorderTarget : uint8_t {
  kNone, kRowTop, kRowLeft, kRowBottom, kRowRight, kRowInsideH, kRowInsideV,
  kCellTop, kCellLeft, kCellBottom, kCellRight,
};

// Group state: a child gets a copy of its parent at '{', and the parent's copy returns at '}', so
// formatting set in a group ends with it.
struct State {
  Dest dest = Dest::kBody;
  CharFormat chr;
  ParagraphFormat para;
  int uc = 1;
  size_t open = 0;              // offset of this group's '{'
  uint32_t field = 0;           // field whose result this group is part of
  bool field_link = false;      // that field is a hyperlink
  bool fresh = true;            // no word or text seen yet: a destination may follow
  bool ignorable = false;       // \* seen at the start of the group
  bool field_group = false;     // this group is a \field
  bool picture_group = false;   // this group is the \pict itself
  bool upr = false;             // this group is \upr: children are skipped unless \ud
  bool upr_child = false;
  Dest upr_dest = Dest::kBody;
  // Which bullet text a kNumberingText group fills: 1 the text before the number, 2 the text
  // after.
  uint8_t numbering_text = 0;   // 1 \pntxtb, 2 \pntxta
};

// A field being read, innermost last in fields_. The counts taken when the field opened let
// FinishField cut back what the field added when it is kept as raw RTF.
struct FieldContext {
  std::string instruction;
  // The field's 1-based position in the document's fields, given when its result starts.
  uint32_t id = 0;          // 0 until its result starts
  bool nested = false;      // inside another field's result: taken as plain result text
  bool used = false;        // the result produced text or a picture
  size_t open = 0;          // offset of the field group's '{'
  size_t paragraphs = 0;    // paragraphs of the document when the field started
  size_t spans = 0;         // spans of the open paragraph when the field started
  size_t last_text = 0;     // bytes of the last of those spans, when it is text
};

// Control words the reader acts on.
enum class Kw : uint8_t {
  // The words the reader acts on. The comparison in Word that keeps row and cell words out of
  // fields relies on kTrowd through kCellX staying next to each other in this order.
  kRtf, kAnsi, kMac, kPc, kPca, kAnsiCpg, kDeff, kUc, kU, kBin,
  kFontTable, kColorTable, kPict, kField, kFldInst, kFldRslt, kPn, kPnText, kListText,
  kPnTxtB, kPnTxtA, kUpr, kUd, kShpPict, kNonShpPict, kNoNestTables,
  kF, kFamily, kFCharset, kFPrq, kRed, kGreen, kBlue,
  kPngBlip, kJpegBlip, kEmfBlip, kWmetafile, kDibitmap, kOtherPicture,
  kPicW, kPicH, kPicWGoal, kPicHGoal, kPicScaleX, kPicScaleY,
  kPicCropL, kPicCropR, kPicCropT, kPicCropB,
  kPlain, kFs, kB, kI, kStrike, kStriked, kUl, kUlNone, kUlD, kUlDb, kUlDash, kUlW, kUlTh, kUlWave,
  kSub, kSuper, kNoSuperSub, kUp, kDn, kCf, kCb, kHighlight, kV, kProtect, kDisabled,
  kPard, kQl, kQc, kQr, kQj, kLi, kRi, kFi, kSb, kSa, kSl, kSlMult, kInTbl, kKeep, kKeepN,
  kPageBb, kS, kTx, kTqr, kTqc, kTqDec, kTlDot, kTlHyph, kTlUl, kTlEq, kTlTh, kLs, kIlvl,
  kPnLvl, kPnLvlBlt, kPnLvlBody, kPnLvlCont, kPnDec, kPnUcLtr, kPnLcLtr, kPnUcRm, kPnLcRm,
  kPnStart, kPnIndent, kPnSp, kPnHang, kPnF,
  kTrowd, kTrGaph, kTrLeft, kTrRh, kTrQl, kTrQc, kTrQr, kTrHdr, kTrKeep,
  kTrBrdrT, kTrBrdrL, kTrBrdrB, kTrBrdrR, kTrBrdrH, kTrBrdrV,
  kClBrdrT, kClBrdrL, kClBrdrB, kClBrdrR, kParaBorder, kBrdrW, kBrdrCf, kBrSp,
  kClCbPat, kClMgf, kClMrg, kClVmgf, kClVmrg, kClVertAlT, kClVertAlC, kClVertAlB, kCellX,
  kPar, kCell, kRow, kSect, kPage, kColumn, kLine, kTab, kNestCell,
  kEmDash, kEnDash, kEmSpace, kEnSpace, kQmSpace, kBullet, kLQuote, kRQuote, kLDblQuote,
  kRDblQuote, kZwj, kZwnj, kLtrMark, kRtlMark,
  kDocWord, kHeaderGroup, kInlineGroup, kSkipGroup,
};

// Word name to its meaning; built on first use and never freed, and its keys view string literals.
const std::unordered_map<std::string_view, Kw>& Keywords() {
  static const auto* map = new std::unordered_map<std::string_view, Kw>{
      {"rtf", Kw::kRtf}, {"ansi", Kw::kAnsi}, {"mac", Kw::kMac}, {"pc", Kw::kPc}, {"pca", Kw::kPca},
      {"ansicpg", Kw::kAnsiCpg}, {"deff", Kw::kDeff}, {"uc", Kw::kUc}, {"u", Kw::kU}, {"bin", Kw::kBin},
      {"fonttbl", Kw::kFontTable}, {"colortbl", Kw::kColorTable}, {"pict", Kw::kPict},
      {"field", Kw::kField}, {"fldinst", Kw::kFldInst}, {"fldrslt", Kw::kFldRslt},
      {"pn", Kw::kPn}, {"pntext", Kw::kPnText}, {"listtext", Kw::kListText},
      {"pntxtb", Kw::kPnTxtB}, {"pntxta", Kw::kPnTxtA}, {"upr", Kw::kUpr}, {"ud", Kw::kUd},
      {"shppict", Kw::kShpPict}, {"nonshppict", Kw::kNonShpPict}, {"nonesttables", Kw::kNoNestTables},
      {"f", Kw::kF}, {"fnil", Kw::kFamily}, {"froman", Kw::kFamily}, {"fswiss", Kw::kFamily},
      {"fmodern", Kw::kFamily}, {"fscript", Kw::kFamily}, {"fdecor", Kw::kFamily},
      {"ftech", Kw::kFamily}, {"fbidi", Kw::kFamily}, {"fcharset", Kw::kFCharset}, {"fprq", Kw::kFPrq},
      {"red", Kw::kRed}, {"green", Kw::kGreen}, {"blue", Kw::kBlue},
      {"pngblip", Kw::kPngBlip}, {"jpegblip", Kw::kJpegBlip}, {"emfblip", Kw::kEmfBlip},
      {"wmetafile", Kw::kWmetafile}, {"dibitmap", Kw::kDibitmap}, {"wbitmap", Kw::kOtherPicture},
      {"macpict", Kw::kOtherPicture}, {"pmmetafile", Kw::kOtherPicture},
      {"picw", Kw::kPicW}, {"pich", Kw::kPicH}, {"picwgoal", Kw::kPicWGoal}, {"pichgoal", Kw::kPicHGoal},
      {"picscalex", Kw::kPicScaleX}, {"picscaley", Kw::kPicScaleY}, {"piccropl", Kw::kPicCropL},
      {"piccropr", Kw::kPicCropR}, {"piccropt", Kw::kPicCropT}, {"piccropb", Kw::kPicCropB},
      {"plain", Kw::kPlain}, {"fs", Kw::kFs}, {"b", Kw::kB}, {"i", Kw::kI}, {"strike", Kw::kStrike},
      {"striked", Kw::kStriked}, {"ul", Kw::kUl}, {"ulnone", Kw::kUlNone}, {"uld", Kw::kUlD},
      {"uldb", Kw::kUlDb}, {"uldash", Kw::kUlDash}, {"uldashd", Kw::kUlDash}, {"uldashdd", Kw::kUlDash},
      {"ulw", Kw::kUlW}, {"ulth", Kw::kUlTh}, {"ulwave", Kw::kUlWave}, {"ulhwave", Kw::kUlWave},
      {"ululdbwave", Kw::kUlWave}, {"sub", Kw::kSub}, {"super", Kw::kSuper},
      {"nosupersub", Kw::kNoSuperSub}, {"up", Kw::kUp}, {"dn", Kw::kDn}, {"cf", Kw::kCf},
      {"cb", Kw::kCb}, {"highlight", Kw::kHighlight}, {"chcbpat", Kw::kCb}, {"v", Kw::kV},
      {"protect", Kw::kProtect}, {"disabled", Kw::kDisabled},
      {"pard", Kw::kPard}, {"ql", Kw::kQl}, {"qc", Kw::kQc}, {"qr", Kw::kQr}, {"qj", Kw::kQj},
      {"li", Kw::kLi}, {"ri", Kw::kRi}, {"fi", Kw::kFi}, {"sb", Kw::kSb}, {"sa", Kw::kSa},
      {"sl", Kw::kSl}, {"slmult", Kw::kSlMult}, {"intbl", Kw::kInTbl}, {"keep", Kw::kKeep},
      {"keepn", Kw::kKeepN}, {"pagebb", Kw::kPageBb}, {"s", Kw::kS}, {"tx", Kw::kTx},
      {"tqr", Kw::kTqr}, {"tqc", Kw::kTqc}, {"tqdec", Kw::kTqDec}, {"tldot", Kw::kTlDot},
      {"tlhyph", Kw::kTlHyph}, {"tlul", Kw::kTlUl}, {"tleq", Kw::kTlEq}, {"tlth", Kw::kTlTh},
      {"ls", Kw::kLs}, {"ilvl", Kw::kIlvl},
      {"pnlvl", Kw::kPnLvl}, {"pnlvlblt", Kw::kPnLvlBlt}, {"pnlvlbody", Kw::kPnLvlBody},
      {"pnlvlcont", Kw::kPnLvlCont}, {"pndec", Kw::kPnDec}, {"pnucltr", Kw::kPnUcLtr},
      {"pnlcltr", Kw::kPnLcLtr}, {"pnucrm", Kw::kPnUcRm}, {"pnlcrm", Kw::kPnLcRm},
      {"pnstart", Kw::kPnStart}, {"pnindent", Kw::kPnIndent}, {"pnsp", Kw::kPnSp},
      {"pnhang", Kw::kPnHang}, {"pnf", Kw::kPnF},
      {"trowd", Kw::kTrowd}, {"trgaph", Kw::kTrGaph}, {"trleft", Kw::kTrLeft}, {"trrh", Kw::kTrRh},
      {"trql", Kw::kTrQl}, {"trqc", Kw::kTrQc}, {"trqr", Kw::kTrQr}, {"trhdr", Kw::kTrHdr},
      {"trkeep", Kw::kTrKeep}, {"trbrdrt", Kw::kTrBrdrT}, {"trbrdrl", Kw::kTrBrdrL},
      {"trbrdrb", Kw::kTrBrdrB}, {"trbrdrr", Kw::kTrBrdrR}, {"trbrdrh", Kw::kTrBrdrH},
      {"trbrdrv", Kw::kTrBrdrV}, {"clbrdrt", Kw::kClBrdrT}, {"clbrdrl", Kw::kClBrdrL},
      {"clbrdrb", Kw::kClBrdrB}, {"clbrdrr", Kw::kClBrdrR}, {"brdrt", Kw::kParaBorder},
      {"brdrl", Kw::kParaBorder}, {"brdrb", Kw::kParaBorder}, {"brdrr", Kw::kParaBorder},
      {"brdrbtw", Kw::kParaBorder}, {"brdrbar", Kw::kParaBorder}, {"box", Kw::kParaBorder},
      {"brdrw", Kw::kBrdrW}, {"brdrcf", Kw::kBrdrCf}, {"brsp", Kw::kBrSp},
      {"clcbpat", Kw::kClCbPat}, {"clmgf", Kw::kClMgf}, {"clmrg", Kw::kClMrg},
      {"clvmgf", Kw::kClVmgf}, {"clvmrg", Kw::kClVmrg}, {"clvertalt", Kw::kClVertAlT},
      {"clvertalc", Kw::kClVertAlC}, {"clvertalb", Kw::kClVertAlB}, {"cellx", Kw::kCellX},
      {"par", Kw::kPar}, {"cell", Kw::kCell}, {"row", Kw::kRow}, {"sect", Kw::kSect},
      {"page", Kw::kPage}, {"column", Kw::kColumn}, {"line", Kw::kLine}, {"tab", Kw::kTab},
      {"nestcell", Kw::kNestCell},
      {"emdash", Kw::kEmDash}, {"endash", Kw::kEnDash}, {"emspace", Kw::kEmSpace},
      {"enspace", Kw::kEnSpace}, {"qmspace", Kw::kQmSpace}, {"bullet", Kw::kBullet},
      {"lquote", Kw::kLQuote}, {"rquote", Kw::kRQuote}, {"ldblquote", Kw::kLDblQuote},
      {"rdblquote", Kw::kRDblQuote}, {"zwj", Kw::kZwj}, {"zwnj", Kw::kZwnj},
      {"ltrmark", Kw::kLtrMark}, {"rtlmark", Kw::kRtlMark},
      // Document formatting kept as written.
      {"paperw", Kw::kDocWord}, {"paperh", Kw::kDocWord}, {"margl", Kw::kDocWord},
      {"margr", Kw::kDocWord}, {"margt", Kw::kDocWord}, {"margb", Kw::kDocWord},
      {"gutter", Kw::kDocWord}, {"landscape", Kw::kDocWord}, {"deftab", Kw::kDocWord},
      {"viewkind", Kw::kDocWord}, {"viewscale", Kw::kDocWord}, {"viewzk", Kw::kDocWord},
      {"facingp", Kw::kDocWord}, {"margmirror", Kw::kDocWord}, {"widowctrl", Kw::kDocWord},
      {"deflang", Kw::kDocWord}, {"deflangfe", Kw::kDocWord}, {"adeflang", Kw::kDocWord},
      {"htmautsp", Kw::kDocWord}, {"formshade", Kw::kDocWord}, {"fet", Kw::kDocWord},
      {"ftnbj", Kw::kDocWord}, {"aenddoc", Kw::kDocWord},
      // Document-level groups kept whole.
      {"stylesheet", Kw::kHeaderGroup}, {"info", Kw::kHeaderGroup}, {"listtable", Kw::kHeaderGroup},
      {"listoverridetable", Kw::kHeaderGroup}, {"revtbl", Kw::kHeaderGroup},
      {"rsidtbl", Kw::kHeaderGroup}, {"generator", Kw::kHeaderGroup}, {"xmlnstbl", Kw::kHeaderGroup},
      {"filetbl", Kw::kHeaderGroup}, {"pgdsctbl", Kw::kHeaderGroup}, {"latentstyles", Kw::kHeaderGroup},
      {"themedata", Kw::kHeaderGroup}, {"colorschememapping", Kw::kHeaderGroup},
      {"datastore", Kw::kHeaderGroup}, {"defchp", Kw::kHeaderGroup}, {"defpap", Kw::kHeaderGroup},
      {"mmathPr", Kw::kHeaderGroup}, {"userprops", Kw::kHeaderGroup}, {"docvar", Kw::kHeaderGroup},
      {"ftnsep", Kw::kHeaderGroup}, {"ftnsepc", Kw::kHeaderGroup}, {"aftnsep", Kw::kHeaderGroup},
      {"aftnsepc", Kw::kHeaderGroup},
      // Content the model keeps as raw RTF where it stands.
      {"object", Kw::kInlineGroup}, {"header", Kw::kInlineGroup}, {"headerl", Kw::kInlineGroup},
      {"headerr", Kw::kInlineGroup}, {"headerf", Kw::kInlineGroup}, {"footer", Kw::kInlineGroup},
      {"footerl", Kw::kInlineGroup}, {"footerr", Kw::kInlineGroup}, {"footerf", Kw::kInlineGroup},
      {"footnote", Kw::kInlineGroup}, {"annotation", Kw::kInlineGroup}, {"shp", Kw::kInlineGroup},
      {"do", Kw::kInlineGroup}, {"xe", Kw::kInlineGroup}, {"tc", Kw::kInlineGroup},
      {"pnseclvl", Kw::kInlineGroup}, {"atnid", Kw::kInlineGroup}, {"atnauthor", Kw::kInlineGroup},
      {"atrfstart", Kw::kInlineGroup}, {"atrfend", Kw::kInlineGroup}, {"shpgrp", Kw::kInlineGroup},
      // Text of other kinds that has no place in the text.
      {"txe", Kw::kSkipGroup},
  };
  return *map;
}

// Appends whole characters of `utf8` to *out while it holds fewer than
// `max_chars` characters, so a capped text is cut at the same place however
// its characters arrive.
void AppendCapped(std::string* out, std::string_view utf8, size_t max_chars) {
  // Counts what out already holds, then appends only whole characters up to the cap. For example,
  // with 30 of 32 characters held, "abcd" adds "ab", and further text adds nothing.
  const size_t chars = util::Utf8CharCount(*out);
  if (chars < max_chars) out->append(utf8.substr(0, util::Utf8Advance(utf8, 0, max_chars - chars)));
}

// The group opened at data[open] as raw RTF that reads back the same way:
// binary data that runs past the end is cut off, an escape left unfinished
// at the end is dropped, and missing closing braces are added.
std::string WholeGroup(std::string_view data, size_t open, const GroupExtent& g) {
  // Copies from the '{' up to the extent's whole offset and adds any closing braces the input
  // lacks.
  std::string out(data.substr(open, g.whole - open));
  if (g.missing_braces > 0) out.append(static_cast<size_t>(g.missing_braces), '}');
  return out;
}

// The same for raw RTF cut from the input at a group's opening brace.
std::string CloseGroup(std::string_view raw) { return WholeGroup(raw, 0, FindGroupExtent(raw, 0)); }

// Run reads the input once. Braces push and pop State, control words go through ParseControl to
// Word, and text goes through Text into pending_ until FlushText decodes it and Deliver sends it
// to the group's destination. Body text becomes spans of current_, and EndParagraph moves current_
// into the document.
class Reader {
 public:
  Reader(std::string_view data, RtfDocument* doc) : data_(data), doc_(doc) {}

  void Run();

 private:
  State& Top() { return states_.back(); }

  // Input scanning.
  void ParseControl();
  void Word(std::string_view name, bool has_param, int param);
  void Text(std::string_view bytes);
  void PushGroup();
  void PopGroup();
  // Captures the group opened at Top().open as raw RTF and leaves it.
  std::string CaptureGroup();
  void SkipRestOfGroup();
  // A group the model does not read, opened by the word just read: kept as
  // raw RTF where it stands in the text, dropped anywhere else.
  void KeepOrDropGroup();
  // Flushes the text before a destination word; then the group the word
  // opens is read when `read` is true, and dropped otherwise (false).
  bool EnterDestination(bool read);

  // Text delivery.
  void FlushText();
  void Deliver(std::string_view utf8);
  void AppendCodePoint(char32_t c);
  void AppendBody(std::string_view utf8);
  void AppendRaw(std::string raw);
  void EndParagraph(ParagraphEnd end);
  int CodePageOf(int font) const;

  // Tables.
  void FinishFontEntry();
  void DecodeFontName();
  void MarkFieldUsed(uint32_t id);
  void FinishColorEntry();
  void FinishPicture(const State& s);
  void FinishField(const State& s);
  Border* CurrentBorder();
  std::shared_ptr<const RowFormat> SharedRow();
  std::optional<Color> ColorAt(int index) const;
  int FontIndex(int number) const;
  int DefaultFontIndex() const;

  std::string_view data_;
  size_t pos_ = 0;
  RtfDocument* doc_;
  std::vector<State> states_;
  // Braces of groups opened past the depth cap are counted here, so their closing braces pop
  // nothing.
  int overflow_ = 0;              // groups opened past kMaxGroupDepth, not stored
  std::string pending_;           // text bytes waiting to be decoded
  int skip_ = 0;                  // fallback characters still to skip after \u
  char32_t high_surrogate_ = 0;
  Paragraph current_;
  bool page_break_next_ = false;
  int code_page_ = 1252;          // \ansicpg: the code page of the ANSI character set
  // The paragraph format when the outermost group closed, used for a last paragraph ended after
  // all states are gone.
  ParagraphFormat final_para_;    // paragraph format when the outermost group closed
  // The format of the last paragraph ended; a following paragraph in an equal format shares it
  // rather than holding its own copy.
  SharedParagraphFormat last_format_;  // the format of the last paragraph ended
  CodePageDecoder decoder_;

  // Font table.
  std::unordered_map<int, int> font_numbers_;
  bool font_entry_open_ = false;
  FontInfo font_entry_;
  // Font name bytes as written, kept raw until the entry's charset is known.
  std::string font_name_bytes_;
  std::string font_name_;
  int deff_number_ = -1;
  // When false at the end of Run, the default font is taken from \deff or the first font.
  bool default_font_set_ = false;

  // Colour table.
  int red_ = 0, green_ = 0, blue_ = 0;
  // True once \red, \green or \blue was seen for the entry now open; it decides whether the entry
  // is a colour or automatic.
  bool color_given_ = false;

  // Pictures and fields.
  Picture picture_;
  bool picture_supported_ = false;
  // The first hex digit of a picture byte whose second digit has not come yet, else -1.
  int hex_high_ = -1;
  std::vector<FieldContext> fields_;

  // Tables.
  RowFormat row_;
  CellFormat cell_;
  // Reset by every word that changes row_, so paragraphs of the same row layout share one
  // RowFormat.
  std::shared_ptr<const RowFormat> shared_row_;
  BorderTarget border_target_ = BorderTarget::kNone;
  // The kind and leader words seen since the last \tx, applied to the next stop.
  TabStop tab_;
};

// The document is built as the bytes are read; reading never fails, and malformed input gives
// whatever was read before and after the faults.
void Reader::Run() {
  const size_t n = data_.size();
  while (pos_ < n) {
    const char c = data_[pos_];
    if (c == '{') {
      FlushText();
      skip_ = 0;
      PushGroup();
      ++pos_;
      continue;
    }
    if (c == '}') {
      FlushText();
      skip_ = 0;
      ++pos_;
      PopGroup();
      if (states_.empty()) break;
      continue;
    }
    if (c == '\\') {
      ParseControl();
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++pos_;
      continue;
    }
    const size_t begin = pos_;
    pos_ = TextRunEnd(data_, pos_);
    // Bytes before the first '{' are ignored.
    if (states_.empty()) continue;  // text before the opening brace
    const std::string_view run = SkipFallback(data_.substr(begin, pos_ - begin), &skip_);
    if (!run.empty()) Text(run);
  }
  FlushText();
  // Close whatever the input left open; their ends are processed as if the
  // braces had been there.
  while (!states_.empty()) {
    // At the end every remaining pop must close a stored state, so the count of unstored groups is
    // cleared before each one.
    overflow_ = 0;
    PopGroup();
  }
  // Text after the last paragraph end still makes a paragraph; with no spans, no empty paragraph
  // is added.
  if (!current_.spans.empty()) EndParagraph(ParagraphEnd::kParagraph);
  if (!default_font_set_) doc_->default_font = DefaultFontIndex();
  // Runs read before the font table was known take the default font.
  if (doc_->default_font >= 0) {
    for (Paragraph& p : doc_->paragraphs) {
      for (Span& s : p.spans) {
        if (s.format.font < 0) s.format.font = doc_->default_font;
      }
    }
  }
  Normalize(doc_);
}

// The first '{' gives the root state. Past kMaxGroupDepth groups are only counted, not stored, so
// words in them act on the deepest stored state.
void Reader::PushGroup() {
  if (states_.empty()) {
    State root;
    root.open = pos_;
    states_.push_back(std::move(root));
    return;
  }
  if (states_.size() >= static_cast<size_t>(kMaxGroupDepth)) {
    ++overflow_;
    return;
  }
  // A destination word must come first in its group: once a group holds
  // another group it can no longer become one.
  Top().fresh = false;
  State child = Top();
  child.open = pos_;
  child.fresh = true;
  child.ignorable = false;
  child.field_group = false;
  child.picture_group = false;
  child.upr_child = child.upr;
  if (child.upr) child.upr_dest = child.dest;
  child.upr = false;
  if (child.upr_child) child.dest = Dest::kSkip;
  states_.push_back(std::move(child));
}

// Consumes unstored groups first, so a '}' matches the '{' it closes. The popped state is then
// ended by its destination: font and colour table entries left without ';' are finished, a \pict
// becomes a span, numbering passes up, and a \field is finished.
void Reader::PopGroup() {
  if (overflow_ > 0) {
    --overflow_;
    return;
  }
  if (states_.empty()) return;
  State s = std::move(states_.back());
  states_.pop_back();
  skip_ = 0;
  if (states_.empty()) final_para_ = s.para;
  switch (s.dest) {
    case Dest::kFontTable:
      if (font_entry_open_) FinishFontEntry();
      if (states_.empty() || Top().dest != Dest::kFontTable) {
        // The whole table is read: text without a font takes the default one.
        const int def = DefaultFontIndex();
        for (State& st : states_) {
          // Text in the enclosing groups with no font yet takes the default now that the whole
          // table is read.
          if (st.chr.font < 0) st.chr.font = def;
        }
      }
      break;
    case Dest::kColorTable:
      if (color_given_) FinishColorEntry();
      break;
    case Dest::kPicture:
      // Only the group that holds \pict finishes the picture; its child groups share the kPicture
      // destination and close without doing so.
      if (s.picture_group) FinishPicture(s);
      break;
    case Dest::kNumbering:
    case Dest::kNumberingText:
      // The numbering read in a \pn group would be lost when its state goes, so it is copied to
      // the enclosing group's paragraph format; a \pntxtb group passes its text up to the \pn
      // group the same way.
      if (!states_.empty()) Top().para.numbering = s.para.numbering;
      break;
    default:
      break;
  }
  if (s.field_group) FinishField(s);
  if (states_.empty()) return;
}

// The group is left at once: PopGroup is not called for it, so its end does nothing, even for a
// \field or a table. Text not yet decoded is dropped, and the fallback count is cleared.
std::string Reader::CaptureGroup() {
  const size_t open = Top().open;
  const GroupExtent g = FindGroupExtent(data_, open);
  std::string raw = WholeGroup(data_, open, g);
  // Leave the group: its state goes without its end being processed.
  states_.pop_back();
  pos_ = g.end;
  pending_.clear();
  skip_ = 0;
  return raw;
}

// Leaves the top group the way CaptureGroup does, keeping nothing of it.
void Reader::SkipRestOfGroup() {
  pos_ = FindGroupExtent(data_, Top().open).end;
  states_.pop_back();
  pending_.clear();
  skip_ = 0;
}

void Reader::KeepOrDropGroup() {
  // Text before the group is flushed first, so a raw span falls after it.
  FlushText();
  if (Top().dest == Dest::kBody) {
    AppendRaw(CaptureGroup());
  } else {
    SkipRestOfGroup();
  }
}

// Returns true when the group is to be read as the destination; otherwise the group is skipped and
// false tells the caller not to set one.
bool Reader::EnterDestination(bool read) {
  FlushText();
  if (read) return true;
  SkipRestOfGroup();
  return false;
}

// Reads one control symbol or control word at pos_ and advances past it. A backslash as the last
// byte is consumed alone.
void Reader::ParseControl() {
  const size_t n = data_.size();
  if (pos_ + 1 >= n) {
    ++pos_;
    return;
  }
  const char c = data_[pos_ + 1];
  if (!IsRtfLetter(c)) {
    pos_ += 2;
    if (c == '\'') {
      const int value = ScanHexByte(data_, &pos_);
      if (states_.empty()) return;
      if (skip_ > 0) {
        --skip_;
        return;
      }
      if (value < 0) return;
      const char byte = static_cast<char>(value);
      Text(std::string_view(&byte, 1));
      return;
    }
    if (states_.empty()) return;
    if (skip_ > 0) {
      --skip_;
      return;
    }
    switch (c) {
      case '\\': case '{': case '}':
        // \\, \{ and \} are the characters themselves.
        Text(std::string_view(&data_[pos_ - 1], 1));
        break;
      case '~': AppendCodePoint(0x00A0); break;
      case '-': AppendCodePoint(0x00AD); break;
      case '_': AppendCodePoint(0x2011); break;
      case '*':
        // \* only counts as the first thing in a stored group.
        if (Top().fresh && overflow_ == 0) Top().ignorable = true;
        break;
      case '\r': case '\n':
        // A backslash before a line break ends the paragraph.
        Word("par", false, 0);
        break;
      case '\t':
        AppendCodePoint('\t');
        break;
      default:
        break;
    }
    return;
  }
  const ControlWord word = ScanControlWord(data_, pos_);
  pos_ = word.end;
  if (states_.empty()) return;
  if (word.name == "bin") {
    // Binary data: taken by a picture, skipped elsewhere. Its length is
    // clamped to what is left of the input.
    const size_t len = std::min(word.binary_length(), n - pos_);
    if (skip_ > 0) {
      --skip_;
    } else if (Top().dest == Dest::kPicture && hex_high_ < 0) {
      picture_.data.append(data_.substr(pos_, len));
    }
    pos_ += len;
    return;
  }
  if (skip_ > 0) {
    --skip_;
    return;
  }
  Word(word.name, word.has_param, word.param());
}

// Font number as written in RTF to index in the document's fonts; -1 for a number not in the
// table.
int Reader::FontIndex(int number) const {
  auto it = font_numbers_.find(number);
  return it == font_numbers_.end() ? -1 : it->second;
}

// The \deff font's index, else the first font, else -1 when no font was read.
int Reader::DefaultFontIndex() const {
  const int index = FontIndex(deff_number_);
  if (index >= 0) return index;
  return doc_->fonts.empty() ? -1 : 0;
}

// Index 0 and indices past the table give no colour (automatic): with
// "{\colortbl;\red255\green0\blue0;}", \cf0 gives none and \cf1 gives red.
std::optional<Color> Reader::ColorAt(int index) const {
  if (index <= 0 || static_cast<size_t>(index) >= doc_->colors.size()) return std::nullopt;
  return doc_->colors[static_cast<size_t>(index)];
}

// The charset's code page when it has one (not 0), else the document's; an index out of range also
// gives the document's.
int Reader::CodePageOf(int font) const {
  if (font >= 0 && static_cast<size_t>(font) < doc_->fonts.size()) {
    const int cp = CodePageForCharset(doc_->fonts[static_cast<size_t>(font)].charset);
    if (cp != 0) return cp;
  }
  return code_page_;
}

// Made on first use after a change to row_ and shared by every row end until the next change.
std::shared_ptr<const RowFormat> Reader::SharedRow() {
  if (!shared_row_) shared_row_ = std::make_shared<const RowFormat>(row_);
  return shared_row_;
}

Border* Reader::CurrentBorder() {
  switch (border_target_) {
    case BorderTarget::kNone: return nullptr;
    case BorderTarget::kRowTop: return &row_.top;
    case BorderTarget::kRowLeft: return &row_.left_border;
    case BorderTarget::kRowBottom: return &row_.bottom;
    case BorderTarget::kRowRight: return &row_.right_border;
    case BorderTarget::kRowInsideH: return &row_.inside_horizontal;
    case BorderTarget::kRowInsideV: return &row_.inside_vertical;
    case BorderTarget::kCellTop: return &cell_.top;
    case BorderTarget::kCellLeft: return &cell_.left;
    case BorderTarget::kCellBottom: return &cell_.bottom;
    case BorderTarget::kCellRight: return &cell_.right;
  }
  return nullptr;
}

// Acts on one control word. Unknown words and destination words come first, since they may replace
// or skip the rest of the group. Then the word acts in the group's destination: font table, colour
// table, picture, numbering, or the body and field instruction, where formatting and text words
// apply.
void Reader::Word(std::string_view name, bool has_param, int param) {
  State& s = Top();
  // In groups nested too deep to be stored, no word opens a destination.
  const bool fresh = s.fresh && overflow_ == 0;
  const bool ignorable = s.ignorable;
  s.fresh = false;
  const auto& map = Keywords();
  const auto it = map.find(name);
  if (it == map.end()) {
    // Border styles are a family of words of their own.
    if (name.size() > 4 && name.substr(0, 4) == "brdr") {
      if (Border* b = CurrentBorder()) {
        b->style = std::string(name);
        // The style is kept by its word name; \brdrnone leaves it empty, and without a current
        // border the word does nothing.
        if (b->style == "brdrnone") b->style.clear();
      }
      return;
    }
    // An ignorable destination the model does not know.
    if (fresh && ignorable) KeepOrDropGroup();
    return;
  }
  const Kw kw = it->second;
  // A word with no parameter or a non-zero one turns its setting on: \b and \b1 turn bold on, \b0
  // turns it off.
  const bool on = !has_param || param != 0;
  auto& chr = s.chr;
  auto& para = s.para;

  // Nothing in a skipped group matters but the Unicode half of \upr.
  if (s.dest == Dest::kSkip && kw != Kw::kUd) return;

  // Destinations first: they decide what the rest of the group is. The
  // document's tables belong to its top level; anywhere else they are
  // dropped.
  const bool document_level = s.dest == Dest::kBody && fields_.empty();
  switch (kw) {
    case Kw::kFontTable:
      if (!fresh || !EnterDestination(document_level)) return;
      s.dest = Dest::kFontTable;
      return;
    case Kw::kColorTable:
      if (!fresh || !EnterDestination(document_level)) return;
      s.dest = Dest::kColorTable;
      // A colour table replaces any one read before.
      doc_->colors.clear();
      color_given_ = false;
      red_ = green_ = blue_ = 0;
      return;
    case Kw::kHeaderGroup:
      if (!fresh || !EnterDestination(document_level)) return;
      // Kept whole as raw RTF in the document's header groups, where it was read from.
      doc_->header_groups.push_back(CaptureGroup());
      return;
    case Kw::kInlineGroup:
    case Kw::kNonShpPict:
      if (fresh) KeepOrDropGroup();
      return;
    case Kw::kPnText:
    case Kw::kListText:
    case Kw::kSkipGroup:
    case Kw::kNoNestTables:
      if (!fresh) return;
      FlushText();
      SkipRestOfGroup();
      return;
    case Kw::kPict:
      if (!fresh || !EnterDestination(s.dest == Dest::kBody)) return;
      s.dest = Dest::kPicture;
      s.picture_group = true;
      picture_ = Picture();
      picture_supported_ = false;
      hex_high_ = -1;
      return;
    case Kw::kShpPict:
      return;  // a container: its picture is read as any other
    case Kw::kField:
      // A field outside the body is not read as one. The offsets and counts taken now let
      // FinishField cut back its text if it is kept raw; a field inside another field's result is
      // nested and its result is taken as plain text of the outer one.
      if (!fresh || s.dest != Dest::kBody) return;
      FlushText();
      {
        FieldContext f;
        f.open = s.open;
        f.nested = s.field != 0;
        f.paragraphs = doc_->paragraphs.size();
        f.spans = current_.spans.size();
        if (!current_.spans.empty()) f.last_text = current_.spans.back().text.size();
        fields_.push_back(std::move(f));
      }
      s.field_group = true;
      return;
    case Kw::kFldInst:
      // An instruction outside a field, or outside the body, is skipped.
      if (!fresh || !EnterDestination(!fields_.empty() && s.dest == Dest::kBody)) return;
      s.dest = Dest::kFieldInstruction;
      return;
    case Kw::kFldRslt:
      if (!fresh) return;
      FlushText();
      // FlushText runs first, so text before \fldrslt is not counted as result text.
      if (fields_.empty() || s.dest != Dest::kBody) return;
      // Only the outermost field gets an entry, once: its id is the document's field count after
      // the push, so the first field gets 1. The result group and its children carry the id, and
      // mark the text as a link when the instruction names a hyperlink target.
      if (!fields_.back().nested && fields_.back().id == 0) {
        doc_->fields.push_back(Field{fields_.back().instruction});
        fields_.back().id = static_cast<uint32_t>(doc_->fields.size());
        s.field = fields_.back().id;
        s.field_link = !HyperlinkTarget(fields_.back().instruction).empty();
      }
      return;
    case Kw::kPn:
      if (!fresh || !EnterDestination(s.dest == Dest::kBody)) return;
      s.dest = Dest::kNumbering;
      // A \pn group starts as decimal with no text around the number; the words in it then set the
      // rest.
      para.numbering.style = NumberStyle::kDecimal;
      para.numbering.text_before.clear();
      para.numbering.text_after.clear();
      return;
    case Kw::kPnTxtB:
    case Kw::kPnTxtA:
      // Bullet text words outside a \pn group skip their group; once not first in a group they do
      // nothing.
      if (!fresh || s.dest != Dest::kNumbering) {
        if (fresh) SkipRestOfGroup();
        return;
      }
      FlushText();
      s.dest = Dest::kNumberingText;
      s.numbering_text = kw == Kw::kPnTxtB ? 1 : 2;
      return;
    case Kw::kUpr:
      if (!fresh) return;
      s.upr = true;
      return;
    case Kw::kUd:
      if (s.upr_child) s.dest = s.upr_dest;
      return;
    default:
      break;
  }

  // A known word opening a \* group it does not read as a destination: kept raw in the body and
  // dropped elsewhere.
  if (fresh && ignorable) {
    // A known word used as an ignorable destination we do not read.
    KeepOrDropGroup();
    return;
  }

  // Words that end or add text must see the text before them first.
  FlushText();

  switch (s.dest) {
    case Dest::kFontTable:
      switch (kw) {
        case Kw::kF:
          if (font_entry_open_) FinishFontEntry();
          font_entry_open_ = true;
          font_entry_ = FontInfo();
          // A new entry starts at each \f; the one before it is finished even without a ';'.
          font_entry_.number = param;
          font_name_bytes_.clear();
          font_name_.clear();
          return;
        case Kw::kFamily:
          if (font_entry_open_) font_entry_.family = std::string(name);
          return;
        case Kw::kFCharset:
          if (font_entry_open_) font_entry_.charset = param;
          return;
        case Kw::kFPrq:
          if (font_entry_open_) font_entry_.pitch = param;
          return;
        case Kw::kU:
          AppendCodePoint(static_cast<char32_t>(param < 0 ? param + 65536 : param));
          skip_ = s.uc;
          return;
        default:
          return;
      }
    case Dest::kColorTable:
      switch (kw) {
        case Kw::kRed: red_ = std::clamp(param, 0, 255); color_given_ = true; return;
        case Kw::kGreen: green_ = std::clamp(param, 0, 255); color_given_ = true; return;
        case Kw::kBlue: blue_ = std::clamp(param, 0, 255); color_given_ = true; return;
        default: return;
      }
    case Dest::kPicture:
      switch (kw) {
        case Kw::kPngBlip: picture_.kind = PictureKind::kPng; picture_supported_ = true; return;
        case Kw::kJpegBlip: picture_.kind = PictureKind::kJpeg; picture_supported_ = true; return;
        case Kw::kEmfBlip: picture_.kind = PictureKind::kEmf; picture_supported_ = true; return;
        case Kw::kWmetafile:
          picture_.kind = PictureKind::kWmf;
          // The mode defaults to 8 for a metafile and 0 for a device-independent bitmap when the
          // word has no parameter.
          picture_.metafile_mode = has_param ? param : 8;
          picture_supported_ = true;
          return;
        case Kw::kDibitmap:
          picture_.kind = PictureKind::kDib;
          picture_.metafile_mode = has_param ? param : 0;
          picture_supported_ = true;
          return;
        // A picture format the model does not hold; the picture is kept as raw RTF when it ends.
        case Kw::kOtherPicture: picture_supported_ = false; return;
        case Kw::kPicW: picture_.width = param; return;
        case Kw::kPicH: picture_.height = param; return;
        case Kw::kPicWGoal: picture_.goal_width = param; return;
        case Kw::kPicHGoal: picture_.goal_height = param; return;
        case Kw::kPicScaleX: picture_.scale_x = param; return;
        case Kw::kPicScaleY: picture_.scale_y = param; return;
        case Kw::kPicCropL: picture_.crop_left = param; return;
        case Kw::kPicCropR: picture_.crop_right = param; return;
        case Kw::kPicCropT: picture_.crop_top = param; return;
        case Kw::kPicCropB: picture_.crop_bottom = param; return;
        default: return;
      }
    case Dest::kNumbering:
    case Dest::kNumberingText: {
      Numbering& num = para.numbering;
      switch (kw) {
        // Levels are clamped to 0..9; the bullet and body level words set level 0.
        case Kw::kPnLvl: num.level = std::clamp(param, 0, 9); return;
        case Kw::kPnLvlBlt: num.level = 0; num.style = NumberStyle::kBullet; return;
        // A body level keeps a numbering style but turns a bullet into decimal.
        case Kw::kPnLvlBody: num.level = 0; if (num.style == NumberStyle::kBullet) num.style = NumberStyle::kDecimal; return;
        case Kw::kPnLvlCont: num.level = 0; return;
        case Kw::kPnDec: num.style = NumberStyle::kDecimal; return;
        case Kw::kPnUcLtr: num.style = NumberStyle::kUpperAlpha; return;
        case Kw::kPnLcLtr: num.style = NumberStyle::kLowerAlpha; return;
        case Kw::kPnUcRm: num.style = NumberStyle::kUpperRoman; return;
        case Kw::kPnLcRm: num.style = NumberStyle::kLowerRoman; return;
        case Kw::kPnStart: num.start = param; return;
        case Kw::kPnIndent: num.indent = param; return;
        case Kw::kPnSp: num.spacing = param; return;
        case Kw::kPnHang: num.hanging = on; return;
        // -1 when the font number is not in the table; bullet text then decodes in the document's
        // code page.
        case Kw::kPnF: num.font = FontIndex(param); return;
        case Kw::kU:
          AppendCodePoint(static_cast<char32_t>(param < 0 ? param + 65536 : param));
          skip_ = s.uc;
          return;
        default: break;
      }
      break;  // character formatting inside \pn applies to the number; ignored
    }
    case Dest::kSkip:
      return;
    case Dest::kFieldInstruction:
    case Dest::kBody:
      break;
  }
  if (s.dest == Dest::kNumbering || s.dest == Dest::kNumberingText) {
    if (kw == Kw::kUc) s.uc = std::clamp(param, 0, kMaxParam);
    return;
  }

  // Document settings and row layouts inside a field are not applied: a
  // field may be kept as written, and then they would act elsewhere.
  if (!fields_.empty() && ((kw >= Kw::kTrowd && kw <= Kw::kCellX && kw != Kw::kParaBorder) ||
                           kw == Kw::kDeff || kw == Kw::kAnsiCpg || kw == Kw::kMac || kw == Kw::kPc ||
                           kw == Kw::kPca)) {
    return;
  }

  switch (kw) {
    // Document.
    case Kw::kRtf: return;
    case Kw::kAnsi: return;
    case Kw::kMac: code_page_ = 10000; return;
    case Kw::kPc: code_page_ = 437; return;
    case Kw::kPca: code_page_ = 850; return;
    case Kw::kAnsiCpg:
      // A code page outside 1..65535 is ignored.
      if (param > 0 && param < 65536) code_page_ = param;
      return;
    case Kw::kDeff:
      deff_number_ = param;
      return;
    case Kw::kUc:
      s.uc = std::clamp(param, 0, kMaxParam);
      return;
    case Kw::kU: {
      AppendCodePoint(static_cast<char32_t>(param < 0 ? param + 65536 : param));
      skip_ = s.uc;
      return;
    }
    case Kw::kDocWord:
      // Each word is kept as written with its parameter, such as \paperw12240, in the body outside
      // fields only. The length is checked before each append, so the text stops growing once it
      // reaches 4096 bytes.
      if (s.dest == Dest::kBody && fields_.empty() && doc_->document_words.size() < 4096) {
        doc_->document_words += '\\';
        doc_->document_words += name;
        if (has_param) doc_->document_words += std::to_string(param);
      }
      return;
    // Character formatting.
    case Kw::kPlain: {
      // \plain resets the character format to its defaults but with the default font, not font -1.
      chr = CharFormat();
      chr.font = DefaultFontIndex();
      return;
    }
    // An unknown font number gives the default font.
    case Kw::kF: chr.font = FontIndex(param) >= 0 ? FontIndex(param) : DefaultFontIndex(); return;
    // \fs alone gives the default size; a parameter is clamped to 1..3276 half points.
    case Kw::kFs: chr.size = has_param ? std::clamp(param, 1, 3276) : kDefaultFontSize; return;
    case Kw::kB: chr.bold = on; return;
    case Kw::kI: chr.italic = on; return;
    case Kw::kStrike: case Kw::kStriked: chr.strike = on; return;
    case Kw::kUl: chr.underline = on ? Underline::kSingle : Underline::kNone; return;
    case Kw::kUlNone: chr.underline = Underline::kNone; return;
    case Kw::kUlD: chr.underline = on ? Underline::kDotted : Underline::kNone; return;
    case Kw::kUlDb: chr.underline = on ? Underline::kDouble : Underline::kNone; return;
    case Kw::kUlDash: chr.underline = on ? Underline::kDash : Underline::kNone; return;
    case Kw::kUlW: chr.underline = on ? Underline::kWord : Underline::kNone; return;
    case Kw::kUlTh: chr.underline = on ? Underline::kThick : Underline::kNone; return;
    case Kw::kUlWave: chr.underline = on ? Underline::kWave : Underline::kNone; return;
    case Kw::kSub: chr.vertical = on ? VerticalAlign::kSubscript : VerticalAlign::kNormal; return;
    case Kw::kSuper: chr.vertical = on ? VerticalAlign::kSuperscript : VerticalAlign::kNormal; return;
    case Kw::kNoSuperSub: chr.vertical = VerticalAlign::kNormal; return;
    case Kw::kUp: chr.offset = has_param ? std::clamp(param, 0, 32767) : 6; return;
    case Kw::kDn: chr.offset = -(has_param ? std::clamp(param, 0, 32767) : 6); return;
    case Kw::kCf: chr.color = ColorAt(param); return;
    case Kw::kCb: case Kw::kHighlight: chr.background = ColorAt(param); return;
    case Kw::kV: chr.hidden = on; return;
    case Kw::kProtect: chr.protect = on; return;
    case Kw::kDisabled: chr.disabled = on; return;
    // Paragraph formatting.
    case Kw::kPard: para = ParagraphFormat(); return;
    case Kw::kQl: para.alignment = Alignment::kLeft; return;
    case Kw::kQc: para.alignment = Alignment::kCenter; return;
    case Kw::kQr: para.alignment = Alignment::kRight; return;
    case Kw::kQj: para.alignment = Alignment::kJustify; return;
    case Kw::kLi: para.left_indent = param; return;
    case Kw::kRi: para.right_indent = param; return;
    case Kw::kFi: para.first_indent = param; return;
    case Kw::kSb: para.space_before = param; return;
    case Kw::kSa: para.space_after = param; return;
    case Kw::kSl: para.line_spacing = param; return;
    case Kw::kSlMult: para.line_multiple = on; return;
    case Kw::kInTbl: para.in_table = on; return;
    case Kw::kKeep: para.keep_together = on; return;
    case Kw::kKeepN: para.keep_with_next = on; return;
    case Kw::kPageBb: para.page_break_before = on; return;
    // A negative style number becomes -1, which means none.
    case Kw::kS: para.style = std::max(param, -1); return;  // -1: none; no style is below 0
    case Kw::kTqr: tab_.kind = 'r'; return;
    case Kw::kTqc: tab_.kind = 'c'; return;
    case Kw::kTqDec: tab_.kind = 'd'; return;
    case Kw::kTlDot: tab_.leader = '.'; return;
    case Kw::kTlHyph: tab_.leader = '-'; return;
    case Kw::kTlUl: tab_.leader = '_'; return;
    case Kw::kTlEq: tab_.leader = '='; return;
    case Kw::kTlTh: tab_.leader = 't'; return;
    case Kw::kTx:
      tab_.position = param;
      // The stop takes the kind and leader read since the last \tx; past 64 stops more are
      // dropped, and the kind and leader start over either way.
      if (para.tabs.size() < kMaxTabStops) para.tabs.push_back(tab_);
      tab_ = TabStop();
      return;
    case Kw::kLs: para.numbering.list = param; return;
    case Kw::kIlvl: para.numbering.list_level = std::clamp(param, 0, 9); return;
    // Table rows and cells. A row's layout is written before the row, so
    // layout words inside a field (kept as written) are not applied.
    case Kw::kTrowd:
      // A new row layout: cells, borders and sharing all start over.
      row_ = RowFormat();
      cell_ = CellFormat();
      shared_row_.reset();
      border_target_ = BorderTarget::kNone;
      return;
    case Kw::kTrGaph: row_.gap = param; shared_row_.reset(); return;
    case Kw::kTrLeft: row_.left = param; shared_row_.reset(); return;
    case Kw::kTrRh: row_.height = param; shared_row_.reset(); return;
    case Kw::kTrQl: row_.alignment = Alignment::kLeft; shared_row_.reset(); return;
    case Kw::kTrQc: row_.alignment = Alignment::kCenter; shared_row_.reset(); return;
    case Kw::kTrQr: row_.alignment = Alignment::kRight; shared_row_.reset(); return;
    case Kw::kTrHdr: row_.header = on; shared_row_.reset(); return;
    case Kw::kTrKeep: row_.keep = on; shared_row_.reset(); return;
    case Kw::kTrBrdrT: border_target_ = BorderTarget::kRowTop; shared_row_.reset(); return;
    case Kw::kTrBrdrL: border_target_ = BorderTarget::kRowLeft; shared_row_.reset(); return;
    case Kw::kTrBrdrB: border_target_ = BorderTarget::kRowBottom; shared_row_.reset(); return;
    case Kw::kTrBrdrR: border_target_ = BorderTarget::kRowRight; shared_row_.reset(); return;
    case Kw::kTrBrdrH: border_target_ = BorderTarget::kRowInsideH; shared_row_.reset(); return;
    case Kw::kTrBrdrV: border_target_ = BorderTarget::kRowInsideV; shared_row_.reset(); return;
    // Cell border words do not reset shared_row_: cell_ joins row_ only at \cellx, which resets
    // it.
    case Kw::kClBrdrT: border_target_ = BorderTarget::kCellTop; return;
    case Kw::kClBrdrL: border_target_ = BorderTarget::kCellLeft; return;
    case Kw::kClBrdrB: border_target_ = BorderTarget::kCellBottom; return;
    case Kw::kClBrdrR: border_target_ = BorderTarget::kCellRight; return;
    case Kw::kParaBorder: border_target_ = BorderTarget::kNone; return;
    case Kw::kBrdrW:
      if (Border* b = CurrentBorder()) b->width = param;
      shared_row_.reset();
      return;
    case Kw::kBrdrCf:
      if (Border* b = CurrentBorder()) b->color = ColorAt(param);
      shared_row_.reset();
      return;
    case Kw::kBrSp:
      if (Border* b = CurrentBorder()) b->space = param;
      shared_row_.reset();
      return;
    case Kw::kClCbPat: cell_.shading = ColorAt(param); return;
    case Kw::kClMgf: cell_.merge = CellMerge::kFirst; return;
    case Kw::kClMrg: cell_.merge = CellMerge::kContinue; return;
    case Kw::kClVmgf: cell_.vertical_merge = CellMerge::kFirst; return;
    case Kw::kClVmrg: cell_.vertical_merge = CellMerge::kContinue; return;
    case Kw::kClVertAlT: cell_.vertical_align = CellAlign::kTop; return;
    case Kw::kClVertAlC: cell_.vertical_align = CellAlign::kCenter; return;
    case Kw::kClVertAlB: cell_.vertical_align = CellAlign::kBottom; return;
    case Kw::kCellX:
      cell_.right_edge = param;
      // Each \cellx closes the layout of one cell at its right edge; past 256 cells more are
      // dropped. The next cell starts from default settings and no border target.
      if (row_.cells.size() < kMaxCellsPerRow) row_.cells.push_back(cell_);
      cell_ = CellFormat();
      shared_row_.reset();
      border_target_ = BorderTarget::kNone;
      return;
    default:
      break;
  }

  // Here the group is a field instruction: a tab is part of its text; other words add nothing.
  if (s.dest != Dest::kBody) {
    // Inside a field instruction only text matters.
    switch (kw) {
      case Kw::kTab: AppendCodePoint('\t'); return;
      default: return;
    }
  }

  switch (kw) {
    case Kw::kPar: case Kw::kSect: case Kw::kColumn:
      EndParagraph(ParagraphEnd::kParagraph);
      return;
    case Kw::kPage:
      EndParagraph(ParagraphEnd::kParagraph);
      // The break goes before the next paragraph, not the one ending now.
      page_break_next_ = true;
      return;
    case Kw::kCell:
      EndParagraph(ParagraphEnd::kCell);
      return;
    case Kw::kRow:
      // Text between the last cell and the row's end belongs to a cell.
      if (!current_.spans.empty()) EndParagraph(ParagraphEnd::kCell);
      EndParagraph(ParagraphEnd::kRow);
      return;
    case Kw::kLine: AppendCodePoint('\v'); return;
    case Kw::kTab: AppendCodePoint('\t'); return;
    // A nested cell is flattened into a tab.
    case Kw::kNestCell: AppendCodePoint('\t'); return;
    case Kw::kEmDash: AppendCodePoint(0x2014); return;
    case Kw::kEnDash: AppendCodePoint(0x2013); return;
    case Kw::kEmSpace: AppendCodePoint(0x2003); return;
    case Kw::kEnSpace: AppendCodePoint(0x2002); return;
    case Kw::kQmSpace: AppendCodePoint(0x2005); return;
    case Kw::kBullet: AppendCodePoint(0x2022); return;
    case Kw::kLQuote: AppendCodePoint(0x2018); return;
    case Kw::kRQuote: AppendCodePoint(0x2019); return;
    case Kw::kLDblQuote: AppendCodePoint(0x201C); return;
    case Kw::kRDblQuote: AppendCodePoint(0x201D); return;
    case Kw::kZwj: AppendCodePoint(0x200D); return;
    case Kw::kZwnj: AppendCodePoint(0x200C); return;
    case Kw::kLtrMark: AppendCodePoint(0x200E); return;
    case Kw::kRtlMark: AppendCodePoint(0x200F); return;
    default:
      return;
  }
}

// Bytes are used by the group's destination. Picture text is hex: "4a" gives 4 * 16 + 10 = 74,
// other characters such as blanks are ignored, and a half byte carries over to the next run.
// Colour and font entries end at ';'. Font name bytes are kept raw for decoding by the entry's
// charset, at most kMaxFontName * 4 of them. Body bytes below 0x20 other than tab are dropped, and
// the rest wait in pending_.
void Reader::Text(std::string_view bytes) {
  State& s = Top();
  s.fresh = false;
  switch (s.dest) {
    case Dest::kSkip:
      return;
    case Dest::kPicture:
      for (char c : bytes) {
        const int v = RtfHexValue(c);
        if (v < 0) continue;
        if (hex_high_ < 0) {
          hex_high_ = v;
        } else {
          picture_.data.push_back(static_cast<char>(hex_high_ * 16 + v));
          hex_high_ = -1;
        }
      }
      return;
    case Dest::kColorTable:
      for (char c : bytes) {
        if (c == ';') FinishColorEntry();
      }
      return;
    case Dest::kFontTable:
      for (char c : bytes) {
        if (c == ';') {
          if (font_entry_open_) FinishFontEntry();
        } else if (font_entry_open_ && static_cast<unsigned char>(c) >= 0x20 &&
                   font_name_bytes_.size() < kMaxFontName * 4) {
          font_name_bytes_.push_back(c);
        }
      }
      return;
    default:
      break;
  }
  // Control characters other than the tab have no place in text.
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x20 && b != '\t') {
      pending_.append(bytes.substr(start, i - start));
      start = i + 1;
    }
  }
  pending_.append(bytes.substr(start));
}

// Decodes pending_ and delivers it to the top group. In the font table this decodes the name bytes
// instead.
void Reader::FlushText() {
  if (states_.empty()) return;
  if (Top().dest == Dest::kFontTable) {
    DecodeFontName();
    return;
  }
  if (pending_.empty()) return;
  const State& s = Top();
  int cp;
  if (s.dest == Dest::kNumberingText) {
    // Bullet text is in the bullet font's code page, else the document's.
    cp = s.para.numbering.font >= 0 ? CodePageOf(s.para.numbering.font) : code_page_;
  } else {
    cp = CodePageOf(s.chr.font);
  }
  std::string utf8;
  decoder_.Decode(pending_, cp, &utf8);
  pending_.clear();
  // A high surrogate not followed by its low half becomes U+FFFD in front of the text that came
  // next.
  if (high_surrogate_ != 0) {
    high_surrogate_ = 0;
    std::string fixed;
    util::AppendUtf8(util::kReplacementChar, &fixed);
    fixed += utf8;
    utf8.swap(fixed);
  }
  Deliver(utf8);
}

// Sends decoded text to the top group's destination; the font name, field instruction and bullet
// texts are capped in characters, and text in any other destination is dropped.
void Reader::Deliver(std::string_view utf8) {
  State& s = Top();
  switch (s.dest) {
    case Dest::kBody:
      AppendBody(utf8);
      return;
    case Dest::kFontTable:
      AppendCapped(&font_name_, utf8, kMaxFontName);
      return;
    case Dest::kFieldInstruction:
      if (!fields_.empty()) AppendCapped(&fields_.back().instruction, utf8, kMaxFieldInstruction);
      return;
    case Dest::kNumberingText: {
      std::string& t = s.numbering_text == 1 ? s.para.numbering.text_before : s.para.numbering.text_after;
      AppendCapped(&t, utf8, kMaxNumberingText);
      return;
    }
    default:
      return;
  }
}

void Reader::AppendCodePoint(char32_t c) {
  FlushText();
  if (states_.empty()) return;
  if (c >= 0xD800 && c <= 0xDBFF) {
    if (high_surrogate_ != 0) {
      std::string bad;
      util::AppendUtf8(util::kReplacementChar, &bad);
      Deliver(bad);
    }
    high_surrogate_ = c;
    return;
  }
  std::string utf8;
  if (c >= 0xDC00 && c <= 0xDFFF) {
    if (high_surrogate_ != 0) {
      c = 0x10000 + ((high_surrogate_ - 0xD800) << 10) + (c - 0xDC00);
    } else {
      c = util::kReplacementChar;
    }
    high_surrogate_ = 0;
  } else if (high_surrogate_ != 0) {
    util::AppendUtf8(util::kReplacementChar, &utf8);
    high_surrogate_ = 0;
  }
  util::AppendUtf8(c, &utf8);
  // In the font table the character joins the decoded name directly, since the raw name bytes were
  // decoded by the flush above.
  if (Top().dest == Dest::kFontTable) {
    AppendCapped(&font_name_, utf8, kMaxFontName);
    return;
  }
  Deliver(utf8);
}

// Adds decoded text to the open paragraph in the group's format, with the field id and link flag
// of the group. Text in the same format as the last text span is appended to it, so a run of text
// makes one span however it arrives.
void Reader::AppendBody(std::string_view utf8) {
  // Control characters other than a tab and a line break have no place in
  // rich text (the writer leaves them out): they are not kept, so what is
  // read writes and reads back the same.
  auto dropped = [](char c) {
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != kLineBreakChar;
  };
  std::string kept;
  if (std::any_of(utf8.begin(), utf8.end(), dropped)) {
    std::remove_copy_if(utf8.begin(), utf8.end(), std::back_inserter(kept), dropped);
    utf8 = kept;
  }
  if (utf8.empty()) return;
  const State& s = Top();
  CharFormat f = s.chr;
  f.field = s.field;
  f.link = s.field_link;
  // Any text in a field's result makes the field used, so FinishField keeps its result as text.
  MarkFieldUsed(s.field);
  if (!current_.spans.empty()) {
    Span& last = current_.spans.back();
    if (last.kind == SpanKind::kText && last.format == f) {
      last.text.append(utf8);
      return;
    }
  }
  Span span;
  span.format = f;
  span.text.assign(utf8);
  current_.spans.push_back(std::move(span));
}

// Searches from the innermost open field, since the id is that of the field whose result holds the
// text; id 0 means no field.
void Reader::MarkFieldUsed(uint32_t id) {
  if (id == 0) return;
  for (auto it = fields_.rbegin(); it != fields_.rend(); ++it) {
    if (it->id == id) {
      it->used = true;
      return;
    }
  }
}

// A raw span takes the enclosing group's format and field, so it sits in the run of text it stood
// in.
void Reader::AppendRaw(std::string raw) {
  Span span;
  span.kind = SpanKind::kRaw;
  if (!states_.empty()) {
    span.format = Top().chr;
    span.format.field = Top().field;
    span.format.link = Top().field_link;
  }
  span.text = std::move(raw);
  current_.spans.push_back(std::move(span));
}

// The paragraph takes the top group's paragraph format, or the one saved when the outermost group
// closed. Cell and row ends mark it as in a table, and a row end carries the shared row layout.
void Reader::EndParagraph(ParagraphEnd end) {
  FlushText();
  Paragraph p = std::move(current_);
  current_ = Paragraph();
  ParagraphFormat format = states_.empty() ? final_para_ : Top().para;
  p.end = end;
  if (end != ParagraphEnd::kParagraph) format.in_table = true;
  if (end == ParagraphEnd::kRow) p.row = SharedRow();
  if (page_break_next_) {
    format.page_break_before = true;
    page_break_next_ = false;
  }
  // Runs of paragraphs in one format share it: a paragraph then costs little
  // more than its spans.
  if (!(last_format_.get() == format)) last_format_ = std::move(format);
  p.format = last_format_;
  doc_->paragraphs.push_back(std::move(p));
}

void Reader::DecodeFontName() {
  if (font_name_bytes_.empty()) return;
  const int cp = CodePageForCharset(font_entry_.charset);
  std::string utf8;
  decoder_.Decode(font_name_bytes_, cp != 0 ? cp : code_page_, &utf8);
  AppendCapped(&font_name_, utf8, kMaxFontName);
  font_name_bytes_.clear();
}

// The name loses control characters and outer blanks. A font number seen again replaces its entry
// in place, so indices already handed out stay valid.
void Reader::FinishFontEntry() {
  DecodeFontName();
  // No font name holds control characters (the writer leaves them out, so a
  // name with one would not read back the same).
  std::string name;
  for (char c : font_name_) {
    if (static_cast<unsigned char>(c) >= 0x20) name += c;
  }
  font_name_.clear();
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  font_entry_.name = std::move(name);
  font_entry_open_ = false;
  const auto it = font_numbers_.find(font_entry_.number);
  if (it != font_numbers_.end()) {
    doc_->fonts[static_cast<size_t>(it->second)] = font_entry_;
  } else {
    font_numbers_[font_entry_.number] = static_cast<int>(doc_->fonts.size());
    doc_->fonts.push_back(font_entry_);
  }
}

// An entry without \red, \green or \blue is automatic: the leading ';' of
// "{\colortbl;\red255\green0\blue0;}" gives index 0 as automatic and index 1 as red.
void Reader::FinishColorEntry() {
  if (color_given_) {
    doc_->colors.push_back(Color{static_cast<uint8_t>(red_), static_cast<uint8_t>(green_),
                                 static_cast<uint8_t>(blue_)});
  } else {
    doc_->colors.push_back(std::nullopt);
  }
  color_given_ = false;
  red_ = green_ = blue_ = 0;
}

// Called as a \pict group closes, with pos_ already past its '}'. A supported picture with bytes
// becomes a picture span; anything else is kept as the raw group from its '{' to here.
void Reader::FinishPicture(const State& s) {
  if (states_.empty()) return;
  if (picture_supported_ && !picture_.data.empty()) {
    Span span;
    span.kind = SpanKind::kPicture;
    span.format = s.chr;
    span.format.field = s.field;
    span.format.link = s.field_link;
    MarkFieldUsed(s.field);
    span.picture = std::make_shared<const Picture>(std::move(picture_));
    current_.spans.push_back(std::move(span));
  } else {
    // A picture the model cannot show: kept as it was written.
    const size_t end = std::min(pos_, data_.size());
    std::string raw = CloseGroup(data_.substr(s.open, end - s.open));
    Span span;
    span.kind = SpanKind::kRaw;
    span.format = s.chr;
    span.text = std::move(raw);
    current_.spans.push_back(std::move(span));
  }
  picture_ = Picture();
}

// Called as a \field group closes, with pos_ past its '}'. A nested field, or one whose result
// made text or a picture, is already in the spans. An unused field is kept whole as raw RTF,
// unless paragraphs ended inside it.
void Reader::FinishField(const State& s) {
  if (fields_.empty()) return;
  FieldContext f = std::move(fields_.back());
  fields_.pop_back();
  if (f.nested || f.used) return;
  // A field without a result to show (or with an empty one) is kept whole
  // as raw RTF, unless its result ended paragraphs.
  if (doc_->paragraphs.size() != f.paragraphs) {
    // The field's entry is removed only when it is the last one registered, so later fields keep
    // their ids.
    if (f.id != 0 && f.id == doc_->fields.size()) doc_->fields.pop_back();
    return;
  }
  if (f.id != 0 && f.id == doc_->fields.size()) doc_->fields.pop_back();
  // Text the field held outside its result goes with it.
  if (current_.spans.size() > f.spans) current_.spans.resize(f.spans);
  if (f.spans > 0 && current_.spans.back().kind == SpanKind::kText &&
      current_.spans.back().text.size() > f.last_text) {
    current_.spans.back().text.resize(f.last_text);
  }
  const size_t end = std::min(pos_, data_.size());
  std::string raw = CloseGroup(data_.substr(f.open, end - f.open));
  Span span;
  span.kind = SpanKind::kRaw;
  // The group stands in the format in effect where it opened.
  span.format = s.chr;
  span.format.field = 0;
  span.format.link = false;
  if (!states_.empty()) {
    span.format = Top().chr;
    span.format.field = Top().field;
    span.format.link = Top().field_link;
  }
  span.text = std::move(raw);
  current_.spans.push_back(std::move(span));
}

}  // namespace

bool IsRtf(std::string_view bytes) {
  // Only the first five bytes are checked, case-sensitively.
  return bytes.size() >= 5 && bytes.substr(0, 5) == "{\\rtf";
}

bool ReadRtf(std::string_view rtf, RtfDocument* doc) {
  *doc = RtfDocument();
  if (!IsRtf(rtf)) return false;
  Reader reader(rtf, doc);
  reader.Run();
  return true;
}

}  // namespace core::formats
