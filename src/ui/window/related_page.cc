// related_page.cc
//
// The related-items page of the left bottom pane.

#include "ui/window/related_page.h"

#include <QPushButton>
#include <QToolButton>

namespace ui {

RelatedPage::RelatedPage(ListContext context, QWidget* parent)
    : EntryListPageOf(std::move(context), "tbRelated", "RelatedTV", "btDelRelated",
                    "btClearAllRelated", DeleteKey::kAlways, parent) {
  QPushButton* add = addButton("btAddRelated", QStringLiteral("Add"));
  m_pin = new QToolButton(this);
  m_pin->setObjectName(QStringLiteral("btPin"));
  m_pin->setText(QStringLiteral("Pin"));
  m_pin->setToolTip(QStringLiteral("Keep this list while other items are selected"));
  m_pin->setCheckable(true);
  insertButton(m_pin, 0);

  connect(add, &QPushButton::clicked, this, &RelatedPage::addRelatedItem);
  connect(m_pin, &QToolButton::toggled, this, [this](bool down) {
    m_list.set_pinned(down);
    if (!down) {
      // Released: the list of the item shown comes back. Edits made under
      // the pin were written when their item was left.
      writeList();
      m_list.Reload();
      refreshEntries();
    }
  });
}

void RelatedPage::setReadOnly(bool on) {
  EntryListPage::setReadOnly(on);
  m_list.set_read_only(on);
}

void RelatedPage::writeList() {
  if (core::Status s = m_list.Write(); !s.ok()) m_context.editor->Fail(s);
}

void RelatedPage::pageShown(bool onPageChange) {
  if (m_list.pinned()) return;
  if (onPageChange && !m_list.entries().empty()) return;
  writeList();
  m_list.Reload();
  refreshEntries();
}

void RelatedPage::itemLeaving() {
  m_list.set_read_only(m_context.readOnly());
  writeList();
}

void RelatedPage::itemShown(int32_t itemOffset) {
  // Loaded whether or not the page is visible, so the list never shows
  // another item's entries when the page is shown later; a pinned list is
  // kept, and written into the item shown.
  m_list.SelectionChanged(itemOffset);
  if (m_list.pinned()) return;
  refreshEntries();
}

void RelatedPage::addRelatedItem() {
  if (m_list.read_only()) return;
  if (const auto items = pickItems()) m_list.AddItems(*items);
  m_list.set_changed();
  refreshEntries();
}

}  // namespace ui
