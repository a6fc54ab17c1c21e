// categories_dialog.cc
//
// The "Custom Categories" dialog.

#include "ui/window/categories_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/base/messages.h"
#include "core/database/icon_names.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/icon_library.h"

namespace ui {

using core::database::EditResult;

CategoriesDialog::CategoriesDialog(core::window::CategoryAssignment& dialog, const Node* item, const IconLibrary* icons,
                 ChangeTreeFn changeTree, QWidget* parent)
    : QDialog(parent),
      m_dialog(dialog),
      m_item(item),
      m_icons(icons),
      m_changeTree(std::move(changeTree)) {
  setObjectName(QStringLiteral("CategoriesDialog"));
  setWindowTitle(QStringLiteral("Custom Categories"));
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("lbCategories"));
  m_name = new QLineEdit(this);
  m_name->setObjectName(QStringLiteral("edNewCategory"));
  m_name->setPlaceholderText(QStringLiteral("New Category"));
  // Auto-default is off on every button, so no button becomes the dialog's default just by taking
  // focus.
  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
  };
  m_btCreate = button("btCreate", QStringLiteral("Create"));
  m_btDelete = button("btDelete", QStringLiteral("Delete"));
  m_btClear = button("btClear", QStringLiteral("Clear"));
  m_btOK = button("btOK", QStringLiteral("OK"));
  QPushButton* cancel = button("btCancel", QStringLiteral("Cancel"));

  auto* layout = new QGridLayout(this);
  // The list spans rows 0 to 4 of column 0. The buttons fill rows 0 to 3 of column 1, and the
  // label on row 5 spans both columns.
  layout->addWidget(m_list, 0, 0, 5, 1);
  layout->addWidget(m_btOK, 0, 1);
  layout->addWidget(cancel, 1, 1);
  layout->addWidget(m_btDelete, 2, 1);
  layout->addWidget(m_btClear, 3, 1);
  layout->addWidget(new QLabel(QStringLiteral("New Category"), this), 5, 0, 1, 2);
  layout->addWidget(m_name, 6, 0);
  layout->addWidget(m_btCreate, 6, 1);

  connect(m_btCreate, &QPushButton::clicked, this, &CategoriesDialog::createCategory);
  connect(m_btDelete, &QPushButton::clicked, this, &CategoriesDialog::deleteCategory);
  connect(m_btClear, &QPushButton::clicked, this, &CategoriesDialog::clearCategories);
  connect(m_btOK, &QPushButton::clicked, this, &CategoriesDialog::applyChoices);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_name, &QLineEdit::textChanged, this, &CategoriesDialog::updateButtons);
  connect(m_list, &QListWidget::currentRowChanged, this, &CategoriesDialog::updateButtons);
  // fillList selects the first category, if there is one, and sets the buttons' initial enabled
  // state.
  fillList();
}

void CategoriesDialog::fillList(const QString& select) {
  m_list->clear();
  // Without an icon library, every entry gets an empty icon.
  const QIcon icon = m_icons ? m_icons->itemIcon(core::database::kImageCategoryInDialog) : QIcon();
  for (const std::string& title : m_dialog.Titles()) {
    m_list->addItem(new QListWidgetItem(icon, QString::fromStdString(title)));
  }
  // The first row is chosen by default, or -1 when the list is empty. A title given in select wins
  // when an exact match exists. For example, fillList("Work") after creating "Work" selects that
  // row, while an unknown title leaves row 0 selected.
  int row = m_list->count() > 0 ? 0 : -1;
  if (!select.isEmpty()) {
    const auto found = m_list->findItems(select, Qt::MatchExactly);
    if (!found.isEmpty()) row = m_list->row(found.front());
  }
  m_list->setCurrentRow(row);
  // updateButtons is called directly because setCurrentRow emits currentRowChanged only when the
  // row actually differs.
  updateButtons();
}

void CategoriesDialog::updateButtons() {
  // OK and Delete need a selected row, Clear needs at least one row, and Create needs a name that
  // is not blank after trimming.
  const bool selected = m_list->currentRow() >= 0;
  m_btClear->setEnabled(m_list->count() > 0);
  m_btOK->setEnabled(selected);
  m_btDelete->setEnabled(selected);
  m_btCreate->setEnabled(!m_name->text().trimmed().isEmpty());
}

void CategoriesDialog::createCategory() {
  const QString name = m_name->text().trimmed();
  if (name.isEmpty()) return;
  EditResult result = EditResult::kNothing;
  // Create runs inside the window's tree change so the tree view follows it. The result is
  // captured by reference and stays kNothing unless the lambda runs.
  m_changeTree([&] { result = m_dialog.Create(name.toStdString()); });
  // Only a completed creation empties the name field and selects the new title. On any other
  // result the typed name stays in the field for another try.
  if (result == EditResult::kDone) {
    m_name->clear();
    fillList(name);
  }
}

void CategoriesDialog::deleteCategory() {
  QListWidgetItem* item = m_list->currentItem();
  if (!item) return;
  // The title is copied now because fillList's clear deletes the QListWidgetItem that item points
  // to.
  const std::string title = item->text().toStdString();
  // Asked before the tree changes: no question opens while the tree view
  // is being changed.
  if (!askYesNo(QString::fromStdString(core::window::CategoryAssignment::DeleteQuestion(title)))) {
    return;
  }
  // kConfirmed is passed because the user has already answered the question above.
  m_changeTree([&] { m_dialog.Delete(title, core::database::Confirmation::kConfirmed); });
  // No title is given, so the first remaining category is selected.
  fillList();
}

void CategoriesDialog::clearCategories() {
  // The question comes before the tree change, for the same reason as in deleteCategory.
  if (!askYesNo(QString::fromLatin1(core::kDeleteAllQuestion))) return;
  m_changeTree([&] { m_dialog.Clear(core::database::Confirmation::kConfirmed); });
  fillList();
}

void CategoriesDialog::applyChoices() {
  QListWidgetItem* item = m_list->currentItem();
  if (!item) return;
  // m_item may be null; Ok receives it together with the chosen title, and the dialog then closes
  // as accepted.
  m_dialog.Ok(m_item, item->text().toStdString());
  accept();
}

}  // namespace ui
