// html_to_text.h
//
// The plain text of an HTML page, as the search, the exports and the
// "remove HTML marks" commands see it. This is a token rewriter, not an
// HTML parser: callers rely on its exact rules.
//
//  - Text without any "<" or ">" is returned unchanged.
//  - Otherwise line breaks become CR LF, and the text is cut into tokens:
//      "&..."  up to and including ";", or up to a CR, blank, "&" or "<";
//      "<..."  up to and including ">" (or to the end);
//      text    up to the next "&" or "<".
//  - A tag starting "<style" drops everything up to and including the next
//    "</style>" token (or to the end). A tag starting "<script" drops the
//    script: outside double quotes "<!--" skips past "-->", and the scan
//    stops at "</script>".
//  - Entities (any case): &nbsp; blank, &quot; ", &gt; >, &lt; <, &amp; and
//    &amp &, &copy; "(c)", &trade; " TM ", &middot; U+00B7; any other
//    entity, numeric ones too, gives nothing ("AT&T" loses "&T").
//  - Tags (any case, first rule that matches):
//      exactly <br>          CR LF           (<br/> and <BR > give nothing)
//      <pre...               CR LF, preformatted on
//      <p...                 CR LF CR LF     (so <param> too)
//      <hr...                CR LF, 40 "_", CR LF
//      <ol... <ul...         CR LF
//      <li...                U+00B7
//      </li... </tr...       CR LF
//      exactly </td>         TAB
//      exactly <title>       U+300A
//      exactly </title>      U+300B CR LF CR LF
//      exactly </pre>        preformatted off
//      <table...             CR LF
//      anything else         nothing
//  - Text keeps its line breaks only while preformatted; otherwise every
//    CR LF is removed (source lines are joined without a blank).
//
// Runs in time linear in the input.
// Thread safety: stateless.

#ifndef QV_CORE_UTIL_HTML_TO_TEXT_H_
#define QV_CORE_UTIL_HTML_TO_TEXT_H_

#include <string>
#include <string_view>

namespace core::util {

std::string HtmlToText(std::string_view html);

}  // namespace core::util

#endif  // QV_CORE_UTIL_HTML_TO_TEXT_H_
