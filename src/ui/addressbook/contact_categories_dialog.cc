// contact_categories_dialog.cc
//
// The address book's categories dialog; see contact_categories_dialog.h.

#include "ui/addressbook/contact_categories_dialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

// Every row, including those added later with New, can be edited in place. m_changed starts false
// and is set by a committed in-place edit, New or Delete, so opening the dialog and pressing Done
// without touching anything leaves changed() false.
ContactCategoriesDialog::ContactCategoriesDialog(const std::vector<std::string>& names,
                                                 QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("ContactCategoriesDialog"));
  setWindowTitle(tr("Categories"));
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("TV"));
  for (const std::string& name : names) {
    auto* item = new QListWidgetItem(QString::fromStdString(name), m_list);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  // Connected only after the initial rows exist, so building the list is not itself counted as a
  // change.
  connect(m_list, &QListWidget::itemChanged, this, [this] { m_changed = true; });
  auto* add = new QPushButton(tr("&New"), this);
  auto* rename = new QPushButton(tr("&Rename"), this);
  auto* remove = new QPushButton(tr("&Delete"), this);
  auto* done = new QPushButton(tr("&Done"), this);
  done->setObjectName(QStringLiteral("btDone"));
  auto* cancel = new QPushButton(tr("&Cancel"), this);
  connect(add, &QPushButton::clicked, this, [this] {
    // The row is added and counted as a change before the user types, so New followed by Done
    // keeps "New Category" even if it is never renamed.
    auto* item = new QListWidgetItem(tr("New Category"), m_list);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_list->setCurrentItem(item);
    m_list->editItem(item);
    m_changed = true;
  });
  connect(rename, &QPushButton::clicked, this, [this] {
    // Rename only opens the editor; the change is counted when the edit commits and itemChanged
    // fires. With no current row it does nothing.
    if (QListWidgetItem* item = m_list->currentItem()) m_list->editItem(item);
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    if (QListWidgetItem* item = m_list->currentItem()) {
      delete item;
      m_changed = true;
    }
  });
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* side = new QVBoxLayout;
  for (QPushButton* b : {add, rename, remove, done, cancel}) side->addWidget(b);
  side->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_list, 1);
  layout->addLayout(side);
}

std::vector<std::string> ContactCategoriesDialog::names() const {
  std::vector<std::string> out;
  for (int i = 0; i < m_list->count(); ++i) {
    // A name is one line of the stored list.
    QString name = m_list->item(i)->text().simplified();
    if (!name.isEmpty()) out.push_back(name.toStdString());
  }
  return out;
}

}  // namespace ui
