// search_results_window.h
//
// "Search Results": the hits of one search as a flat list of titles with
// their items' icons, in a small window that stays on top at the left edge
// of the screen. Each search opens its own; several can be open. A click
// on a hit asks the database window to select its item, found by item ID,
// so the hit still leads to its item after the tree has changed.

#ifndef QV_UI_WINDOW_SEARCH_RESULTS_WINDOW_H_
#define QV_UI_WINDOW_SEARCH_RESULTS_WINDOW_H_

#include <functional>

#include <QDialog>
#include <QIcon>

#include "core/search/database_search.h"

class QListWidget;
class QListWidgetItem;

namespace ui {

class SearchResultsWindow final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(SearchResultsWindow)

 public:
  // iconFor gives each hit its picture; height is the window's height.
  SearchResultsWindow(const QString& text, const core::search::SearchResult& result,
                      const std::function<QIcon(const core::search::SearchHit&)>& iconFor,
                      int height, QWidget* parent = nullptr);

  QListWidget* list() const { return m_list; }

 signals:
  // A hit was clicked: select the item with this item ID.
  void itemChosen(int itemId);

 private:
  void hitClicked(QListWidgetItem* item);

  QListWidget* m_list;
  QListWidgetItem* m_lastClicked = nullptr;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_SEARCH_RESULTS_WINDOW_H_
