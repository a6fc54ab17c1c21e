// body_properties.h
//
// "Web Properties": the colours and margins a page keeps as attributes of
// its body tag (bgcolor, text, link, vlink; topmargin, leftmargin,
// rightmargin, bottommargin in pixels).
//
// Reading: the first <body> start tag of the page; a colour is taken
// without its quotation marks, a margin only when it is a number.
// Editing: a changed colour replaces the tag's own attribute of that name,
// or is added unless it equals the colour the dialog starts from; an
// edited margin replaces or adds its attribute, and an emptied one
// removes it. Other attributes stay as written (letter case too, so style
// and background values keep naming what they named).
//
//   <body bgcolor="#FFFFFF" link="#0000FF">, text changed to #112233
//     -> <body bgcolor="#FFFFFF" link="#0000FF" text="#112233">
//
// Thread safety: stateless.

#ifndef QV_CORE_WEB_BODY_PROPERTIES_H_
#define QV_CORE_WEB_BODY_PROPERTIES_H_

#include <optional>
#include <string>
#include <string_view>

namespace core::web {

// The dialog's start colours: background white, text black, links blue,
// visited links maroon.
inline constexpr char kStartBackground[] = "#FFFFFF";
inline constexpr char kStartText[] = "#000000";
inline constexpr char kStartLink[] = "#0000FF";
inline constexpr char kStartVisited[] = "#800000";

struct BodyProperties {
  std::string background = kStartBackground;  // bgcolor
  std::string text = kStartText;              // text
  std::string link = kStartLink;              // link
  std::string visited = kStartVisited;        // vlink
  std::string top, left, right, bottom;       // margins; empty when absent
};

// The properties of the page's body tag (the start values without one).
BodyProperties ReadBodyProperties(std::string_view html);

// What the dialog changed: a colour as "#RRGGBB", a margin as a number or
// empty (remove it).
struct BodyEdits {
  std::optional<std::string> background, text, link, visited;
  std::optional<std::string> top, left, right, bottom;
};

// The page with its body tag edited; the page unchanged when it has no
// complete body tag. Values that are neither colours nor numbers are not
// written.
std::string ApplyBodyEdits(std::string_view html, const BodyEdits& edits);

}  // namespace core::web

#endif  // QV_CORE_WEB_BODY_PROPERTIES_H_
