// internal_links.h
//
// The internal link syntax of rich text items. A link is stored in the text
// as two adjacent runs:
//
//   display text                       link effect
//   "<ilink:" target ">"  (the tag)    link and hidden effects
//
// The target is an item ID in decimal digits (a link to an item), a full
// file path or a full folder path. Only the tag is interpreted; the display
// text is never rewritten. The link effect itself is not stored in the file:
// after every load RemarkLinks derives it from the tags. "<ilink:" is found
// without regard to letter case.
//
// Functions that need the item tree take a lookup from the caller, so this
// module does not depend on the database.
//
// Thread safety: stateless; may be called concurrently.

#ifndef QV_CORE_FORMATS_INTERNAL_LINKS_H_
#define QV_CORE_FORMATS_INTERNAL_LINKS_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/formats/rtf_document.h"

namespace core::formats {

inline constexpr std::string_view kLinkTagStart = "<ilink:";
inline constexpr char kLinkTagEnd = '>';

// The title of the first item in tree order with the given item ID, or
// nothing when no item has it.
using ItemTitleLookup = std::function<std::optional<std::string>(int64_t item_id)>;

// "<ilink:" + target + ">".
std::string LinkTag(std::string_view target);

// Whether a target names an item: digits with at most one ".".
bool IsItemTarget(std::string_view target);

// The item ID an item target names; nothing when it is not a whole number
// that fits an item ID ("12", "12." and "12.0" name item 12; "1.5" none).
std::optional<int64_t> ItemIdOfTarget(std::string_view target);

// The name a link's display text should have: the item's title for an item
// target (the target itself when no item has that ID), the file name part of
// a target containing ".", otherwise the target itself.
std::string LinkDisplayName(std::string_view target, const ItemTitleLookup& lookup);

struct LinkInsertion {
  size_t start = 0;  // first character of the display text
  size_t end = 0;    // just after the tag's ">"
  size_t caret = 0;  // where the caret goes: one character after the link
};

// Inserts a link at `caret`: a blank is put after the caret first (and an
// empty line at the end of the text when the caret is in the last
// paragraph), then display text + tag, the whole with the link effect and
// the tag hidden. The inserted text takes the format at the caret.
LinkInsertion InsertLink(RtfDocument* doc, size_t caret, std::string_view display_text,
                         std::string_view target);

// Re-marks every link after a load: clears the hidden effect of the whole
// text, then for each tag gives the link effect to the display name's length
// of characters before the tag (from the start of the text at the earliest)
// together with the tag, and hides the tag. A tag at the very first
// character has no display text and is not re-marked. When no tag stands
// after the first character, nothing changes and false is returned.
bool RemarkLinks(RtfDocument* doc, const ItemTitleLookup& lookup);

// Deletes every tag, "<ilink:" through its ">" (display texts stay).
// Returns the number of tags removed.
size_t RemoveLinkTags(RtfDocument* doc);
// The same on plain text.
std::string RemoveLinkTagsFromText(std::string_view text);

// What a click on a link's text (display text and tag together) asks for.
struct LinkAction {
  enum class Kind {
    kNone,          // nothing happens
    kHelp,          // show the program's help
    kOpenExternal,  // open `target` (a web or mail address) with its program
    kSelectItem,    // select the first item with `item_id` (none: nothing happens)
    kOpenPath,      // open the file or folder `target` with its program
  };
  Kind kind = Kind::kNone;
  std::string target;
  std::optional<int64_t> item_id;
};

LinkAction ParseLinkClick(std::string_view link_text);

// What following a link's target asks for (the target of the tag alone).
LinkAction ActionForTarget(std::string_view target);

}  // namespace core::formats

#endif  // QV_CORE_FORMATS_INTERNAL_LINKS_H_
