// window_lists.h
//
// The lists of a database window in one place: the attachment list and the
// left bottom pane (bookmarks, categories, related items), bound to the
// window's item tree, plus the "Custom Categories" dialog and "New Custom
// Category". The database window makes one WindowLists, places
// attachmentView() and leftBottomPane() in its layout, and forwards its
// tree hooks and its Save, close and compaction steps to it.
//
// Selection protocol (bindToSelection does it on the tree view's current
// changes): the lists of the item being left are written into it; then the
// lists are given the new item and read its record themselves.

#ifndef QV_UI_WINDOW_WINDOW_LISTS_H_
#define QV_UI_WINDOW_WINDOW_LISTS_H_

#include <QObject>

#include "ui/window/list_context.h"

namespace ui {

class AttachmentListView;
class LeftBottomPane;
class DatabaseWindow;

class WindowLists final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(WindowLists)

 public:
  // form must be open (its editor exists) and outlive this object.
  explicit WindowLists(DatabaseWindow* form);

  AttachmentListView* attachmentView() const { return m_attachments; }
  LeftBottomPane* leftBottomPane() const { return m_pane; }
  const ListContext& context() const { return m_context; }

  // Follows the tree view's current node (the protocol above).
  void bindToSelection();
  // The protocol's two steps, for a window that drives them itself.
  void itemLeaving();
  void itemShown(ListContext::Node* node);

  // Read-only mode switched: the attachment list and every page of the
  // left bottom pane refuse changes from now on, not only from the next
  // selection change.
  void setReadOnly(bool on);
  // A custom category was selected: the pane shows its categories page.
  void showCategoryPane();

  // Save and close: pending bookmarks, the shown category's entries and
  // the item's attachment list and related items.
  void savePendingLists();
  // Compaction changes record offsets: write everything first, read the
  // bookmarks and category entries again after.
  void beforeCompaction() { savePendingLists(); }
  void afterCompaction();

  // The tree hooks of the same names (TreeWindowHooks).
  bool addToShownCategory(const ListContext::Node& item, const ListContext::Node& category);
  void categoryDeleted(const std::string& title);
  void categoryRenamed(const std::string& oldTitle, const std::string& newTitle);

  // "Apply Custom Categories" (item menu) and "New Custom Category".
  void applyCustomCategories();
  void newCustomCategory();

 private:
  DatabaseWindow* m_form;
  ListContext m_context;
  AttachmentListView* m_attachments = nullptr;
  LeftBottomPane* m_pane = nullptr;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_WINDOW_LISTS_H_
