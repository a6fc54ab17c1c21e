// rtf_quick_text.cc
//
// The one-pass plain text of RTF. Each rule below follows the reader's
// handling of the same input (rtf_reader.cc) as far as it affects the
// text; where following it would need the model, the pass gives up.

#include "core/formats/rtf_quick_text.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/formats/rtf_reader.h"
#include "core/formats/rtf_scan.h"
#include "core/formats/text_codec.h"
#include "core/util/utf8.h"

namespace core::formats {
namespace {

// What a control word means to the text.
enum class Q : uint8_t {
  // What each control word does to the text: a group to skip, keep or give up on, a font table
  // entry, a code page setting, a paragraph or line end, or one fixed character (kChar). kOther
  // words change nothing in the text.
  kFontTable, kColorTable, kPict, kGiveUp, kSkipGroup, kKeptGroup, kDroppedGroup, kNumbering,
  kNumberingText, kShpPict, kF, kFCharset, kPlain, kU, kUc, kAnsiCpg, kMac, kPc, kPca, kDeff,
  kParagraph, kLine, kTab, kChar, kOther,
};

// c is the code point written for a kChar word, such as U+2014 for emdash.
struct WordInfo {
  Q q;
  char32_t c = 0;  // for kChar
};

// The words the reader knows, with what they mean here. Words it does not
// know behave as kOther, except that an unknown ignorable destination is
// dropped as any known one is.
const std::unordered_map<std::string_view, WordInfo>& Words() {
  // Built on first use and never freed; the keys view string literals, so they stay valid for the
  // program's life.
  static const auto* map = [] {
    auto* m = new std::unordered_map<std::string_view, WordInfo>{
        {"fonttbl", {Q::kFontTable}}, {"colortbl", {Q::kColorTable}}, {"pict", {Q::kPict}},
        {"field", {Q::kGiveUp}}, {"fldinst", {Q::kGiveUp}}, {"fldrslt", {Q::kGiveUp}},
        {"upr", {Q::kGiveUp}}, {"ud", {Q::kGiveUp}},
        {"cell", {Q::kGiveUp}}, {"row", {Q::kGiveUp}}, {"nestcell", {Q::kGiveUp}},
        {"bin", {Q::kGiveUp}},
        {"pn", {Q::kNumbering}}, {"pntxtb", {Q::kNumberingText}}, {"pntxta", {Q::kNumberingText}},
        {"pntext", {Q::kDroppedGroup}}, {"listtext", {Q::kDroppedGroup}},
        {"txe", {Q::kDroppedGroup}}, {"nonesttables", {Q::kDroppedGroup}},
        {"shppict", {Q::kShpPict}}, {"nonshppict", {Q::kKeptGroup}},
        {"f", {Q::kF}}, {"fcharset", {Q::kFCharset}}, {"plain", {Q::kPlain}},
        {"u", {Q::kU}}, {"uc", {Q::kUc}}, {"ansicpg", {Q::kAnsiCpg}}, {"mac", {Q::kMac}},
        {"pc", {Q::kPc}}, {"pca", {Q::kPca}}, {"deff", {Q::kDeff}},
        {"par", {Q::kParagraph}}, {"sect", {Q::kParagraph}}, {"column", {Q::kParagraph}},
        {"page", {Q::kParagraph}}, {"line", {Q::kLine}}, {"tab", {Q::kTab}},
        {"emdash", {Q::kChar, 0x2014}}, {"endash", {Q::kChar, 0x2013}},
        {"emspace", {Q::kChar, 0x2003}}, {"enspace", {Q::kChar, 0x2002}},
        {"qmspace", {Q::kChar, 0x2005}}, {"bullet", {Q::kChar, 0x2022}},
        {"lquote", {Q::kChar, 0x2018}}, {"rquote", {Q::kChar, 0x2019}},
        {"ldblquote", {Q::kChar, 0x201C}}, {"rdblquote", {Q::kChar, 0x201D}},
        {"zwj", {Q::kChar, 0x200D}}, {"zwnj", {Q::kChar, 0x200C}},
        {"ltrmark", {Q::kChar, 0x200E}}, {"rtlmark", {Q::kChar, 0x200F}},
    };
    // Words the reader knows although they start like its family of
    // border styles: an ignorable group they open is dropped.
    for (std::string_view border :
         {"brdrt", "brdrl", "brdrb", "brdrr", "brdrbtw", "brdrbar", "brdrw", "brdrcf"}) {
      // The reader has these words in its table as border words, so they skip the brdr-prefix rule
      // in Word and reach its ignorable-destination rule like any other known word.
      m->emplace(border, WordInfo{Q::kOther});
    }
    for (std::string_view header :
         {"stylesheet", "info", "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator",
          "xmlnstbl", "filetbl", "pgdsctbl", "latentstyles", "themedata", "colorschememapping",
          "datastore", "defchp", "defpap", "mmathPr", "userprops", "docvar", "ftnsep", "ftnsepc",
          "aftnsep", "aftnsepc"}) {
      // Document-level groups: the reader keeps them whole as header groups or drops them, and
      // either way they give no text.
      m->emplace(header, WordInfo{Q::kSkipGroup});
    }
    for (std::string_view inline_group :
         {"object", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
          "footerf", "footnote", "annotation", "shp", "do", "xe", "tc", "pnseclvl", "atnid",
          "atnauthor", "atrfstart", "atrfend", "shpgrp"}) {
      // Groups the reader keeps as raw RTF where they stand; a raw span shows no text but still
      // counts as content of the open paragraph.
      m->emplace(inline_group, WordInfo{Q::kKeptGroup});
    }
    return m;
  }();
  return *map;
}

// Code pages whose bytes decode one by one, so that where the reader cuts
// its pending bytes does not matter.
bool SingleByte(int code_page) {
  // Decoding is only done where the result does not depend on how the reader splits its pending
  // bytes; any other code page makes Flush give up.
  return (code_page >= 1250 && code_page <= 1258) || code_page == 437 || code_page == 850 ||
         code_page == 10000 || code_page == 874;
}

// Only the body and the font table need their own handling here; other destinations are skipped
// whole as soon as their word is read.
enum class Dest : uint8_t { kBody, kFontTable };

// The part of the reader's group state that affects the text, copied into a child at '{' and
// dropped at '}'. font is -1 until a font table is read; open is the offset of the group's '{',
// which SkipGroup uses to find its end.
struct Group {
  Dest dest = Dest::kBody;
  int font = -1;  // index into the font table, as the reader keeps it
  int uc = 1;
  size_t open = 0;
  bool fresh = true;
  bool ignorable = false;
};

// Run walks the bytes once. Body bytes collect in pending_ and are decoded by Flush before any
// brace, control word or code point. Paragraph text builds in current_ and moves to out_ when the
// paragraph ends. Any method that returns false stops the pass, and QuickPlainText then returns
// nullopt.
class QuickText {
 public:
  explicit QuickText(std::string_view data) : data_(data) {}

