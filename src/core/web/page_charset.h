// page_charset.h
//
// The character set box of the HTML editor: its entries ("label; name",
// the part after "; " is applied) and the text edit that sets a page's
// declared character set.
//
// Setting: the first <meta charset=...> or <meta http-equiv="Content-Type"
// content="...; charset=..."> gets the new name; a page without such a
// declaration gets <meta http-equiv="Content-Type" content="text/html;
// charset=NAME" /> right after its <head> start tag (or before the first
// tag inside <html> when there is no head, or at the very start). An empty
// name removes the charset part of the declaration: the browser then
// guesses, as for a page that never declared one.
//
// Thread safety: stateless.

#ifndef QV_CORE_WEB_PAGE_CHARSET_H_
#define QV_CORE_WEB_PAGE_CHARSET_H_

#include <string>
#include <string_view>
#include <vector>

namespace core::web {

// The box's entries in order; the last is "None;".
const std::vector<std::string>& CharsetEntries();
// The name an entry applies: the part after "; " (empty for "None;").
std::string CharsetOfEntry(std::string_view entry);
// The index of the entry whose name equals charset (letter case ignored);
// -1 for none.
int CharsetEntryIndex(std::string_view charset);

// The page with its declared character set replaced by charset (only
// letters, digits and "-_.:" are written; anything else leaves the page as
// it is).
std::string SetPageCharset(std::string_view html, std::string_view charset);

}  // namespace core::web

#endif  // QV_CORE_WEB_PAGE_CHARSET_H_
