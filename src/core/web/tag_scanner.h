// tag_scanner.h
//
// A forgiving walk over the start tags of an HTML text and their
// attributes, for the few text edits the HTML editor makes on a page (the
// picture references of a save, the body tag's properties, the character
// set declaration). It is not a parser: it finds "<" followed by a letter,
// reads attributes up to the closing ">" (quoted values may hold ">"), and
// skips comments, and the insides of script and style elements. Text that
// is not in a tag is never touched.
//
// Malformed input: a tag or a quoted value without its end runs to the end
// of the text and is reported with complete() false; callers leave such a
// tag as it is. Every scan is linear in the text's length.
//
// Example: <img SRC='a b.png' alt=x> gives the tag "img" with the
// attributes (src, "a b.png", quoted) and (alt, "x", unquoted).
//
// Thread safety: stateless.

#ifndef QV_CORE_WEB_TAG_SCANNER_H_
#define QV_CORE_WEB_TAG_SCANNER_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace core::web {

struct TagAttribute {
  std::string name;         // lower case
  std::string_view value;   // without its quotation marks
  size_t begin = 0;         // the attribute's first character in the text
  size_t end = 0;           // one past its last (the closing quote included)
  size_t value_begin = 0;   // the value's place in the text
  size_t value_end = 0;
  bool has_value = false;
};

struct StartTag {
  std::string name;  // lower case
  size_t begin = 0;  // the "<"
  size_t end = 0;    // one past the ">" (the text's end when missing)
  bool complete = false;
  std::vector<TagAttribute> attributes;
};

// Calls visit for each start tag in order; visit returns false to stop.
void ScanStartTags(std::string_view html, const std::function<bool(const StartTag&)>& visit);

// The first start tag named name (lower case); false when there is none.
bool FindStartTag(std::string_view html, std::string_view name, StartTag* tag);

}  // namespace core::web

#endif  // QV_CORE_WEB_TAG_SCANNER_H_
