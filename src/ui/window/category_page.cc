// category_page.cc
//
// The categories page of the left bottom pane.

#include "ui/window/category_page.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace ui {

using core::database::EditResult;

CategoryPage::CategoryPage(ListContext context, QWidget* parent)
    : EntryListPageOf(std::move(context), "tbCategory", "clsTV", "btDelClassItem",
                    "btClearAllClassItem", DeleteKey::kNever, parent) {
  m_box = new QComboBox(this);
  m_box->setObjectName(QStringLiteral("clsBox"));
  m_box->setPlaceholderText(QString::fromLatin1(core::window::kCategoryBoxHint));
  m_box->setToolTip(QString::fromLatin1(core::window::kCategoryBoxHint));
  addAbove(m_box);
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("clsEdit"));
  addAbove(m_edit);
  QPushButton* add = addButton("btAddCategory", QStringLiteral("Add"));
  // Because the menu is attached to the button, clicking "Add" opens the menu; the button has no
  // action of its own.
  m_addMenu = new QMenu(add);
  m_addMenu->addAction(QStringLiteral("Add the current item"), this, &CategoryPage::addCurrentItem);
  m_addMenu->addAction(QStringLiteral("Batch add items"), this, &CategoryPage::batchAddItems);
  add->setMenu(m_addMenu);

  connect(m_box, &QComboBox::activated, this, &CategoryPage::chooseCategory);
  refreshBox();
}

void CategoryPage::refreshBox() {
  // While m_filling is set, chooseCategory ignores any activation raised during the rebuild.
  m_filling = true;
  m_box->clear();
  for (const std::string& title : m_list.BoxEntries())
    m_box->addItem(QString::fromStdString(title));
  const QString shown = QString::fromStdString(m_list.shown());
  // When no category is shown, index -1 leaves the placeholder hint visible. A shown title that is
  // missing from the box also gives -1 through findText.
  m_box->setCurrentIndex(shown.isEmpty() ? -1 : m_box->findText(shown));
  m_filling = false;
}

void CategoryPage::chooseCategory(int position) {
  if (m_filling) return;
  // Position 0 is the "Create a category" entry. Every other position is passed to Choose as the
  // box index.
  if (position == 0) {
    newCustomCategory();
    return;
  }
  m_list.Choose(position);
  refreshBox();
  refreshEntries();
}

void CategoryPage::newCustomCategory() {
  core::database::TreeNode* created = nullptr;
  EditResult result = EditResult::kNothing;
  // The creation runs inside a tree change so the tree view follows, and the core sets created to
  // the new node.
  m_context.changeTree([&] { result = m_list.NewCustomCategory(&created); });
  refreshBox();
  refreshEntries();
  // Only on success is the new category selected in the item tree, and renaming starts if a rename
  // callback was given.
  if (result == EditResult::kDone && created) {
    m_context.select(created);
    if (m_context.startRename) m_context.startRename();
  }
}

void CategoryPage::categorySelected(const ListContext::Node* node) {
  m_list.CategorySelected(node);
  refreshBox();
  refreshEntries();
}

void CategoryPage::itemShown(const ListContext::Node* node) {
  m_edit->setText(node ? QString::fromStdString(node->title) : QString());
}

void CategoryPage::addCurrentItem() {
  // The entries are refreshed only when the core actually added the selected item.
  if (m_list.AddCurrentItem(m_context.selected()) == EditResult::kDone) refreshEntries();
}

void CategoryPage::batchAddItems() {
  if (m_context.readOnly()) return;
  // A cancelled picker adds nothing but still marks the list changed.
  m_list.AddItems(pickItems().value_or(std::vector<const ListContext::Node*>()));
  refreshEntries();
}

// A failed write goes to the editor's Fail, with its status.
void CategoryPage::writePending() {
  if (core::Status s = m_list.Write(); !s.ok()) m_context.editor->Fail(s);
}

void CategoryPage::reload() {
  // The core reads the stored entries again, and the list is then redrawn from them.
  m_list.Reload();
  refreshEntries();
}

}  // namespace ui
