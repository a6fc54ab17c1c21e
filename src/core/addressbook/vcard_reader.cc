// vcard_reader.cc
//
// The vCard reader: physical lines, unfolding, cards, properties, value
// decoding. See vcard_reader.h for the grammar.

#include "core/addressbook/vcard_reader.h"

#include <cctype>
#include <cstdlib>

#include "core/formats/text_codec.h"
#include "core/util/text_utils.h"
#include "core/util/utf8.h"

namespace core::addressbook {
namespace {

using core::util::EqualsNoCase;
using core::util::ToLowerAscii;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Splits on CR LF, LF or CR, keeping empty lines.
std::vector<std::string_view> PhysicalLines(std::string_view text) {
  // For example "A\r\nB\n\nC\r" gives "A", "B", "" and "C". A CR LF pair ends one line, and a
  // break at the very end adds no empty line.
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The part of a logical line before its value's ":" (quotes respected);
// npos when there is no ":".
size_t ValueColon(std::string_view line) {
  // A ':' inside double quotes belongs to a parameter value, so it does not end the head.
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    else if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

bool HeadHas(std::string_view line, std::string_view word) {
  // With no ':' the whole line counts as the head. The search is for a substring, so
  // "quoted-printable" is found in "ENCODING=QUOTED-PRINTABLE" and in the bare form alike.
  const size_t colon = ValueColon(line);
  const std::string head = ToLowerAscii(line.substr(0, colon));
  return head.find(ToLowerAscii(word)) != std::string::npos;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// For example "caf=C3=A9" gives the UTF-8 bytes of "café", since C3 is 12*16+3 = 195. "=4G" keeps
// "=" and then copies "4G" as text. Only bytes are produced here; ToUtf8 applies the character set
// later.
std::string DecodeQuotedPrintable(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '=') {
      out += value[i];
      continue;
    }
    if (i + 1 >= value.size()) break;  // a soft break at the very end
    if (value[i + 1] == '\r' || value[i + 1] == '\n') {  // a soft break kept in the line
      ++i;
      if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      continue;
    }
    const int hi = HexDigit(value[i + 1]);
    const int lo = i + 2 < value.size() ? HexDigit(value[i + 2]) : -1;
    if (hi < 0 || lo < 0) {  // not an escape: kept as written
      out += '=';
      continue;
    }
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// The Windows code page of a CHARSET name; 0 for UTF-8.
int CodePageOf(std::string_view charset) {
  // "windows-1251" gives 1251 and "cp866" gives 866, read from the digits after the prefix. A
  // prefix with no digits after it gives 0, which ToUtf8 treats as UTF-8.
  const std::string c = ToLowerAscii(charset);
  if (c.empty() || c == "utf-8" || c == "utf8") return 0;
  if (c.rfind("windows-", 0) == 0) return std::atoi(c.c_str() + 8);
  if (c.rfind("cp", 0) == 0) return std::atoi(c.c_str() + 2);
  if (c == "shift_jis" || c == "sjis") return 932;
  if (c == "gb2312" || c == "gbk") return 936;
  if (c == "big5") return 950;
  if (c == "euc-kr" || c == "ks_c_5601-1987") return 949;
  if (c == "koi8-r") return 20866;
  return 1252;  // ISO-8859-1, US-ASCII and anything unknown
}

std::string ToUtf8(std::string value, std::string_view charset) {
  // A value labelled UTF-8, or with no label, is kept when it validates and is decoded as 1252
  // otherwise. A 1252 label on pure ASCII returns the text unchanged. Any other case, including
  // text with a byte from 0x80 up under a 1252 label, goes through the code-page decoder.
  int code_page = CodePageOf(charset);
  if (code_page == 0) {
    if (core::util::IsValidUtf8(value)) return value;
    code_page = 1252;  // said UTF-8 (or nothing) but is not: legacy bytes
  } else if (code_page == 1252 && core::util::IsValidUtf8(value)) {
    // Plain ASCII, or a writer that labelled UTF-8 text Latin-1.
    bool ascii = true;
    for (char c : value) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return value;
  }
  core::formats::CodePageDecoder decoder;
  std::string out;
  decoder.Decode(value, code_page, &out);
  return out;
}

std::vector<std::string> SplitOutsideQuotes(std::string_view text, char separator) {
  // Quotes switch the quoted state and are dropped from the parts; a separator between quotes is
  // kept as text. There is always at least one part: "a;;b" gives "a", "" and "b".
  std::vector<std::string> parts;
  std::string current;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c == separator && !quoted) {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  parts.push_back(current);
  return parts;
}

// Parses one logical line; false when it is not a property line.
bool ParseProperty(std::string_view line, VCardProperty* property) {
  const size_t colon = ValueColon(line);
  if (colon == std::string_view::npos || colon == 0) return false;
  for (char c : line.substr(0, colon)) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;  // control bytes: not a property
  }
  std::vector<std::string> head = SplitOutsideQuotes(line.substr(0, colon), ';');
  std::string name = core::util::TrimBlanks(head[0]);
  if (name.empty()) return false;
  // "item1.TEL" is split at the first dot into the group "item1" and the name "TEL".
  if (const size_t dot = name.find('.'); dot != std::string::npos) {
    property->group = name.substr(0, dot);
    name = name.substr(dot + 1);
  }
  property->name = Upper(name);
  // A named parameter keeps its value as written, without its quotes. A bare parameter becomes
  // ENCODING when it names an encoding and TYPE otherwise, so "TEL;HOME;VOICE" reads as two TYPE
  // parameters.
  for (size_t i = 1; i < head.size(); ++i) {
    const std::string param = core::util::TrimBlanks(head[i]);
    if (param.empty()) continue;
    const size_t eq = param.find('=');
    if (eq != std::string::npos) {
      property->params.push_back({Upper(param.substr(0, eq)), param.substr(eq + 1)});
      continue;
    }
    const std::string upper = Upper(param);
    const bool encoding = upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "8BIT" ||
                          upper == "7BIT" || upper == "B";
    property->params.push_back({encoding ? "ENCODING" : "TYPE", param});
  }
  // Quoted-printable is undone first, then CHARSET converts the bytes to UTF-8. BASE64 and B
  // values are left exactly as read.
  std::string value(line.substr(colon + 1));
  if (EqualsNoCase(property->Param("ENCODING"), "QUOTED-PRINTABLE")) {
    value = DecodeQuotedPrintable(value);
  }
  const std::string encoding = Upper(property->Param("ENCODING"));
  if (encoding != "BASE64" && encoding != "B") value = ToUtf8(std::move(value), property->Param("CHARSET"));
  property->value = std::move(value);
  // line keeps the whole logical line before any decoding, next to the decoded value.
  property->line = std::string(line);
  return true;
}

}  // namespace

bool VCardProperty::HasType(std::string_view type) const {
  // Every TYPE parameter is checked and each one is split on commas, so "TYPE=home,work" and
  // ";HOME;WORK" both hold "work", in any case.
  for (const VCardParam& p : params) {
    if (p.name != "TYPE") continue;
    for (const std::string& t : SplitOutsideQuotes(p.value, ',')) {
      if (EqualsNoCase(core::util::TrimBlanks(t), type)) return true;
    }
  }
  return false;
}

std::string VCardProperty::Param(std::string_view name) const {
  // Names are compared exactly and stored in upper case, so callers must pass upper case. The
  // first parameter of that name wins, and a missing one gives an empty string.
  for (const VCardParam& p : params) {
    if (p.name == name) return p.value;
  }
  return {};
}

VCardReadResult ReadVCards(std::string_view text) {
  VCardReadResult result;
  // The first pass joins physical lines into logical ones: folded lines, base64 continuations and
  // quoted-printable soft breaks. The second pass puts each logical line into a card or reports
  // it.
  const std::vector<std::string_view> physical = PhysicalLines(text);

  // Logical lines with the number of their first physical line.
  struct Logical {
    std::string text;
    size_t number;
    bool too_long = false;
  };
  std::vector<Logical> logical;
  bool in_base64 = false;
  for (size_t i = 0; i < physical.size(); ++i) {
    std::string_view line = physical[i];
    // A line that starts with a space or tab continues the previous logical line, with that one
    // blank removed. Inside a base64 value, a non-empty line without ':' continues it as well.
    const bool continues = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    if (!logical.empty() && (continues || (in_base64 && !line.empty() &&
                                           line.find(':') == std::string_view::npos))) {
      Logical& last = logical.back();
      if (continues) line.remove_prefix(1);
      // Once a logical line would pass kMaxLineBytes it is marked too long, and its later pieces
      // are still taken in, so its tail does not become lines of its own.
      if (last.text.size() + line.size() > kMaxLineBytes) {
        last.too_long = true;
      } else {
        last.text.append(line);
      }
      continue;
    }
    if (line.empty()) in_base64 = false;
    Logical next{std::string(), i + 1};
    if (line.size() > kMaxLineBytes) {
      next.too_long = true;
    } else {
      next.text.assign(line);
    }
    // Quoted-printable soft breaks: "=" at the end joins the next line.
    const bool qp = HeadHas(next.text, "quoted-printable");
    // A quoted-printable line ending in "=" takes in the next physical line as it is, keeping any
    // leading blank. This repeats while the joined text still ends in "=".
    while (qp && !next.text.empty() && next.text.back() == '=' && i + 1 < physical.size()) {
      next.text.pop_back();
      ++i;
      if (next.text.size() + physical[i].size() > kMaxLineBytes) {
        next.too_long = true;
        continue;
      }
      next.text.append(physical[i]);
    }
    // This decides whether the lines that follow may be base64 continuations: the head must name
    // base64 and the line must have a ':'.
    in_base64 = HeadHas(next.text, "base64") && next.text.find(':') != std::string::npos;
    logical.push_back(std::move(next));
  }

  bool open = false;
  size_t outside = 0;
  auto problem = [&](size_t number, const std::string& what) {
    result.problems.push_back("line " + std::to_string(number) + ": " + what);
  };
  for (const Logical& l : logical) {
    if (l.too_long) {
      problem(l.number, "longer than 1 MiB, left out");
      continue;
    }
    const std::string trimmed = core::util::TrimBlanks(l.text);
    if (trimmed.empty()) continue;
    // The markers are compared after trimming and without regard to case, so " begin:vcard " also
    // opens a card.
    if (EqualsNoCase(trimmed, "BEGIN:VCARD")) {
      if (open) problem(l.number, "a card begins before the one above ended; both are kept");
      result.cards.emplace_back();
      open = true;
      continue;
    }
    if (EqualsNoCase(trimmed, "END:VCARD")) {
      if (!open) problem(l.number, "END:VCARD without BEGIN:VCARD, left out");
      open = false;
      continue;
    }
    if (!open) {
      ++outside;
      continue;
    }
    VCardProperty property;
    if (!ParseProperty(l.text, &property)) {
      problem(l.number, "not a vCard property, left out");
      continue;
    }
    VCard& card = result.cards.back();
    // VERSION goes to card.version, so it never appears among card.properties.
    if (property.name == "VERSION") {
      card.version = core::util::TrimBlanks(property.value);
      continue;
    }
    card.properties.push_back(std::move(property));
  }
  // A last card with no END:VCARD stays in result.cards with every property it read.
  if (open) result.problems.push_back("the last card has no END:VCARD; what it held is kept");
  if (outside > 0) {
    result.problems.push_back(std::to_string(outside) + " line(s) outside any card left out");
  }
  return result;
}

std::vector<std::string> SplitComponents(std::string_view value, char separator, bool escapes) {
  // parts starts with one empty string, so an empty value gives one empty component and "a;" gives
  // "a" and "".
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // An escaped ";", "," or "\" is always taken literally, so "a\;b;c" splits into "a;b" and "c".
    // "\n" becomes a line break only when escapes is set, and any other backslash is kept as text.
    if (c == '\\' && i + 1 < value.size()) {
      const char n = value[i + 1];
      if (n == ';' || n == ',' || n == '\\') {
        parts.back() += n;
        ++i;
        continue;
      }
      if (escapes && (n == 'n' || n == 'N')) {
        parts.back() += '\n';
        ++i;
        continue;
      }
    }
    if (c == separator) {
      parts.emplace_back();
      continue;
    }
    parts.back() += c;
  }
  return parts;
}

std::string UnescapeValue(std::string_view value, bool escapes) {
  // 2.1 has escapes only inside structured values: a backslash in a plain
  // value is text.
  if (!escapes) return std::string(value);
  std::string out;
  out.reserve(value.size());
  // For example "a\,b\nc" gives "a,b", a line break, then "c". A single backslash at the very end
  // is kept.
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char n = value[i + 1];
      if (n == ';' || n == '\\' || (escapes && n == ',')) {
        out += n;
        ++i;
        continue;
      }
      if (escapes && (n == 'n' || n == 'N')) {
        out += '\n';
        ++i;
        continue;
      }
    }
    out += value[i];
  }
  return out;
}

std::string EscapeComponent(std::string_view text, bool comma) {
  std::string out;
  for (char c : text) {
    // For example "a;b" becomes "a\;b"; commas are escaped only when comma is set. SplitComponents
    // reads every escape written here back to the plain character.
    if (c == '\\' || c == ';' || (comma && c == ',')) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace core::addressbook
