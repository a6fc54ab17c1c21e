// rtf_append.h
//
// Appends one rich text document to the end of another, as a collection of
// many items into one document (export to one rich text file, printing)
// does it: one item after the other, each in its own fonts and colours.
//
// What the appended document brings is merged into the target's tables:
//   - Fonts: a font with the same name and character set as one of the
//     target's shares that entry; any other font is added, keeping its
//     number (\fN) when the target does not use that number yet, else under
//     the next free number. Runs and the bullet font of numbered paragraphs
//     (\pnf) are remapped to the merged table.
//   - Colours: colours the target's table lacks are added. Runs hold their
//     colours by value, so they keep them whatever their table position.
//   - Fields: appended to the target's list; runs refer to them by their
//     new 1-based numbers.
//   - Pictures: shared, not copied.
//   - Document-level groups (style sheet, list tables, ...): a group the
//     target lacks is taken over. Where the target has its own, different
//     style sheet (or list table), the appended paragraphs drop their
//     style (list) reference: their formatting is written out in full
//     anyway, and a reference into another table would name the wrong
//     entry. Other groups (information, generator) stay the target's.
//   - Raw groups (embedded objects, unknown destinations) are kept byte for
//     byte. One that names a font or colour by number keeps naming that
//     number: right when the font kept its number (always so for the first
//     document appended to an empty target), but a font that was shared
//     with, or renumbered against, the target's fonts may leave such a
//     group pointing at another font (and a colour at another colour).
//     Visible text never depends on this.
//
// Separator: when the target already holds paragraphs, one empty paragraph
// (in the default paragraph format, outside any table) stands between its
// last paragraph and the appended ones, so the collected documents read as
// blocks separated by an empty line. An empty target simply takes the
// document: the collection starts with the first item's text, not with an
// empty line.
//
// Cost: linear in the size of the appended document (plus the size of the
// target's tables); the target's paragraphs are not visited. Paragraph
// formats equal to one of the target's most recent ones share it, so a
// collection of many items written by one editor keeps each distinct
// format about once, and the appended paragraphs' span lists are trimmed
// to their size.
//
// Thread safety: stateless; may be called concurrently on different targets.

#ifndef QV_CORE_FORMATS_RTF_APPEND_H_
#define QV_CORE_FORMATS_RTF_APPEND_H_

#include "core/formats/rtf_document.h"

namespace core::formats {

// Moves the content of `other` to the end of *doc (see above). An appended
// document without paragraphs adds nothing.
void AppendRtfDocument(RtfDocument* doc, RtfDocument other);

}  // namespace core::formats

#endif  // QV_CORE_FORMATS_RTF_APPEND_H_
