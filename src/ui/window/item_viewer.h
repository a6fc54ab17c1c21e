// item_viewer.h
//
// What the database window asks of a viewer of one item that is not a rich
// text editor: the HTML editor, the bare web viewer and link view, the
// document viewer and the picture viewer. Each viewer is a widget that also
// implements ItemViewer; the window docks it on its right side when an
// item of its kind arrives and closes it when the item is left (a pinned
// viewer stays).
//
// The viewers live in libraries above the window's, so they are not named
// here: each registers a factory for its view (core::window::ItemView) once
// at start-up, and a view without a factory falls back to the
// outside-program panel.

#ifndef QV_UI_WINDOW_ITEM_VIEWER_H_
#define QV_UI_WINDOW_ITEM_VIEWER_H_

#include <functional>
#include <optional>
#include <string>

#include "core/database/item_tree.h"
#include "core/storage/records.h"
#include "core/window/item_kind.h"

class QByteArray;
class QString;
class QWidget;

namespace ui {

class DatabaseWindow;

class ItemViewer {
 public:
  virtual ~ItemViewer() = default;

  // The widget that is docked (or floats); usually the viewer itself.
  virtual QWidget* widget() = 0;
  // Shows the item of record (the record the viewing protocol read) and
  // node (the window's tree node; it outlives the viewer or the viewer is
  // closed first).
  virtual void loadItem(const core::storage::ItemRecord& record,
                        core::database::TreeNode* node) = 0;
  // The window's Save: what changed is written into the item. A failure is
  // shown by the viewer with its cause.
  virtual void save() {}
  // The item is being left or the window closes: the viewer asks its close
  // question and stores what the answer says. The window deletes the
  // widget afterwards.
  virtual void aboutToClose() {}
  // A pinned viewer stays open when another item is selected.
  virtual bool isPinned() const { return false; }
  // The line a quick title is taken from (the first non-blank line of the
  // item's text); nullopt when this kind of item gives none.
  virtual std::optional<std::string> quickTitleSource() { return std::nullopt; }
};

// Makes the viewer for one view, docked in parent.
using ItemViewerFactory = std::function<ItemViewer*(DatabaseWindow* window, QWidget* parent)>;

// Registers the factory of view (start-up, before any window opens); a
// later registration replaces an earlier one.
void RegisterItemViewer(core::window::ItemView view, ItemViewerFactory factory);
// The factory of view; empty when none was registered.
const ItemViewerFactory& ItemViewerFactoryFor(core::window::ItemView view);

// Shows a picture attachment (its caption, the display name with the
// extension, and its bytes) in a window of its own above window.
using AttachmentPictureViewer =
    std::function<void(DatabaseWindow* window, const QString& caption, const QByteArray& data)>;
// Registered at start-up by the picture viewer's library; without one the
// attachment list opens pictures with their program.
void RegisterAttachmentPictureViewer(AttachmentPictureViewer viewer);
const AttachmentPictureViewer& AttachmentPictureViewerFor();

// Shows a web attachment's working file (path) in a window of its own
// above window. Registered at start-up by the web viewer's library; without
// one the attachment list opens web attachments with their program.
using AttachmentWebViewer = std::function<void(DatabaseWindow* window, const QString& path)>;
void RegisterAttachmentWebViewer(AttachmentWebViewer viewer);
const AttachmentWebViewer& AttachmentWebViewerFor();

}  // namespace ui

#endif  // QV_UI_WINDOW_ITEM_VIEWER_H_
