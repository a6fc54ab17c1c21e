// related_page.h
//
// Page 2 of the left bottom pane, "Related items": the related items of the
// item shown (RelatedTV), the pin button (btPin) that keeps the list while
// other items are selected, and "Add" (the item picker in check mode),
// "Delete" (the selected entry, after asking) and "Clear". A click on an
// entry selects its item in the item tree.

#ifndef QV_UI_WINDOW_RELATED_PAGE_H_
#define QV_UI_WINDOW_RELATED_PAGE_H_

#include <QWidget>

#include "core/window/related_items.h"
#include "ui/window/list_context.h"

class QToolButton;
class QTreeWidget;

namespace ui {

class ItemPickerDialog;

class RelatedPage final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(RelatedPage)

 public:
  explicit RelatedPage(ListContext context, QWidget* parent = nullptr);

  core::window::RelatedItems& related() { return m_related; }
  QTreeWidget* tree() const { return m_tree; }
  QToolButton* pin() const { return m_pin; }

  // The page was shown; onPageChange: by switching pages (then it loads
  // only an empty list).
  void pageShown(bool onPageChange);
  // The selection is about to leave the item shown: its list is written.
  void itemLeaving();
  // The item now in the current record is shown; reloads unless pinned.
  void itemShown();

  void addRelatedItem();
  void deleteRelatedItem();
  void clearRelatedItems();
  void followRelatedItem();

 signals:
  // The item picker was opened (tests answer it).
  void pickerOpened(ItemPickerDialog* picker);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();

  ListContext m_context;
  core::window::RelatedItems m_related;
  QTreeWidget* m_tree = nullptr;
  QToolButton* m_pin = nullptr;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_RELATED_PAGE_H_
