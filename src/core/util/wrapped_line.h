// wrapped_line.h
//
// The first line of a text as a word-wrapping edit box would show it: item
// titles taken from an editor's text use at most 40 characters of it.
//
// The box starts 1000 pixels wide and narrows by 8 pixels until its first
// line holds at most max_chars characters. Wrapping happens inside the
// first paragraph (up to the first CR or LF): the line breaks after the last
// blank that still fits, or inside a word that alone is wider than the box.
// The line is returned without the blanks it ends with.
//
// The width of a piece of text comes from the caller (the desktop passes its
// font metrics); the overload without one assumes 7 pixels per character,
// the average of the editors' default font.
//
// Thread safety: stateless (text_width must be too).

#ifndef QV_CORE_UTIL_WRAPPED_LINE_H_
#define QV_CORE_UTIL_WRAPPED_LINE_H_

#include <functional>
#include <string>
#include <string_view>

namespace core::util {

// Pixel width of a piece of text; must not shrink as the text grows.
using TextWidthFunction = std::function<int(std::string_view)>;

std::string FirstWrappedLine(std::string_view text, int max_chars,
                             const TextWidthFunction& text_width);
std::string FirstWrappedLine(std::string_view text, int max_chars);

// The first line of text's first paragraph in a box width pixels wide,
// wrapped the same way, without the blanks it ends with.
std::string FirstLineAtWidth(std::string_view text, int width,
                             const TextWidthFunction& text_width);

}  // namespace core::util

#endif  // QV_CORE_UTIL_WRAPPED_LINE_H_
