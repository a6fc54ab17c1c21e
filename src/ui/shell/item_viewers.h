// item_viewers.h
//
// Start-up registration of the item viewers the desktop program builds in
// (the HTML editor, the web viewer, the document and picture viewers), so
// that database windows open them for their kinds of item.

#ifndef QV_UI_SHELL_ITEM_VIEWERS_H_
#define QV_UI_SHELL_ITEM_VIEWERS_H_

namespace ui {

// Registers every built-in item viewer; later calls do nothing.
void RegisterItemViewers();

}  // namespace ui

#endif  // QV_UI_SHELL_ITEM_VIEWERS_H_
