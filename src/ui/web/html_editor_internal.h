// html_editor_internal.h
//
// What the HTML editor's source files share: string conversions and the
// helper functions every editing script starts with.

#ifndef QV_UI_WEB_HTML_EDITOR_INTERNAL_H_
#define QV_UI_WEB_HTML_EDITOR_INTERNAL_H_

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <string>
#include <string_view>

namespace ui::web_internal {

inline QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string U(const QString& s) { return s.toUtf8().toStdString(); }

// A JavaScript string literal of text (JSON quoting).
inline QString JsString(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Defines qv in the editor's isolated script world:
//   qv.isControl()  an object (picture, table, control) is selected, not text;
//   qv.hasText()    a range of text is selected;
//   qv.hasHtml()    anything is selected;
//   qv.selectedHtml() the selection's HTML;
//   qv.exec(c, v)   document.execCommand, an error counting as "not done".
inline const char kScriptHelpers[] = R"JS(
var qv = {
  range: function() { var s = window.getSelection(); return s && s.rangeCount ? s.getRangeAt(0) : null; },
  isControl: function() {
    var r = qv.range(); if (!r) return false;
    var n = r.startContainer;
    if (n.nodeType !== 1 || r.endContainer !== n || r.endOffset !== r.startOffset + 1) return false;
    var c = n.childNodes[r.startOffset];
    return !!c && c.nodeType === 1 &&
        /^(IMG|TABLE|HR|INPUT|OBJECT|EMBED|IFRAME|VIDEO|AUDIO|BUTTON|SELECT|TEXTAREA)$/.test(c.tagName);
  },
  hasText: function() { var s = window.getSelection(); return !!s && s.type === 'Range' && !qv.isControl(); },
  hasHtml: function() { var r = qv.range(); return !!r && !r.collapsed; },
  selectedHtml: function() {
    var r = qv.range(); if (!r) return '';
    var d = document.createElement('div'); d.appendChild(r.cloneContents()); return d.innerHTML;
  },
  exec: function(c, v) { try { return document.execCommand(c, false, v); } catch (e) { return false; } }
};
)JS";

}  // namespace ui::web_internal

#endif  // QV_UI_WEB_HTML_EDITOR_INTERNAL_H_
