// item_viewer.cc
//
// The table of item viewer factories, filled once at start-up.

#include "ui/window/item_viewer.h"

#include <map>

namespace ui {

namespace {

// Function-local statics are created on first use, so registrations made by other libraries at
// start-up do not depend on the order of static initialisation.
std::map<core::window::ItemView, ItemViewerFactory>& Factories() {
  static std::map<core::window::ItemView, ItemViewerFactory> factories;
  return factories;
}

AttachmentPictureViewer& PictureViewerOfAttachments() {
  static AttachmentPictureViewer viewer;
  return viewer;
}

AttachmentWebViewer& WebViewerOfAttachments() {
  static AttachmentWebViewer viewer;
  return viewer;
}

}  // namespace

void RegisterItemViewer(core::window::ItemView view, ItemViewerFactory factory) {
  Factories()[view] = std::move(factory);
}

// find() rather than operator[] keeps a lookup from inserting an empty entry; an unregistered view
// gets a reference to the static empty function, which callers test before calling.
const ItemViewerFactory& ItemViewerFactoryFor(core::window::ItemView view) {
  static const ItemViewerFactory kNone;
  auto it = Factories().find(view);
  return it == Factories().end() ? kNone : it->second;
}

// A later registration replaces the earlier one; until one is made the accessor returns an empty
// function.
void RegisterAttachmentPictureViewer(AttachmentPictureViewer viewer) {
  PictureViewerOfAttachments() = std::move(viewer);
}

const AttachmentPictureViewer& AttachmentPictureViewerFor() { return PictureViewerOfAttachments(); }

void RegisterAttachmentWebViewer(AttachmentWebViewer viewer) {
  WebViewerOfAttachments() = std::move(viewer);
}

const AttachmentWebViewer& AttachmentWebViewerFor() { return WebViewerOfAttachments(); }

}  // namespace ui
