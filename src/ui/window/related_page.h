// related_page.h
//
// Page 2 of the left bottom pane, "Related items": the related items of the
// item shown (RelatedTV), the pin button (btPin) that keeps the list while
// other items are selected, and "Add" (the item picker in check mode),
// "Delete" (the selected entry, after asking) and "Clear". A click on an
// entry selects its item in the item tree.

#ifndef QV_UI_WINDOW_RELATED_PAGE_H_
#define QV_UI_WINDOW_RELATED_PAGE_H_

#include <cstdint>

#include "core/window/related_items.h"
#include "ui/window/entry_list_page.h"

class QToolButton;

namespace ui {

class RelatedPage final : public EntryListPageOf<core::window::RelatedItems> {
  Q_OBJECT

 public:
  explicit RelatedPage(ListContext context, QWidget* parent = nullptr);

  void setReadOnly(bool on) override;

  QToolButton* pin() const { return m_pin; }

  // The page was shown; onPageChange: by switching pages (then it loads
  // only an empty list).
  void pageShown(bool onPageChange);
  // The selection is about to leave the item shown: its list is written.
  void itemLeaving();
  // The item whose record is at itemOffset (0: none) is shown; reloads
  // unless pinned.
  void itemShown(int32_t itemOffset);

  // "Add": the item picker in check mode; the items checked join the list.
  void addRelatedItem();

 private:
  // Writes pending changes of the list; a failure is shown with its cause.
  void writeList();

  QToolButton* m_pin = nullptr;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_RELATED_PAGE_H_
