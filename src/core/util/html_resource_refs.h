// html_resource_refs.h
//
// The local files an HTML page refers to (pictures, backgrounds, style
// sheets), so the HTML editor can keep them as attachments of the page.
//
// Positions are found in the lower-cased text; values are copied as written.
//   1. every background= value;
//   2. the first style sheet given as url(...css): the text between "(" and
//      ")" before the first ".css)";
//   3. the first quoted value ending in ".css": the text from its opening
//      quote to the end of ".css";
//   4. every src= value, unless it contains ".php".
// An attribute value starting with ' or " runs to the matching quote (or the
// end); any other runs to ">" or white space (or the end).
// Each value is trimmed and kept only when it is longer than 3 characters
// (longer than 5 for src values), contains no "=", and is not a web address
// (it contains "://" and does not start with "file:"). A value already listed
// (letter case ignored) is not added again. Order: as found, by rule.
//
// Thread safety: stateless.

#ifndef QV_CORE_UTIL_HTML_RESOURCE_REFS_H_
#define QV_CORE_UTIL_HTML_RESOURCE_REFS_H_

#include <string>
#include <string_view>
#include <vector>

namespace core::util {

std::vector<std::string> HtmlResourceRefs(std::string_view html);

}  // namespace core::util

#endif  // QV_CORE_UTIL_HTML_RESOURCE_REFS_H_
