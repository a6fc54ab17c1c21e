// category_page.cc
//
// The categories page of the left bottom pane.

#include "ui/window/category_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/window/item_picker_dialog.h"

namespace ui {

using core::database::EditResult;

CategoryPage::CategoryPage(ListContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_pane(*m_context.editor) {
  setObjectName(QStringLiteral("tbCategory"));
  m_box = new QComboBox(this);
  m_box->setObjectName(QStringLiteral("clsBox"));
  m_box->setPlaceholderText(QString::fromLatin1(core::window::kCategoryBoxHint));
  m_box->setToolTip(QString::fromLatin1(core::window::kCategoryBoxHint));
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("clsEdit"));
  m_tree = new QTreeWidget(this);
  m_tree->setObjectName(QStringLiteral("clsTV"));
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(false);
  m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* add = new QPushButton(QStringLiteral("Add"), this);
  add->setObjectName(QStringLiteral("btAddCategory"));
  m_addMenu = new QMenu(add);
  m_addMenu->addAction(QStringLiteral("Add the current item"), this, &CategoryPage::addCurrentItem);
  m_addMenu->addAction(QStringLiteral("Batch add items"), this, &CategoryPage::batchAddItems);
  add->setMenu(m_addMenu);
  auto* del = new QPushButton(QStringLiteral("Delete"), this);
  del->setObjectName(QStringLiteral("btDelClassItem"));
  auto* clear = new QPushButton(QStringLiteral("Clear"), this);
  clear->setObjectName(QStringLiteral("btClearAllClassItem"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {add, del, clear}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(m_box);
  layout->addWidget(m_edit);
  layout->addWidget(m_tree, 1);
  layout->addLayout(buttons);

  connect(m_box, &QComboBox::activated, this, &CategoryPage::clsBoxSelect);
  connect(del, &QPushButton::clicked, this, &CategoryPage::removeCategoryEntry);
  connect(clear, &QPushButton::clicked, this, &CategoryPage::clearCategoryEntries);
  connect(m_tree, &QTreeWidget::itemClicked, this, [this] { followCategoryEntry(); });
  refreshBox();
}

void CategoryPage::refreshBox() {
  m_filling = true;
  m_box->clear();
  for (const std::string& title : m_pane.BoxEntries())
    m_box->addItem(QString::fromStdString(title));
  const QString shown = QString::fromStdString(m_pane.shown());
  m_box->setCurrentIndex(shown.isEmpty() ? -1 : m_box->findText(shown));
  m_filling = false;
}

void CategoryPage::refreshEntries() { fillEntryTree(m_tree, m_pane.entries(), m_context.icons); }

void CategoryPage::clsBoxSelect(int position) {
  if (m_filling) return;
  if (position == 0) {
    newCustomCategory();
    return;
  }
  m_pane.Choose(position);
  refreshBox();
  refreshEntries();
}

void CategoryPage::newCustomCategory() {
  core::database::TreeNode* created = nullptr;
  EditResult result = EditResult::kNothing;
  m_context.changeTree([&] { result = m_pane.NewCustomCategory(&created); });
  refreshBox();
  refreshEntries();
  if (result == EditResult::kDone && created) {
    m_context.select(created);
    if (m_context.startRename) m_context.startRename();
  }
}

void CategoryPage::categorySelected(const ListContext::Node* node) {
  m_pane.CategorySelected(node);
  refreshBox();
  refreshEntries();
}

void CategoryPage::addCurrentItem() {
  if (m_pane.AddCurrentItem(m_context.selected()) == EditResult::kDone) refreshEntries();
}

void CategoryPage::batchAddItems() {
  ItemPickerDialog picker(m_context.editor->tree(), m_context.icons, m_context.image,
                     m_context.selected(), true, this);
  emit pickerOpened(&picker);
  std::vector<const core::database::TreeNode*> items;
  if (picker.exec() == QDialog::Accepted) {
    for (int index : picker.checkedIndexes()) {
      if (const auto* node = m_context.editor->tree().NodeAt(index)) items.push_back(node);
    }
  }
  m_pane.AddItems(items);
  refreshEntries();
}

void CategoryPage::removeCategoryEntry() {
  if (m_pane.Delete(currentEntry(m_tree)) == EditResult::kDone) refreshEntries();
}

void CategoryPage::clearCategoryEntries() {
  if (m_pane.Clear() == EditResult::kDone) refreshEntries();
}

void CategoryPage::followCategoryEntry() {
  core::database::TreeNode* found = nullptr;
  const auto result = m_pane.Click(currentEntry(m_tree), m_context.editor->tree(), &found);
  followEntry(m_context, result, found, [this] { refreshEntries(); });
}

void CategoryPage::writePending() { m_pane.Write(); }

void CategoryPage::reload() {
  m_pane.Reload();
  refreshEntries();
}

}  // namespace ui
