// search_results_window.cc
//
// The list of one search's hits.

#include "ui/window/search_results_window.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

namespace {

// The window is placed kTop pixels below the top of the available screen area, at its left edge,
// kWidth pixels wide.
constexpr int kWidth = 233;
constexpr int kTop = 80;
// Role under which each row keeps its hit's item id.
constexpr int kItemIdRole = Qt::UserRole + 1;

}  // namespace

// A tool window that stays on top and deletes itself when closed, with one row per hit in result
// order. Its height is clamped between 120 and the area height minus kTop: with 768 available,
// 1000 becomes 688 and 50 becomes 120.
SearchResultsWindow::SearchResultsWindow(
    const QString& text, const core::search::SearchResult& result,
    const std::function<QIcon(const core::search::SearchHit&)>& iconFor, int height,
    QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_list(new QListWidget(this)) {
  setObjectName(QStringLiteral("SearchResultsWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(result.cancelled ? tr("Search Results (stopped)") : tr("Search Results"));
  setToolTip(text);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_list);
  for (const core::search::SearchHit& hit : result.hits) {
    auto* item = new QListWidgetItem(iconFor ? iconFor(hit) : QIcon(),
                                     QString::fromStdString(hit.title), m_list);
    item->setData(kItemIdRole, hit.item_id);
  }
  connect(m_list, &QListWidget::itemClicked, this, &SearchResultsWindow::hitClicked);
  connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // Clearing the last clicked item lets Enter choose the same hit again.
    m_lastClicked = nullptr;  // Enter always selects
    hitClicked(item);
  });
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  setGeometry(area.left(), area.top() + kTop, kWidth,
              std::max(120, std::min(height, area.height() - kTop)));
}

void SearchResultsWindow::hitClicked(QListWidgetItem* item) {
  // A repeated click on the same row emits nothing; a null item is ignored.
  if (!item || item == m_lastClicked) return;
  m_lastClicked = item;
  emit itemChosen(item->data(kItemIdRole).toInt());
}

}  // namespace ui
