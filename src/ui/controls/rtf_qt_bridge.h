// rtf_qt_bridge.h
//
// Moves rich text between the core's document model and a QTextDocument,
// for the rich text editor and the reader's text view, without loss:
//
//  - paragraphs become blocks and runs become fragments with Qt's own
//    character and block formats; each also carries the exact model format
//    (kCharFormatProperty, kParagraphFormatProperty), so what the user did
//    not change comes back bit for bit and what the user changed is taken
//    from Qt's format;
//  - an internal link becomes an anchor over its display text whose href is
//    the tag's target; the hidden tag is not in the QTextDocument and is
//    made again on the way back;
//  - other hidden text, and RTF groups the model keeps without showing them,
//    become invisible objects (one object character each) that carry their
//    content; the user cannot see them, and they come back where they stood;
//  - pictures become images held as document resources; the picture's own
//    bytes travel with the image and are written back unchanged;
//  - tables become QTextTables (rows with fewer cells are padded with cells
//    that are dropped again on the way back); each row's layout travels on
//    its first cell;
//  - the font table, colour table, fields and document-level groups travel
//    as a property of the QTextDocument.
//
// Lengths: 1 twip = 1/15 pixel at 96 dpi; font sizes are points.
//
// Thread safety: GUI thread, as every QTextDocument.

#ifndef QV_UI_CONTROLS_RTF_QT_BRIDGE_H_
#define QV_UI_CONTROLS_RTF_QT_BRIDGE_H_

#include <QMetaType>
#include <QString>
#include <QTextFormat>

#include <memory>

#include "core/formats/rtf_document.h"

class QTextDocument;
class QTextCharFormat;

namespace ui {

enum RichTextProperty {
  kCharFormatProperty = QTextFormat::UserProperty + 0x5100,  // core::formats::CharFormat
  kParagraphFormatProperty,  // core::formats::ParagraphFormat (block format)
  kLinkTagProperty,          // QString: the link tag as stored ("<ilink:12>")
  kLinkIdProperty,           // int: tells adjacent links apart
  kLinkTagFormatProperty,    // core::formats::CharFormat of the tag
  kRowFormatProperty,        // RowLayout (first cell of a row)
  kPaddingCellProperty,      // bool: a cell added only to square the table
  kPictureProperty,          // std::shared_ptr<const core::formats::Picture>
  kObjectTextProperty,       // QString: hidden text, or a kept group's RTF
};

// Object types of the invisible objects.
enum RichTextObject {
  kHiddenTextObject = QTextFormat::UserObject + 0x51,
  kKeptGroupObject,
};

// The layout of one table row: the row's own format and the format of the
// paragraph that closes it.
struct RowLayout {
  std::shared_ptr<const core::formats::RowFormat> row;
  core::formats::ParagraphFormat paragraph;
  bool operator==(const RowLayout& o) const;
};

// Clears `document` and fills it from `model`.
void setDocumentFromModel(QTextDocument* document, const core::formats::RtfDocument& model);

// The model of what `document` holds now.
core::formats::RtfDocument modelFromDocument(const QTextDocument& document);

// For a character under the mouse: whether it is part of an internal link,
// and the link's full text as the click handler wants it (display text is
// not needed by the handler, so "<ilink:" + target + ">").
bool isInternalLink(const QTextCharFormat& format);
QString internalLinkTag(const QTextCharFormat& format);

// Registers the handlers that draw the invisible objects (nothing, zero
// size). setDocumentFromModel does it; a document built otherwise that
// receives such objects (a paste, say) needs it too.
void registerInvisibleObjects(QTextDocument* document);

}  // namespace ui

Q_DECLARE_METATYPE(core::formats::CharFormat)
Q_DECLARE_METATYPE(core::formats::ParagraphFormat)
Q_DECLARE_METATYPE(ui::RowLayout)
Q_DECLARE_METATYPE(std::shared_ptr<const core::formats::Picture>)
Q_DECLARE_METATYPE(std::shared_ptr<const core::formats::RtfDocument>)

#endif  // QV_UI_CONTROLS_RTF_QT_BRIDGE_H_
