// internal_links.cc
//
// Inserting, re-marking, removing and following internal links
// (see internal_links.h).

#include "core/formats/internal_links.h"
#include "core/util/utf8.h"

#include <limits>

namespace core::formats {
namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Finds `needle` (lower-case ASCII) in `hay` ignoring ASCII letter case.
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from) {
  // An empty needle, or a hay shorter than the needle, finds nothing. The loop bound keeps every
  // compared byte inside hay.
  if (needle.empty() || hay.size() < needle.size()) return std::string_view::npos;
  for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && AsciiLower(hay[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

// Character position of byte `byte` of UTF-8 text, counting on from a
// previous (byte, chars) pair at or before it.
size_t CharsUpTo(std::string_view text, size_t byte, size_t* from_byte, size_t* from_chars) {
  *from_chars += util::Utf8CharCount(text.substr(*from_byte, byte - *from_byte));
  *from_byte = byte;
  // byte must not lie before *from_byte. Only the stretch since the last call is counted, so a
  // left-to-right scan counts each byte once.
  return *from_chars;
}

}  // namespace

std::string LinkTag(std::string_view target) {
  std::string tag(kLinkTagStart);
  tag += target;
  tag += kLinkTagEnd;
  return tag;
}

// For example, "12" and "12.5" pass, "1.2.3" fails on its second dot, and "." and "" fail because
// they have no digit.
bool IsItemTarget(std::string_view target) {
  int dots = 0;
  int digits = 0;
  for (char c : target) {
    if (c == '.') {
      if (++dots > 1) return false;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  return digits > 0;
}

std::optional<int64_t> ItemIdOfTarget(std::string_view target) {
  if (!IsItemTarget(target)) return std::nullopt;
  const size_t dot = target.find('.');
  const std::string_view whole = target.substr(0, dot);
  if (dot != std::string_view::npos) {
    for (char c : target.substr(dot + 1)) {
      if (c != '0') return std::nullopt;
    }
  }
  if (whole.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : whole) {
    // Tests value * 10 + digit against the int32 maximum before computing it: "2147483647" gives a
    // value, while "2147483648" gives nothing. ".0" passes IsItemTarget but fails above for want
    // of a whole part.
    if (value > (std::numeric_limits<int32_t>::max() - (c - '0')) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string LinkDisplayName(std::string_view target, const ItemTitleLookup& lookup) {
  // Item targets are checked first, so "12.0" is never treated as a file name. A target such as
  // "1.5", or one whose title is not found, keeps the target as its name.
  if (IsItemTarget(target)) {
    const std::optional<int64_t> id = ItemIdOfTarget(target);
    if (id && lookup) {
      if (std::optional<std::string> title = lookup(*id)) return *title;
    }
    return std::string(target);
  }
  // A target with a dot keeps what follows its last slash or backslash, so "C:\docs\a.txt" gives
  // "a.txt".
  if (target.find('.') != std::string_view::npos) {
    const size_t sep = target.find_last_of("/\\");
    return std::string(sep == std::string_view::npos ? target : target.substr(sep + 1));
  }
  return std::string(target);
}

LinkInsertion InsertLink(RtfDocument* doc, size_t caret, std::string_view display_text,
                         std::string_view target) {
  const size_t length = TextLength(*doc);
  if (caret > length) caret = length;
  CharFormat base = FormatAt(*doc, caret);
  base.link = false;
  base.hidden = false;
  base.field = 0;
  // A blank after the caret keeps the link apart from the text that follows;
  // in the last paragraph an empty line is added so the caret can move on.
  const std::string flat = FlatText(*doc);
  const size_t caret_byte = util::Utf8Advance(flat, 0, caret);
  const bool last_paragraph = flat.find_first_of("\r\a", caret_byte) == std::string::npos;
  // The blank is inserted at caret, and the link is then inserted at the same caret, so the blank
  // ends up after the link.
  InsertText(doc, caret, " ", base);
  if (last_paragraph) InsertText(doc, TextLength(*doc), "\r", base);
  CharFormat link = base;
  link.link = true;
  std::string text(display_text);
  text += LinkTag(target);
  const size_t inserted = InsertText(doc, caret, text, link);
  const size_t display_chars = util::Utf8CharCount(display_text);
  // The return value of InsertText is used as a character count. Example: display "Notes" (5
  // characters) and target "12" insert "Notes<ilink:12>", which is 15 characters. Characters
  // caret+5 through caret+14 are hidden, and the caret goes to caret+16, past the blank.
  ChangeFormat(doc, caret + display_chars, inserted - display_chars,
               [](CharFormat* f) { f->hidden = true; });
  return {caret, caret + inserted, caret + inserted + 1};
}

bool RemarkLinks(RtfDocument* doc, const ItemTitleLookup& lookup) {
  const std::string flat = FlatText(*doc);
  size_t first = FindNoCase(flat, kLinkTagStart, 0);
  // A tag at byte 0 does not count: the search restarts at byte 1, so a text whose only tag is at
  // its start returns false unchanged.
  if (first == 0) first = FindNoCase(flat, kLinkTagStart, 1);
  if (first == std::string::npos) return false;
  // Formats change here but the text does not, so byte positions in flat stay valid for the whole
  // loop.
  ChangeFormat(doc, 0, TextLength(*doc), [](CharFormat* f) { f->hidden = false; });
  size_t byte = 0, chars = 0;
  size_t search = 0;
  while (true) {
    const size_t tag = FindNoCase(flat, kLinkTagStart, search);
    if (tag == std::string::npos) break;
    const size_t close = flat.find(kLinkTagEnd, tag);
    if (close == std::string::npos) break;
    search = close;
    if (tag == 0) continue;  // no display text before it
    const std::string_view code = std::string_view(flat).substr(tag, close - tag);
    const std::string_view target = code.substr(code.find(':') + 1);
    const std::string name = LinkDisplayName(target, lookup);
    // tag and close only grow, as CharsUpTo requires. Example: in "See Notes<ilink:12>" with title
    // "Notes", a is 9, end is 19 and start is 4. Characters 4 to 18 get the link effect and 9 to
    // 18 are hidden. The length of the current name, not the text before the tag, decides where
    // the link begins.
    const size_t a = CharsUpTo(flat, tag, &byte, &chars);
    const size_t end = CharsUpTo(flat, close, &byte, &chars) + 1;
    const size_t name_chars = util::Utf8CharCount(name);
    const size_t start = a >= name_chars ? a - name_chars : 0;
    ChangeFormat(doc, start, end - start, [](CharFormat* f) { f->link = true; });
    ChangeFormat(doc, a, end - a, [](CharFormat* f) { f->hidden = true; });
  }
  return true;
}

size_t RemoveLinkTags(RtfDocument* doc) {
  size_t removed = 0;
  size_t search_chars = 0;
  while (true) {
    // The text is read again on each pass because every deletion shifts what follows it, which is
    // also why the resume point is kept in characters.
    const std::string flat = FlatText(*doc);
    // Resume where the last tag was: count bytes up to that character.
    const size_t from = util::Utf8Advance(flat, 0, search_chars);
    const size_t tag = FindNoCase(flat, kLinkTagStart, from);
    if (tag == std::string::npos) break;
    const size_t close = flat.find(kLinkTagEnd, tag);
    if (close == std::string::npos) break;
    const size_t a = util::Utf8CharCount(std::string_view(flat).substr(0, tag));
    const size_t len = util::Utf8CharCount(std::string_view(flat).substr(tag, close + 1 - tag));
    // After a deletion, the text that followed the tag starts at a, so the search resumes there.
    // When the deletion fails, resuming one character later steps past this tag.
    if (DeleteRange(doc, a, len)) {
      ++removed;
      search_chars = a;
    } else {
      // A tag broken across table cells is left as it is.
      search_chars = a + 1;
    }
  }
  return removed;
}

std::string RemoveLinkTagsFromText(std::string_view text) {
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t tag = FindNoCase(text, kLinkTagStart, pos);
    // With no tag, close is npos as well, so a single branch copies the rest. A "<ilink:" with no
    // later '>' is kept as text. Example: "a<ilink:7>b" gives "ab".
    const size_t close = tag == std::string_view::npos ? tag : text.find(kLinkTagEnd, tag);
    if (close == std::string_view::npos) {
      out.append(text.substr(pos));
      return out;
    }
    out.append(text.substr(pos, tag - pos));
    pos = close + 1;
  }
}

LinkAction ActionForTarget(std::string_view target) {
  LinkAction action;
  if (target.empty()) return action;
  action.target = std::string(target);
  if (IsItemTarget(target)) {
    action.kind = LinkAction::Kind::kSelectItem;
    // A target such as "1.5" still gives kSelectItem, but with no item_id.
    action.item_id = ItemIdOfTarget(target);
  } else {
    action.kind = LinkAction::Kind::kOpenPath;
  }
  return action;
}

LinkAction ParseLinkClick(std::string_view link_text) {
  LinkAction action;
  std::string lower(link_text);
  for (char& c : lower) c = AsciiLower(c);
  // The help check comes first and ignores letter case in both words. After it, a text of seven
  // characters or fewer gives kNone.
  if (lower.find("help.chm") != std::string::npos && lower.find("quillvane") != std::string::npos) {
    action.kind = LinkAction::Kind::kHelp;
    return action;
  }
  if (util::Utf8CharCount(link_text) <= 7) return action;
  std::string_view text = link_text;
  if (text.back() == ' ') text.remove_suffix(1);
  // "://" or "mailto:" anywhere in the text (matched with case) takes precedence over any tag, and
  // the whole text, minus one trailing blank, becomes the target.
  if (text.find("://") != std::string_view::npos || text.find("mailto:") != std::string_view::npos) {
    action.kind = LinkAction::Kind::kOpenExternal;
    action.target = std::string(text);
    return action;
  }
  if (text.find('<') == std::string_view::npos) return action;
  const size_t tag = FindNoCase(text, kLinkTagStart, 0);
  if (tag == std::string_view::npos) return action;
  // The target runs from the end of "<ilink:" to the first '>', or to the end of the text when
  // there is no '>'.
  std::string_view target = text.substr(tag + kLinkTagStart.size());
  const size_t close = target.find(kLinkTagEnd);
  if (close != std::string_view::npos) target = target.substr(0, close);
  return ActionForTarget(target);
}

}  // namespace core::formats
