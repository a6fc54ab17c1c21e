// entry_list_page.cc

#include "ui/window/entry_list_page.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/window/icon_library.h"
#include "ui/window/item_picker_dialog.h"

namespace ui {

using core::database::EditResult;
using core::window::ClickResult;

namespace {

// Gives the current item's index among top-level items, or -1 with none. deleteAt and clickAt
// receive that value as is.
int currentRow(const QTreeWidget* tree) {
  QTreeWidgetItem* item = tree->currentItem();
  return item ? tree->indexOfTopLevelItem(item) : -1;
}

}  // namespace

EntryListPage::EntryListPage(ListContext context, const char* pageName, const char* treeName,
                             const char* deleteName, const char* clearName, DeleteKey deleteKey,
                             QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_deleteKey(deleteKey) {
  setObjectName(QString::fromLatin1(pageName));
  m_tree = new QTreeWidget(this);
  m_tree->setObjectName(QString::fromLatin1(treeName));
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(false);
  m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With kNever no filter is installed, so the Delete key never reaches eventFilter.
  if (m_deleteKey != DeleteKey::kNever) m_tree->installEventFilter(this);
  m_buttons = new QHBoxLayout;
  auto* del = new QPushButton(QStringLiteral("Delete"), this);
  del->setObjectName(QString::fromLatin1(deleteName));
  auto* clear = new QPushButton(QStringLiteral("Clear"), this);
  clear->setObjectName(QString::fromLatin1(clearName));
  m_buttons->addWidget(del);
  m_buttons->addWidget(clear);
  m_editButtons = {del, clear};
  // Counts the fixed Delete and Clear buttons. addButton inserts at count minus this, so added
  // buttons go before them in call order. For example, with one button already added, the count is
  // 3 and the next one goes to position 1.
  m_fixedButtons = m_buttons->count();
  m_layout = new QVBoxLayout(this);
  m_layout->setContentsMargins(2, 2, 2, 2);
  m_layout->addWidget(m_tree, 1);
  m_layout->addLayout(m_buttons);

  connect(del, &QPushButton::clicked, this, &EntryListPage::deleteEntry);
  connect(clear, &QPushButton::clicked, this, &EntryListPage::clearEntries);
  connect(m_tree, &QTreeWidget::itemClicked, this, [this] { followEntry(); });
}

void EntryListPage::addAbove(QWidget* widget) {
  // Inserting right above the list stacks widgets in call order, the first at the top.
  m_layout->insertWidget(m_layout->indexOf(m_tree), widget);
  updateTabOrder();
}

QPushButton* EntryListPage::addButton(const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(QString::fromLatin1(name));
  insertButton(button, m_buttons->count() - m_fixedButtons);
  m_editButtons << button;
  return button;
}

void EntryListPage::setReadOnly(bool on) {
  for (QPushButton* button : m_editButtons) button->setEnabled(!on);
}

void EntryListPage::insertButton(QWidget* button, int position) {
  m_buttons->insertWidget(position, button);
  updateTabOrder();
}

void EntryListPage::updateTabOrder() {
  // Top to bottom, then the buttons left to right, whatever order the
  // widgets were made in.
  QWidget* previous = nullptr;
  auto chain = [&previous](QLayout* layout) {
    for (int i = 0; i < layout->count(); ++i) {
      QWidget* widget = layout->itemAt(i)->widget();
      if (!widget) continue;
      // Chaining only real widgets skips spacers and nested layouts, and links each widget to the
      // one before it.
      if (previous) QWidget::setTabOrder(previous, widget);
      previous = widget;
    }
  };
  chain(m_layout);
  chain(m_buttons);
}

void EntryListPage::refreshEntries() {
  // The row is kept by index, not by entry. If the new list is shorter than that, no row is
  // selected.
  const int keep = currentRow(m_tree);
  m_tree->clear();
  for (const auto& entry : entries()) {
    auto* item = new QTreeWidgetItem(m_tree);
    item->setText(0, QString::fromStdString(entry.title));
    if (m_context.icons) item->setIcon(0, m_context.icons->itemIcon(entry.image));
  }
  if (keep >= 0 && keep < m_tree->topLevelItemCount()) {
    m_tree->setCurrentItem(m_tree->topLevelItem(keep));
  }
}

void EntryListPage::deleteEntry() {
  // The list is redrawn only when the core reports kDone. A refused or empty delete leaves it as
  // shown.
  if (deleteAt(currentRow(m_tree)) == EditResult::kDone) refreshEntries();
}

void EntryListPage::clearEntries() {
  if (clearAll() == EditResult::kDone) refreshEntries();
}

void EntryListPage::followEntry() {
  ListContext::Node* found = nullptr;
  switch (clickAt(currentRow(m_tree), &found)) {
    case ClickResult::kFound:
      m_context.select(found);
      break;
    // The core dropped the entry whose item is gone, so the list is redrawn.
    case ClickResult::kRemoved:
      refreshEntries();
      break;
    case ClickResult::kNone:
      break;
  }
}

std::optional<std::vector<const ListContext::Node*>> EntryListPage::pickItems() {
  ItemPickerDialog picker(m_context.editor->tree(), m_context.icons, m_context.image,
                          m_context.selected(), true, this);
  // The signal is emitted before exec blocks, so connected code can reach the picker while it is
  // open.
  emit pickerOpened(&picker);
  if (picker.exec() != QDialog::Accepted) return std::nullopt;
  std::vector<const ListContext::Node*> items;
  for (int index : picker.checkedIndexes()) {
    // Indexes that no longer resolve to a node are skipped.
    if (const auto* node = m_context.editor->tree().NodeAt(index)) items.push_back(node);
  }
  return items;
}

bool EntryListPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_tree && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
      (m_deleteKey == DeleteKey::kAlways || !m_context.readOnly())) {
    deleteEntry();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ui
