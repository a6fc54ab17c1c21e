// bookmark_page.cc
//
// The bookmark page of the left bottom pane.

#include "ui/window/bookmark_page.h"

#include <QLineEdit>
#include <QPushButton>

namespace ui {

// The base builds the page from these widget names, with the delete key working unless read-only;
// a name field goes above the list and an Add button joins the buttons.
BookmarkPage::BookmarkPage(ListContext context, QWidget* parent)
    : EntryListPageOf(std::move(context), "tbBKM", "bkTV", "btDelBMK", "btClearAllBMK",
                    DeleteKey::kUnlessReadOnly, parent) {
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("Edit2"));
  addAbove(m_edit);
  QPushButton* add = addButton("btAddBK", QStringLiteral("Add"));
  connect(add, &QPushButton::clicked, this, &BookmarkPage::addBookmark);
}

// Both the base page and the core list follow read-only mode.
void BookmarkPage::setReadOnly(bool on) {
  EntryListPage::setReadOnly(on);
  m_list.set_read_only(on);
}

// Loads only while no entries are held, so showing the page again does not reread a loaded list.
void BookmarkPage::pageShown() {
  if (!m_list.entries().empty()) return;
  m_list.Load();
  refreshEntries();
}

void BookmarkPage::itemShown(const ListContext::Node* node, bool isCategory) {
  // The item's title is proposed as the bookmark name; a category or no selection clears the
  // field.
  m_edit->setText(node && !isCategory ? QString::fromStdString(node->title) : QString());
}

void BookmarkPage::writePending() {
  // Read-only mode is taken fresh from the context before writing; a failure goes to the editor.
  m_list.set_read_only(m_context.readOnly());
  if (core::Status s = m_list.Write(); !s.ok()) m_context.editor->Fail(s);
}

void BookmarkPage::reload() {
  // Forget then Load rereads the list even when entries are held, unlike pageShown.
  m_list.Forget();
  m_list.Load();
  refreshEntries();
}

void BookmarkPage::addBookmark() {
  // The entries refresh only after a completed add.
  if (m_list.Add(m_context.selected(), m_edit->text().toStdString()) ==
      core::database::EditResult::kDone) {
    refreshEntries();
  }
}

}  // namespace ui