  bool Run();
  std::string Take() { return std::move(out_); }

 private:
  Group& Top() { return groups_.back(); }
  bool Push();
  void Pop();
  bool Control();
  bool Word(const ControlWord& w);
  void Text(std::string_view bytes);
  bool Flush();
  bool CodePoint(char32_t c);
  void Body(std::string_view utf8);
  void EndParagraph();
  void SkipGroup();
  void FinishFont();
  int FontIndex(int number) const {
    const auto it = font_numbers_.find(number);
    return it == font_numbers_.end() ? -1 : it->second;
  }
  int DefaultFont() const {
    const int index = FontIndex(deff_);
    // Like the reader's default font index: the index of the \deff font, else the first font read,
    // else -1 when there are none.
    return index >= 0 ? index : (charsets_.empty() ? -1 : 0);
  }

  std::string_view data_;
  size_t pos_ = 0;
  std::vector<Group> groups_;
  int skip_ = 0;
  // Body bytes are held until the next brace or control word, so a character written as several
  // \'xx escapes is decoded as a whole.
  std::string pending_;  // body bytes waiting to be decoded
  std::string out_;      // the paragraphs ended so far
  std::string current_;  // the open paragraph
  // True once the open paragraph has content, a raw group included; it decides whether the text
  // after the last \par counts as a final paragraph, as the reader's non-empty span list does.
  bool current_has_spans_ = false;
  // After the first paragraph, each new one is preceded by "\r\n".
  bool any_paragraph_ = false;
  int code_page_ = 1252;
  int deff_ = -1;
  // Set by the first font table; a second one in the body makes the pass give up.
  bool font_tables_ = false;  // a font table was read
  // Font number to index in charsets_, assigned in the order the reader assigns indices into the
  // document's fonts.
  std::unordered_map<int, int> font_numbers_;
  std::vector<int> charsets_;
  bool font_open_ = false;
  int font_number_ = 0;
  int font_charset_ = -1;
  CodePageDecoder decoder_;
};

// The same loop as the reader's Run, one byte class at a time; a false from any step ends the pass
// with no result.
bool QuickText::Run() {
  const size_t n = data_.size();
  while (pos_ < n) {
    const char c = data_[pos_];
    if (c == '{') {
      if (!Flush()) return false;
      skip_ = 0;
      if (!Push()) return false;
      ++pos_;
      continue;
    }
    if (c == '}') {
      if (!Flush()) return false;
      skip_ = 0;
      ++pos_;
      Pop();
      // The closing brace of the outermost group ends the pass; anything after it is not read.
      if (groups_.empty()) break;
      continue;
    }
    if (c == '\\') {
      if (!Control()) return false;
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++pos_;
      continue;
    }
    const size_t begin = pos_;
    pos_ = TextRunEnd(data_, pos_);
    // Text before the first '{' is skipped.
    if (groups_.empty()) continue;
    const std::string_view run = SkipFallback(data_.substr(begin, pos_ - begin), &skip_);
    if (!run.empty()) Text(run);
  }
  if (!Flush()) return false;
  while (!groups_.empty()) Pop();
  if (current_has_spans_) EndParagraph();
  return true;
}

// The outermost group starts with the default state. Past kMaxGroupDepth the reader stops storing
// groups, which this pass does not follow, so it gives up.
bool QuickText::Push() {
  if (groups_.empty()) {
    groups_.push_back(Group{});
    groups_.back().open = pos_;
    return true;
  }
  if (groups_.size() >= static_cast<size_t>(kMaxGroupDepth)) return false;
  // A group that holds another group can no longer be opened by a destination word, as in the
  // reader.
  Top().fresh = false;
  Group child = Top();
  child.open = pos_;
  child.fresh = true;
  child.ignorable = false;
  groups_.push_back(child);
  return true;
}

// When a font table closes, its last entry is finished even without its ';'. Once the outermost
// font table group is gone, every group still open that has no font takes the default one, so
// later non-ASCII text decodes with that font's charset.
void QuickText::Pop() {
  const Group g = groups_.back();
  groups_.pop_back();
  skip_ = 0;
  if (g.dest == Dest::kFontTable) {
    if (font_open_) FinishFont();
    if (groups_.empty() || Top().dest != Dest::kFontTable) {
      const int def = DefaultFont();
      for (Group& s : groups_) {
        if (s.font < 0) s.font = def;
      }
    }
  }
}

// Jumps past the matching '}' of the top group without reading what it holds, and drops bytes not
// yet decoded, as the reader's SkipRestOfGroup does.
void QuickText::SkipGroup() {
  pos_ = FindGroupExtent(data_, Top().open).end;
  groups_.pop_back();
  pending_.clear();
  skip_ = 0;
}

// A font number seen again replaces the charset at its first index; a new number gets the next
// index. The charset stays -1 when the entry had no \fcharset.
void QuickText::FinishFont() {
  font_open_ = false;
  const auto it = font_numbers_.find(font_number_);
  if (it != font_numbers_.end()) {
    charsets_[static_cast<size_t>(it->second)] = font_charset_;
  } else {
    font_numbers_[font_number_] = static_cast<int>(charsets_.size());
    charsets_.push_back(font_charset_);
  }
}

// A backslash as the last byte is consumed alone. Control symbols and \'xx are handled here;
// control words go to Word.
bool QuickText::Control() {
  const size_t n = data_.size();
  if (pos_ + 1 >= n) {
    ++pos_;
    return true;
  }
  const char c = data_[pos_ + 1];
  if (!IsRtfLetter(c)) {
    pos_ += 2;
    if (c == '\'') {
      const int value = ScanHexByte(data_, &pos_);
      if (groups_.empty()) return true;
      if (skip_ > 0) {
        --skip_;
        return true;
      }
      if (value < 0) return true;
      const char byte = static_cast<char>(value);
      Text(std::string_view(&byte, 1));
      return true;
    }
    if (groups_.empty()) return true;
    if (skip_ > 0) {
      --skip_;
      return true;
    }
    switch (c) {
      case '\\': case '{': case '}':
        // \\, \{ and \} are the characters themselves.
        Text(std::string_view(&data_[pos_ - 1], 1));
        break;
      case '~': return CodePoint(0x00A0);
      case '-': return CodePoint(0x00AD);
      case '_': return CodePoint(0x2011);
      case '*':
        // \* marks the group ignorable only when nothing else has come first in it.
        if (Top().fresh) Top().ignorable = true;
        break;
      case '\r': case '\n': {
        // A backslash before a line break is a paragraph end.
        ControlWord par;
        par.name = "par";
        return Word(par);
      }
      case '\t':
        return CodePoint('\t');
      default:
        break;
    }
    return true;
  }
  const ControlWord w = ScanControlWord(data_, pos_);
  pos_ = w.end;
  if (groups_.empty()) return true;
  // The length and bytes of \bin data are handled only by the reader, so the pass gives up.
  if (w.name == "bin") return false;  // binary data: the reader's business
  if (skip_ > 0) {
    --skip_;
    return true;
  }
  return Word(w);
}

// Follows the reader's Word in the same order: unknown words, destination words, the ignorable
// rule, then font-table and body words. fresh and ignorable are taken before fresh is cleared, so
// only the first word of a group can open a destination.
bool QuickText::Word(const ControlWord& w) {
  Group& g = Top();
  const bool fresh = g.fresh;
  const bool ignorable = g.ignorable;
  g.fresh = false;
  const auto& words = Words();
  const auto it = words.find(w.name);
  if (it == words.end()) {
    // The reader takes unknown words starting with "brdr" as border styles, and they never open a
    // group, even after \*.
    if (w.name.size() > 4 && w.name.substr(0, 4) == "brdr") return true;
    if (fresh && ignorable) {
      if (!Flush()) return false;
      // The reader keeps such a group as a raw span in the body, which marks the paragraph as
      // having content; elsewhere it drops it.
      if (g.dest == Dest::kBody) current_has_spans_ = true;  // kept as raw RTF
      SkipGroup();
    }
    return true;
  }
  const Q q = it->second.q;
  const int param = w.param();
  switch (q) {
    case Q::kGiveUp:
      return false;
    case Q::kFontTable:
      if (!fresh) return true;
      if (!Flush()) return false;
      if (g.dest != Dest::kBody || font_tables_) {
        if (g.dest != Dest::kBody) {
          SkipGroup();
          return true;
        }
        // The pass has already decoded text with the first table's charsets; a second table could
        // change them, so it gives up.
        return false;  // a second font table may change fonts already used
      }
      font_tables_ = true;
      g.dest = Dest::kFontTable;
      return true;
    case Q::kColorTable:
    case Q::kSkipGroup:
    case Q::kDroppedGroup:
    case Q::kNumbering:
      if (!fresh) return true;
      if (!Flush()) return false;
      SkipGroup();
      return true;
    case Q::kNumberingText:
      // \pn groups are skipped whole here, so these words are only met outside numbering, where
      // the reader skips their group without flushing text first.
      if (fresh) SkipGroup();  // never inside a numbering group here
      return true;
    case Q::kKeptGroup:
      if (!fresh) return true;
      if (!Flush()) return false;
      if (g.dest == Dest::kBody) current_has_spans_ = true;
      SkipGroup();
      return true;
    case Q::kPict:
      if (!fresh) return true;
      // A picture in the body becomes a picture or raw span in the model, which is left to the
      // reader; outside the body the reader skips it.
      if (g.dest == Dest::kBody) return false;  // a picture in the text
      SkipGroup();
      return true;
    case Q::kShpPict:
      // A container: the groups in it are read as usual.
      return true;
    default:
      break;
  }
  // A known word opening a \* group that the reader does not read as a destination: kept raw in
  // the body, dropped elsewhere.
  if (fresh && ignorable) {
    if (!Flush()) return false;
    if (g.dest == Dest::kBody) current_has_spans_ = true;
    SkipGroup();
    return true;
  }
  if (!Flush()) return false;

  // In the font table only the entry boundaries and charsets matter; the name itself is not
  // needed.
  if (g.dest == Dest::kFontTable) {
    switch (q) {
      case Q::kF:
        if (font_open_) FinishFont();
        font_open_ = true;
        font_number_ = param;
        font_charset_ = -1;
        return true;
      case Q::kFCharset:
        if (font_open_) font_charset_ = param;
        return true;
      case Q::kU: {
        // A character of the font's name; a surrogate would carry over
        // into the text.
        const int64_t value = param < 0 ? int64_t{param} + 65536 : param;
        if (value < 0 || value > 0xFFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        skip_ = g.uc;
        return true;
      }
      default:
        return true;
    }
  }

  switch (q) {
    case Q::kAnsiCpg:
      if (param > 0 && param < 65536) code_page_ = param;
      return true;
    case Q::kMac: code_page_ = 10000; return true;
    case Q::kPc: code_page_ = 437; return true;
    case Q::kPca: code_page_ = 850; return true;
    case Q::kDeff: deff_ = param; return true;
    case Q::kUc: g.uc = std::clamp(param, 0, kMaxRtfParam); return true;
    case Q::kU: {
      const int64_t value = param < 0 ? int64_t{param} + 65536 : param;
      if (value < 0 || value > 0xFFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
      skip_ = g.uc;
      return CodePoint(static_cast<char32_t>(value));
    }
    // Resets the group's font to the default one, which is all \plain changes that matters to the
    // text.
    case Q::kPlain: g.font = DefaultFont(); return true;
    case Q::kF: g.font = FontIndex(param) >= 0 ? FontIndex(param) : DefaultFont(); return true;
    case Q::kParagraph: EndParagraph(); return true;
    // '\v' marks a line break; Body writes it as "\r\n", the break PlainText writes by default.
    case Q::kLine: return CodePoint('\v');
    case Q::kTab: return CodePoint('\t');
    case Q::kChar: return CodePoint(it->second.c);
    default: return true;
  }
}

// In the font table only ';' matters, since it finishes the open entry. In the body, bytes below
// 0x20 other than tab are dropped before decoding, as the reader drops them.
void QuickText::Text(std::string_view bytes) {
  Group& g = Top();
  g.fresh = false;
  if (g.dest == Dest::kFontTable) {
    for (char c : bytes) {
      if (c == ';' && font_open_) FinishFont();
    }
    return;
  }
  // Control characters other than the tab have no place in text.
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') pending_.push_back(c);
  }
}

// Decodes pending_ into the open paragraph. Text outside the body is discarded. Plain ASCII is
// taken as it is; other bytes use the code page of the group's font charset when that maps to one,
// else the document's \ansicpg. A code page that is not single-byte ends the pass.
bool QuickText::Flush() {
  if (pending_.empty() || groups_.empty()) return true;
  const Group& g = Top();
  if (g.dest != Dest::kBody) {
    pending_.clear();
    return true;
  }
  const bool ascii = std::all_of(pending_.begin(), pending_.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    Body(pending_);
  } else {
    int cp = code_page_;
    if (g.font >= 0 && static_cast<size_t>(g.font) < charsets_.size()) {
      const int font_cp = CodePageForCharset(charsets_[static_cast<size_t>(g.font)]);
      if (font_cp != 0) cp = font_cp;
    }
    if (!SingleByte(cp)) return false;
    std::string utf8;
    decoder_.Decode(pending_, cp, &utf8);
    Body(utf8);
  }
  pending_.clear();
  return true;
}

// Flushes the bytes before it first, so the order of the text is kept; outside the body the
// character is dropped.
bool QuickText::CodePoint(char32_t c) {
  if (!Flush()) return false;
  if (groups_.empty() || Top().dest != Dest::kBody) return true;
  std::string utf8;
  util::AppendUtf8(c, &utf8);
  Body(utf8);
  return true;
}

// Drops control characters other than tab and '\v', and writes '\v' as "\r\n". Only text that adds
// at least one character marks the paragraph as having content.
void QuickText::Body(std::string_view utf8) {
  bool any = false;
  for (char c : utf8) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\v') continue;
    if (c == '\v') {
      current_ += "\r\n";
    } else {
      current_ += c;
    }
    any = true;
  }
  if (any) current_has_spans_ = true;
}

// The separator goes before every paragraph but the first, so none follows the last, as in
// PlainText; an empty paragraph still counts and adds its separator.
void QuickText::EndParagraph() {
  if (any_paragraph_) out_ += "\r\n";
  out_ += current_;
  current_.clear();
  current_has_spans_ = false;
  any_paragraph_ = true;
}

}  // namespace

// Returns nullopt for input without the "{\rtf" prefix and for anything the pass gives up on.
std::optional<std::string> QuickPlainText(std::string_view rtf) {
  if (!IsRtf(rtf)) return std::nullopt;
  QuickText pass(rtf);
  if (!pass.Run()) return std::nullopt;
  return pass.Take();
}

}  // namespace core::formats
