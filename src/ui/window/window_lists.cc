// window_lists.cc
//
// The lists of a database window bound to its item tree.

#include "ui/window/window_lists.h"

#include <QItemSelectionModel>

#include "core/storage/store.h"
#include "core/window/custom_categories.h"
#include "ui/window/attachment_list.h"
#include "ui/window/categories_dialog.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/category_page.h"
#include "ui/window/item_roles.h"
#include "ui/window/item_tree_model.h"
#include "ui/window/item_tree_view.h"
#include "ui/window/left_bottom_pane.h"
#include "ui/window/database_window.h"
#include "ui/window/tree_commands.h"

namespace ui {

using core::storage::Store;

// The context gives the attachment list and the left bottom pane callbacks into the window for the
// selection, tree icons, tree changes and renaming; form->editor() is read here, so the window's
// editor must already exist.
WindowLists::WindowLists(DatabaseWindow* form) : QObject(form), m_form(form) {
  m_context.editor = form->editor();
  m_context.icons = form->iconLibrary();
  m_context.selected = [form] { return form->selectedNode(); };
  m_context.select = [form](ListContext::Node* node) { form->selectNode(node); };
  m_context.image = [form](const ListContext::Node* node) {
    return form->model()->indexFor(node).data(ImageIndexRole).toInt();
  };
  m_context.changeTree = [form](const std::function<void()>& change) { form->changeTree(change); };
  m_context.startRename = [form] { form->commands()->startRename(); };

  // Both widgets are parented to the window, so Qt deletes them with it; this object only keeps
  // the pointers.
  m_attachments = new AttachmentListView(form->session().store(), form->prompter(), form);
  m_pane = new LeftBottomPane(m_context, form);
}

// On every current change, the lists of the item being left are written before the new node is
// handed over, so writing always comes before loading.
void WindowLists::bindToSelection() {
  connect(m_form->treeView()->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            itemLeaving();
            itemShown(m_form->model()->nodeFor(current));
          });
}

void WindowLists::itemLeaving() {
  // The read-only flag is copied from the context just before writing, so a mode switched since
  // the last selection also governs this write.
  m_attachments->setReadOnly(m_context.readOnly());
  m_attachments->itemLeaving();
  m_pane->itemLeaving();
}

void WindowLists::itemShown(ListContext::Node* node) {
  m_attachments->itemShown(node);
  m_pane->itemShown(node);
}

void WindowLists::setReadOnly(bool on) {
  m_attachments->setReadOnly(on);
  m_pane->setReadOnly(on);
}

void WindowLists::showCategoryPane() { m_pane->showPage(LeftBottomPane::kCategoryPage); }

// Writes the lists of the item shown as if it were left, then the pane's pending entries; the item
// itself stays shown.
void WindowLists::savePendingLists() {
  itemLeaving();
  m_pane->writePending();
}

void WindowLists::afterCompaction() {
  // Only the attachment list is read again for the selected node; without a selection it is
  // skipped, while the pane always reloads.
  if (ListContext::Node* node = m_form->selectedNode()) m_attachments->itemShown(node);
  m_pane->reload();
}

bool WindowLists::addToShownCategory(const ListContext::Node& item,
                                     const ListContext::Node& category) {
  // The entries are refreshed only when the list accepted the item; false passes the refusal back
  // to the tree hook.
  if (!m_pane->categoryPage()->list().AddToShownCategory(&item, &category)) return false;
  m_pane->categoryPage()->refreshEntries();
  return true;
}

void WindowLists::categoryDeleted(const std::string& title) {
  // A deletion refreshes both the category box and the entries; a rename refreshes only the box.
  m_pane->categoryPage()->list().CategoryDeleted(title);
  m_pane->categoryPage()->refreshBox();
  m_pane->categoryPage()->refreshEntries();
}

void WindowLists::categoryRenamed(const std::string& oldTitle, const std::string& newTitle) {
  m_pane->categoryPage()->list().CategoryRenamed(oldTitle, newTitle);
  m_pane->categoryPage()->refreshBox();
}

void WindowLists::applyCustomCategories() {
  // Read-only mode returns silently, while a selection without a positive item id or inside the
  // categories branch beeps.
  if (m_context.readOnly()) return;
  // The categories root, the bin and the categories are no entries.
  const ListContext::Node* node = m_form->selectedNode();
  if (!node || node->item_id <= 0 || core::database::IsInCategoriesBranch(node)) return beep();
  core::window::CategoryAssignment dialog(*m_context.editor, &m_pane->categoryPage()->list());
  CategoriesDialog form(dialog, m_form->selectedNode(), m_context.icons, m_context.changeTree, m_form);
  form.exec();
  // The box and the entries refresh once the modal dialog closes, whatever the user chose in it.
  m_pane->categoryPage()->refreshBox();
  m_pane->categoryPage()->refreshEntries();
}

void WindowLists::newCustomCategory() { m_pane->categoryPage()->newCustomCategory(); }

}  // namespace ui
