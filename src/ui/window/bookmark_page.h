// bookmark_page.h
//
// Page 0 of the left bottom pane, "Bookmark": the database's bookmarks
// (bkTV), the edit field (Edit2) with the title a new bookmark gets, and
// the buttons "Add", "Delete" and "Clear". A click on a bookmark selects
// its item in the item tree.

#ifndef QV_UI_WINDOW_BOOKMARK_PAGE_H_
#define QV_UI_WINDOW_BOOKMARK_PAGE_H_

#include "core/window/bookmarks.h"
#include "ui/window/entry_list_page.h"

class QLineEdit;

namespace ui {

class BookmarkPage final : public EntryListPageOf<core::window::Bookmarks> {
  Q_OBJECT

 public:
  explicit BookmarkPage(ListContext context, QWidget* parent = nullptr);

  void setReadOnly(bool on) override;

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

  // "Add": the selected item, under the title in the edit field.
  void addBookmark();

 private:
  QLineEdit* m_edit = nullptr;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_BOOKMARK_PAGE_H_
