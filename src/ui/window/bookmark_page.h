// bookmark_page.h
//
// Page 0 of the left bottom pane, "Bookmark": the database's bookmarks
// (bkTV), the edit field (Edit2) with the title a new bookmark gets, and
// the buttons "Add", "Delete" and "Clear". A click on a bookmark selects
// its item in the item tree.

#ifndef QV_UI_WINDOW_BOOKMARK_PAGE_H_
#define QV_UI_WINDOW_BOOKMARK_PAGE_H_

#include <QWidget>

#include "core/window/bookmarks.h"
#include "ui/window/list_context.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace ui {

class BookmarkPage final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(BookmarkPage)

 public:
  explicit BookmarkPage(ListContext context, QWidget* parent = nullptr);

  core::window::Bookmarks& bookmarks() { return m_bookmarks; }
  QTreeWidget* tree() const { return m_tree; }
  QLineEdit* edit() const { return m_edit; }

  // The page was shown: the bookmarks are loaded the first time.
  void pageShown();
  // The item shown changed: the edit field takes its title (empty for a
  // custom category).
  void itemShown(const ListContext::Node* node, bool isCategory);
  // Save and close: writes pending bookmarks.
  void writePending();
  // The database was compacted: the stored bookmarks hold new offsets.
  void reload();

  void addBookmark();
  void deleteBookmark();
  void clearBookmarks();
  void followBookmark();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();

  ListContext m_context;
  core::window::Bookmarks m_bookmarks;
  QLineEdit* m_edit = nullptr;
  QTreeWidget* m_tree = nullptr;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_BOOKMARK_PAGE_H_
