// rich_text_editor_internal.h
//
// Small conversions and walks shared by the source files of the rich text editor
// window; not for use outside src/ui/editors.

#ifndef QV_UI_EDITORS_RICH_TEXT_EDITOR_INTERNAL_H_
#define QV_UI_EDITORS_RICH_TEXT_EDITOR_INTERNAL_H_

#include <algorithm>
#include <functional>
#include <string>

#include <QColor>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "core/formats/rtf_document.h"
#include "core/util/colors.h"
#include "ui/controls/rtf_qt_bridge.h"

namespace ui::ted {

inline QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string U(const QString& s) { return s.toUtf8().toStdString(); }

// Stored colours (0x00BBGGRR or a system colour) and Qt colours.
inline QColor ToQColor(core::util::Color stored) {
  const core::util::Color c = core::util::ResolveColor(stored);
  return QColor(core::util::RedOf(c), core::util::GreenOf(c), core::util::BlueOf(c));
}
inline core::util::Color FromQColor(const QColor& c) {
  return core::util::RgbColor(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                              static_cast<uint8_t>(c.blue()));
}

// The rich text model's format a piece of text carries (the default format
// for text typed in the editor, which carries none).
inline core::formats::CharFormat ModelFormat(const QTextCharFormat& format) {
  const QVariant stored = format.property(kCharFormatProperty);
  if (stored.canConvert<core::formats::CharFormat>()) return stored.value<core::formats::CharFormat>();
  return core::formats::CharFormat();
}

// Points <-> the editor's lengths (pixels at 96 dpi, as the bridge lays
// out the text).
constexpr double kPixelsPerPoint = 4.0 / 3.0;
inline double PointsToPixels(double points) { return points * kPixelsPerPoint; }
inline double PixelsToPoints(double pixels) { return pixels / kPixelsPerPoint; }

// Calls visit for each run of plain text between start and end, one
// fragment (a run of one format) at a time, with piece selecting the run;
// pictures and other objects are skipped. The visits form one edit step.
inline void ForEachTextPiece(
    QTextDocument* document, int start, int end,
    const std::function<void(QTextCursor& piece, const QTextFragment& fragment)>& visit) {
  QTextCursor piece(document);
  piece.beginEditBlock();
  for (QTextBlock b = document->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const int from = std::max(start, fragment.position());
      const int to = std::min(end, fragment.position() + fragment.length());
      if (from >= to || fragment.charFormat().objectType() != QTextFormat::NoObject) continue;
      piece.setPosition(from);
      piece.setPosition(to, QTextCursor::KeepAnchor);
      visit(piece, fragment);
    }
  }
  piece.endEditBlock();
}

}  // namespace ui::ted

#endif  // QV_UI_EDITORS_RICH_TEXT_EDITOR_INTERNAL_H_
