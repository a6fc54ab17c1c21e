// register_html_editor.h
//
// Makes the HTML editor the view of web page items (called once at
// start-up).

#ifndef QV_UI_WEB_REGISTER_HTML_EDITOR_H_
#define QV_UI_WEB_REGISTER_HTML_EDITOR_H_

namespace ui {

void RegisterHtmlEditor();

}  // namespace ui

#endif  // QV_UI_WEB_REGISTER_HTML_EDITOR_H_
