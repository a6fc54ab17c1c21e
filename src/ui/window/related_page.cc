// related_page.cc
//
// The related-items page of the left bottom pane.

#include "ui/window/related_page.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/window/item_picker_dialog.h"

namespace ui {

using core::database::EditResult;

RelatedPage::RelatedPage(ListContext context, QWidget* parent)
    : QWidget(parent),
      m_context(std::move(context)),
      m_related(m_context.editor->store(), m_context.editor->prompter()) {
  setObjectName(QStringLiteral("tbRelated"));
  m_tree = new QTreeWidget(this);
  m_tree->setObjectName(QStringLiteral("RelatedTV"));
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(false);
  m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_tree->installEventFilter(this);
  m_pin = new QToolButton(this);
  m_pin->setObjectName(QStringLiteral("btPin"));
  m_pin->setText(QStringLiteral("Pin"));
  m_pin->setToolTip(QStringLiteral("Keep this list while other items are selected"));
  m_pin->setCheckable(true);
  auto* add = new QPushButton(QStringLiteral("Add"), this);
  add->setObjectName(QStringLiteral("btAddRelated"));
  auto* del = new QPushButton(QStringLiteral("Delete"), this);
  del->setObjectName(QStringLiteral("btDelRelated"));
  auto* clear = new QPushButton(QStringLiteral("Clear"), this);
  clear->setObjectName(QStringLiteral("btClearAllRelated"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_pin);
  for (QPushButton* b : {add, del, clear}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(m_tree, 1);
  layout->addLayout(buttons);

  connect(add, &QPushButton::clicked, this, &RelatedPage::addRelatedItem);
  connect(del, &QPushButton::clicked, this, &RelatedPage::deleteRelatedItem);
  connect(clear, &QPushButton::clicked, this, &RelatedPage::clearRelatedItems);
  connect(m_tree, &QTreeWidget::itemClicked, this, [this] { followRelatedItem(); });
  connect(m_pin, &QToolButton::toggled, this, [this](bool down) {
    m_related.set_pinned(down);
    if (!down) {
      // Released: the list of the item shown comes back. Edits made under
      // the pin were written when their item was left.
      m_related.Write();
      m_related.Load();
      refresh();
    }
  });
}

void RelatedPage::refresh() { fillEntryTree(m_tree, m_related.entries(), m_context.icons); }

void RelatedPage::pageShown(bool onPageChange) {
  if (m_related.pinned()) return;
  if (onPageChange && !m_related.entries().empty()) return;
  m_related.Write();
  m_related.Load();
  refresh();
}

void RelatedPage::itemLeaving() {
  m_related.set_read_only(m_context.readOnly());
  m_related.Write();
}

void RelatedPage::itemShown() {
  // Loaded whether or not the page is visible, so the list never shows
  // another item's entries when the page is shown later.
  if (m_related.pinned()) return;
  m_related.Load();
  refresh();
}

void RelatedPage::addRelatedItem() {
  ItemPickerDialog picker(m_context.editor->tree(), m_context.icons, m_context.image,
                     m_context.selected(), true, this);
  emit pickerOpened(&picker);
  if (picker.exec() == QDialog::Accepted) {
    std::vector<const core::database::TreeNode*> items;
    for (int index : picker.checkedIndexes()) {
      if (const auto* node = m_context.editor->tree().NodeAt(index)) items.push_back(node);
    }
    m_related.AddItems(items);
  }
  m_related.set_changed();
  refresh();
}

void RelatedPage::deleteRelatedItem() {
  if (m_related.Delete(currentEntry(m_tree)) == EditResult::kDone) refresh();
}

void RelatedPage::clearRelatedItems() {
  if (m_related.Clear() == EditResult::kDone) refresh();
}

void RelatedPage::followRelatedItem() {
  core::database::TreeNode* found = nullptr;
  const auto result = m_related.Click(currentEntry(m_tree), m_context.editor->tree(), &found);
  followEntry(m_context, result, found, [this] { refresh(); });
}

bool RelatedPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_tree && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    deleteRelatedItem();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ui
