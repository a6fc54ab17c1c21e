// rtf_html.h
//
// A rich text document as HTML body markup, for pages a web browser shows:
// paragraphs (alignment, indents and spacing as CSS), bold, italic,
// underline, strike, super- and subscript, fonts, sizes and colours,
// bulleted and numbered lists, tables, pictures, hyperlinks and internal
// item links.
//
// The markup is one <div class="rtf"> whose style holds the document's
// most used font and size; a run carries an inline style only where it
// differs from that. Paragraphs are <p>; consecutive numbered paragraphs
// form <ul>/<ol> lists nested by their level; table paragraphs form a
// <table> (merged cells as colspan/rowspan). A line break is <br>. Spaces
// and tabs are kept by the stylesheet (white-space: pre-wrap on p and li),
// so no line break character is written inside a paragraph or list item.
//
// Safety: every text and every attribute value is escaped (& < > " ').
// A hyperlink field becomes <a href> only for the http, https, mailto, ftp
// and file schemes; any other target (javascript:, data:, a bare name)
// leaves its text as plain text. Item links, picture addresses and font
// names come from the caller or are filtered, so no "javascript:" can be
// written. Text that is not valid UTF-8 is written with U+FFFD; control
// characters other than tab are dropped. The output is UTF-8.
//
// Hidden text is not shown; an item link tag ("<ilink:12>", see
// internal_links.h) is never shown, and the display text before it becomes
// a link when the caller gives the item an address.
//
// Thread safety: stateless; may be called concurrently.

#ifndef QV_CORE_FORMATS_RTF_HTML_H_
#define QV_CORE_FORMATS_RTF_HTML_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/formats/internal_links.h"
#include "core/formats/rtf_document.h"

namespace core::formats {

struct RtfHtmlOptions {
  // The address an <img> gets for a picture (the caller writes the file);
  // empty leaves the picture out. Unset: pictures are left out.
  std::function<std::string(const Picture&)> picture_url;
  // The address of the page of an item link's target; empty (or unset):
  // the display text stays plain text.
  std::function<std::string(int64_t item_id)> item_url;
  // Item titles, which decide how many characters before a tag are the
  // link's display text (as RemarkLinks decides it in the editor).
  ItemTitleLookup title_of;
};

// The body markup of doc.
std::string RtfToHtml(const RtfDocument& doc, const RtfHtmlOptions& options = {});

// Appends text with & < > " ' as character references, control
// characters other than tab and line feed dropped and bytes that are not
// UTF-8 as U+FFFD: safe as element text and as a quoted attribute value.
void AppendHtmlEscaped(std::string_view text, std::string* out);
std::string HtmlEscaped(std::string_view text);

// target, trimmed, when it is an address of one of the allowed schemes
// (http, https, mailto, ftp, file; any letter case) and holds no control
// character; otherwise empty. Blanks inside become %20.
//   "https://example.org/a b" -> "https://example.org/a%20b"
//   " javascript:alert(1)" -> ""      "www.example.org" -> ""
std::string SafeLinkAddress(std::string_view target);

// A relative address for a file name or path written by an exporter:
// every byte other than A-Z a-z 0-9 - . _ ~ / percent-encoded.
//   "My Page #2.html" -> "My%20Page%20%232.html"
std::string UrlPathEscaped(std::string_view path);

// The extension a picture's bytes are written with: ".png", ".jpg",
// ".bmp" (a DIB), ".emf", ".wmf".
std::string_view PictureFileExtension(PictureKind kind);

// A DIB (a BITMAPINFOHEADER, its colour table and the pixels, as a picture
// holds it) with the 14-byte file header in front: a .bmp file. False when
// the bytes are too short to be a DIB.
bool BmpFromDib(std::string_view dib, std::string* bmp);

}  // namespace core::formats

#endif  // QV_CORE_FORMATS_RTF_HTML_H_
