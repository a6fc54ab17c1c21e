// register_html_editor.cc

#include "ui/web/register_html_editor.h"

#include "ui/web/html_editor.h"
#include "ui/window/item_viewer.h"

namespace ui {

// Registers a factory for the kHtmlEditor item view; each call creates a new HtmlEditor for the
// given window and parent.
void RegisterHtmlEditor() {
  RegisterItemViewer(core::window::ItemView::kHtmlEditor,
                     [](DatabaseWindow* window, QWidget* parent) -> ItemViewer* {
                       return new HtmlEditor(window, parent);
                     });
}

}  // namespace ui
