// left_bottom_pane.h
//
// The database window's left bottom pane (clsPnl) with its three pages
// (PG): "Bookmark", "Categories" and "Related items". Showing the bookmark
// page loads the bookmarks once; showing the related page loads the list
// of the item shown unless the pin is down. Switching pages writes nothing.

#ifndef QV_UI_WINDOW_LEFT_BOTTOM_PANE_H_
#define QV_UI_WINDOW_LEFT_BOTTOM_PANE_H_

#include <QWidget>

#include "ui/window/list_context.h"

class QTabWidget;

namespace ui {

class BookmarkPage;
class CategoryPage;
class RelatedPage;

class LeftBottomPane final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(LeftBottomPane)

 public:
  enum Page { kBookmarkPage = 0, kCategoryPage = 1, kRelatedPage = 2 };

  explicit LeftBottomPane(const ListContext& context, QWidget* parent = nullptr);

  BookmarkPage* bookmarkPage() const { return m_bookmarks; }
  CategoryPage* categoryPage() const { return m_categories; }
  RelatedPage* relatedPage() const { return m_related; }
  QTabWidget* pages() const { return m_pages; }

  // btLB: shows or hides the pane. btBKM, btCategory, btRelate: shows it
  // on a page.
  void togglePane();
  void showPage(Page page);

  // The selection is about to leave the item shown / node's item is shown
  // (null: none).
  void itemLeaving();
  void itemShown(const ListContext::Node* node);
  // Save and close: the bookmarks and the shown category's entries.
  void writePending();
  // After compaction: bookmarks and category entries are read again.
  void reload();
  // Read-only mode switched: every page follows at once.
  void setReadOnly(bool on);

 signals:
  void paneVisibilityChanged(bool visible);

 private:
  void pageChanged(int index);

  ListContext m_context;
  QTabWidget* m_pages = nullptr;
  BookmarkPage* m_bookmarks = nullptr;
  CategoryPage* m_categories = nullptr;
  RelatedPage* m_related = nullptr;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_LEFT_BOTTOM_PANE_H_
