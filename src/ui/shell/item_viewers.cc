// item_viewers.cc
//
// Registers the built-in item viewers once per process.

#include "ui/shell/item_viewers.h"

#include <QGuiApplication>

#include "ui/office/document_viewer.h"
#include "ui/picture/picture_viewer.h"
#include "ui/web/register_html_editor.h"
#include "ui/webview/web_viewer.h"

namespace ui {

void RegisterItemViewers() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterPictureViewer();
  RegisterDocumentViewer();
  // The browser engine draws through OpenGL, which the offscreen platform
  // of headless runs does not have (the engine would end the process):
  // there web pages and archives open with their program instead.
  if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
    RegisterHtmlEditor();
    RegisterWebViewers();
  }
}

}  // namespace ui
