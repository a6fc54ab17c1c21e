// left_bottom_pane.cc
//
// The left bottom pane: its three pages in one tab widget.

#include "ui/window/left_bottom_pane.h"

#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/storage/store.h"
#include "ui/window/bookmark_page.h"
#include "ui/window/category_page.h"
#include "ui/window/icon_library.h"
#include "ui/window/related_page.h"

namespace ui {

// Tabs are added in the order of the Page enum, because tab indexes are compared with its values;
// the pane starts hidden.
LeftBottomPane::LeftBottomPane(const ListContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
  setObjectName(QStringLiteral("clsPnl"));
  m_pages = new QTabWidget(this);
  m_pages->setObjectName(QStringLiteral("PG"));
  m_bookmarks = new BookmarkPage(context, m_pages);
  m_categories = new CategoryPage(context, m_pages);
  m_related = new RelatedPage(context, m_pages);
  m_pages->addTab(m_bookmarks, QStringLiteral("Bookmark"));
  m_pages->addTab(m_categories, QStringLiteral("Categories"));
  m_pages->addTab(m_related, QStringLiteral("Related items"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pages);
  // pageChanged ignores changes while the pane is hidden, so switching tabs on a hidden pane loads
  // nothing.
  connect(m_pages, &QTabWidget::currentChanged, this, &LeftBottomPane::pageChanged);
  hide();
}

// Showing the pane fires no currentChanged, so the current page is told it was shown, as if it had
// just been switched to.
void LeftBottomPane::togglePane() {
  setVisible(isHidden());
  if (isVisible()) pageChanged(m_pages->currentIndex());
  emit paneVisibilityChanged(isVisible());
}

void LeftBottomPane::showPage(Page page) {
  const bool wasHidden = isHidden();
  show();
  // setCurrentIndex emits currentChanged only when the index differs, so an already current page
  // is told directly; the related page gets false here but true through pageChanged.
  if (m_pages->currentIndex() == page) {
    // The page was already current: showing it counts as showing it anew.
    if (page == kBookmarkPage) m_bookmarks->pageShown();
    if (page == kRelatedPage) m_related->pageShown(false);
  } else {
    m_pages->setCurrentIndex(page);
  }
  // The signal is sent only when the pane was hidden before, since an already visible pane did not
  // change.
  if (wasHidden) emit paneVisibilityChanged(true);
}

void LeftBottomPane::pageChanged(int index) {
  if (isHidden()) return;
  if (index == kBookmarkPage) m_bookmarks->pageShown();
  if (index == kRelatedPage) m_related->pageShown(true);
}

void LeftBottomPane::itemLeaving() { m_related->itemLeaving(); }

void LeftBottomPane::itemShown(const ListContext::Node* node) {
  // The node counts as a category only when the record read at its offset has that same offset as
  // its own and is a category; a null node reads nothing and the related page gets offset 0.
  const auto r = node ? m_context.editor->store().ReadItemRecord(node->offset) : std::nullopt;
  const bool category = r && r->own_offset() == node->offset && r->is_category();
  m_bookmarks->itemShown(node, category);
  m_categories->itemShown(node);
  m_related->itemShown(node ? node->offset : 0);
  if (node && category) m_categories->categorySelected(node);
}

void LeftBottomPane::setReadOnly(bool on) {
  m_bookmarks->setReadOnly(on);
  m_categories->setReadOnly(on);
  m_related->setReadOnly(on);
}

// Only the bookmark and category pages are written here and read again in reload(); the related
// page is not involved.
void LeftBottomPane::writePending() {
  m_bookmarks->writePending();
  m_categories->writePending();
}

void LeftBottomPane::reload() {
  m_bookmarks->reload();
  m_categories->reload();
}

}  // namespace ui
