// ted_form_internal.h
//
// Small conversions shared by the source files of the rich text editor
// window; not for use outside src/ui/editors.

#ifndef QV_UI_EDITORS_TED_FORM_INTERNAL_H_
#define QV_UI_EDITORS_TED_FORM_INTERNAL_H_

#include <QColor>
#include <QString>
#include <QTextCharFormat>

#include <string>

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

}  // namespace ui::ted

#endif  // QV_UI_EDITORS_TED_FORM_INTERNAL_H_
