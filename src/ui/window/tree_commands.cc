// tree_commands.cc

#include "ui/window/tree_commands.h"

#include <QApplication>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QTextLayout>

#include "core/base/messages.h"
#include "core/storage/store.h"
#include "core/util/office.h"
#include "core/util/settings.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_window.h"
#include "ui/window/item_tree_model.h"
#include "ui/window/item_tree_view.h"
#include "ui/window/viewer_host.h"

namespace ui {

using core::database::Confirmation;
using core::database::EditResult;
using core::database::NewItemKind;
using core::database::NewItemPlace;
using core::database::TreeEditor;

// ---- Creating and renaming ---------------------------------------------

void TreeCommands::newItem(NewItemKind kind, NewItemPlace place) {
  TreeEditor* editor = m_window->editor();
  if (!editor) return;
  // In read-only mode a create command only beeps; without an editor (no database open) it does
  // nothing at all.
  if (m_window->readOnly()) return beep();
  Node* created = nullptr;
  EditResult result = EditResult::kNothing;
  const bool docx = kind == NewItemKind::kWord && core::util::OfficeVersion() >= 12;
  Node* selected = m_window->selectedNode();
  // The editor creates the item inside changeTree so the view keeps its expanded branches; created
  // stays null when nothing was made, and the result is reported before returning.
  m_window->changeTree([&] { result = editor->CreateItem(selected, kind, place, &created, docx); });
  DatabaseWindow::reportResult(result);
  if (!created) return;
  // The new node's parent is expanded first, or selecting a node inside a collapsed branch would
  // leave it out of sight while its title is edited.
  if (Node* parent = created->ParentNode()) {
    m_window->treeView()->expand(m_window->model()->indexFor(parent));
  }
  m_window->selectNode(created);
  startRename();
}

void TreeCommands::startRename() {
  TreeEditor* editor = m_window->editor();
  Node* node = m_window->selectedNode();
  // Returns quietly when the editor refuses title edits for this node, so no in-place editor opens
  // on it.
  if (!editor || !node || !editor->CanEditTitle(node)) return;
  m_window->treeView()->edit(m_window->model()->indexFor(node));
}

bool TreeCommands::renameNode(Node* node, const std::string& title) {
  TreeEditor* editor = m_window->editor();
  if (!editor) return false;
  const EditResult result = editor->Rename(node, title);
  DatabaseWindow::reportResult(result);
  // Only a taken title refreshes the information page, whose title label reads the node's display
  // text.
  if (result == EditResult::kDone) m_window->viewers()->updateInfoPage();
  return result == EditResult::kDone;
}

bool TreeCommands::addTextItem(const QString& text, bool child) {
  if (!m_window->editor() || m_window->readOnly()) return false;
  Node* selected = m_window->selectedNode();
  // A child needs a selected parent; a sibling without a selection is added at the top level,
  // because the parent below becomes null.
  if (child && !selected) return false;
  // The title: the first line that is not blank, as it wraps in a narrow
  // column; without one, the date and time.
  QString title;
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty()) continue;
    // The trimmed line is laid out in the window's font at a width of 160 pixels, and the first
    // layout line's character count gives the title, so a long first line is cut where it would
    // wrap in that width.
    QTextLayout layout(trimmed, m_window->font());
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(160);
    layout.endLayout();
    // At least one character is taken, even if not a single character fits the width.
    title = trimmed.left(std::max(first.textLength(), 1)).trimmed();
    break;
  }
  if (title.isEmpty()) title = QDateTime::currentDateTime().toString(Qt::TextDate);
  if (title.trimmed().isEmpty()) return false;
  core::storage::Store& store = m_window->session().store();
  bool added = false;
  core::Status failed;
  m_window->changeTree([&] {
    core::storage::ItemRecord record;
    // Shown once the tree view is whole again.
    failed = store.AppendItemWithContent(text.toStdString(), ".rtf", &record);
    if (!failed.ok()) return;
    // With child set, the node goes under the selected one; otherwise it goes beside the selection
    // under the same parent, or at the top level when nothing is selected.
    Node* parent = child ? selected : (selected ? selected->ParentNode() : nullptr);
    Node* node = m_window->session().tree().Add(parent, title.toStdString(), record.own_offset(),
                                                record.item_id());
    node->icon_index = m_window->iconIndex("dir1");
    // The tree is marked as changed so the tree index gets written out later.
    store.set_tree_changed(true);
    added = true;
  });
  if (!failed.ok()) m_window->prompter().ReportFailure(core::kOperationFailure, failed);
  return added;
}

// ---- Deleting ----------------------------------------------------------

void TreeCommands::deleteItem() {
  TreeEditor* editor = m_window->editor();
  if (!editor || m_window->readOnly()) return;
  Node* node = m_window->selectedNode();
  if (!node) return beep();
  // The question, and the questions of the editors that close, come before
  // the tree changes.
  EditResult result = editor->CheckDelete(node);
  if (result == EditResult::kDone) {
    if (m_window->prompter().Ask(core::database::kDeleteItemQuestion) !=
        core::platform::Answer::kYes) {
      return;
    }
    // The viewers store their text and close before Delete, so every editor's question is answered
    // while the item is still in place.
    m_window->viewers()->saveAndCloseViewers();
    m_window->changeTree([&] { result = editor->Delete(node, Confirmation::kConfirmed); });
  }
  if (result == EditResult::kDone) {
    ItemTreeView* view = m_window->treeView();
    // After a delete the selection and current index are cleared, so no row stays marked where the
    // branch used to be.
    view->selectionModel()->clearSelection();
    view->setCurrentIndex(QModelIndex());
    m_window->viewers()->updateInfoPage();
  } else if (result == EditResult::kFailed) {
    // The item stays: it is shown again.
    m_window->viewers()->showSelectedItem(m_window->selectedNode());
  }
  DatabaseWindow::reportResult(result);
}

// ---- Moving and sorting ------------------------------------------------

EditResult TreeCommands::moveSelected(EditResult (TreeEditor::*move)(Node*)) {
  TreeEditor* editor = m_window->editor();
  if (!editor) return EditResult::kNothing;
  Node* node = m_window->selectedNode();
  EditResult result = EditResult::kNothing;
  // node may be null; the editor's move gets it as it is and decides the result itself.
  m_window->changeTree([&] { result = (editor->*move)(node); });
  DatabaseWindow::reportResult(result);
  return result;
}

void TreeCommands::moveItemUp() { moveSelected(&TreeEditor::MoveUp); }

void TreeCommands::moveItemDown() { moveSelected(&TreeEditor::MoveDown); }

void TreeCommands::moveItemLeft() { moveSelected(&TreeEditor::MoveLeft); }

void TreeCommands::moveItemRight() {
  // The node is captured before the move; after a successful move right its new parent is expanded
  // so the moved node stays visible.
  Node* node = m_window->selectedNode();
  if (moveSelected(&TreeEditor::MoveRight) == EditResult::kDone && node->ParentNode()) {
    m_window->treeView()->expand(m_window->model()->indexFor(node->ParentNode()));
  }
}

void TreeCommands::sortSelectedItem() {
  if (!m_window->editor()) return;
  // Unlike the moves, sorting without a selection beeps before the editor is asked.
  if (!m_window->selectedNode()) return beep();
  moveSelected(&TreeEditor::SortChildItems);
}

void TreeCommands::sortAllItems() {
  TreeEditor* editor = m_window->editor();
  if (!editor) return;
  EditResult result = EditResult::kNothing;
  // A sort of the whole tree can take a while, so the wait cursor covers the whole changeTree
  // call.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_window->changeTree([&] { result = editor->SortAllItems(); });
  QApplication::restoreOverrideCursor();
  DatabaseWindow::reportResult(result);
}

// ---- Titles, icons, Save -----------------------------------------------

void TreeCommands::editSelected(
    const std::function<EditResult(TreeEditor&, Node*)>& edit) {
  TreeEditor* editor = m_window->editor();
  if (!editor || m_window->readOnly()) return;
  Node* node = m_window->selectedNode();
  if (!node) return beep();
  // Title and icon edits leave the tree's shape alone, so they run outside changeTree; nodeChanged
  // repaints the one row instead.
  const EditResult result = edit(*editor, node);
  m_window->model()->nodeChanged(node);
  m_window->viewers()->updateInfoPage();
  DatabaseWindow::reportResult(result);
}

void TreeCommands::timestampTitle() {
  editSelected([](TreeEditor& editor, Node* node) { return editor.TimestampTitle(node); });
}

void TreeCommands::quickTitle() {
  editSelected([](TreeEditor& editor, Node* node) { return editor.QuickTitle(node); });
}

void TreeCommands::undoTitle() {
  TreeEditor* editor = m_window->editor();
  // When there is nothing to undo, the command beeps before touching anything; changed may stay
  // null, so only a reported node is repainted.
  if (!editor || m_window->readOnly() || !editor->CanUndoTitle()) return beep();
  Node* changed = nullptr;
  const EditResult result = editor->UndoTitle(&changed);
  if (changed) m_window->model()->nodeChanged(changed);
  m_window->viewers()->updateInfoPage();
  if (result != EditResult::kDone) beep();
}

void TreeCommands::revertToDefaultIcon() {
  editSelected([](TreeEditor& editor, Node* node) { return editor.RevertToDefaultIcon(node); });
}

void TreeCommands::saveDatabase() {
  TreeEditor* editor = m_window->editor();
  if (!editor || m_window->readOnly()) return;
  const EditResult result = editor->Save();
  // The progress display is hidden once Save returns, whatever the result.
  m_window->hideProgress();
  DatabaseWindow::reportResult(result);
}

// ---- Walking the tree --------------------------------------------------

void TreeCommands::back() {
  auto& tree = m_window->session().tree();
  const int count = static_cast<int>(tree.size());
  if (count == 0) return beep();
  Node* node = m_window->selectedNode();
  const int at = node ? tree.AbsoluteIndex(node) : 0;
  // The step wraps at the start: with 5 nodes and the first one selected (index 0), (0 - 1 + 5) %
  // 5 = 4 selects the last node; with nothing selected, the first node is chosen.
  m_window->selectNode(tree.NodeAt(node ? (at - 1 + count) % count : 0));
}

void TreeCommands::forward() {
  auto& tree = m_window->session().tree();
  const int count = static_cast<int>(tree.size());
  if (count == 0) return beep();
  Node* node = m_window->selectedNode();
  const int at = node ? tree.AbsoluteIndex(node) : -1;
  // With 5 nodes and the last one selected (index 4), (4 + 1) % 5 = 0 wraps to the first node;
  // with nothing selected, at is -1 and the first node is chosen as well.
  m_window->selectNode(tree.NodeAt(node ? (at + 1) % count : 0));
}

void TreeCommands::expandAll() { m_window->treeView()->expandAll(); }

void TreeCommands::collapseAll() { m_window->treeView()->collapseAll(); }

// ---- Tree clipboard, drag and drop -------------------------------------

void TreeCommands::pasteTreeClipboard(DatabaseWindow* source, int sourceAbsoluteIndex, bool copy) {
  TreeEditor* editor = m_window->editor();
  if (!editor || m_window->readOnly() || !source || !source->editor()) return;
  Node* selected = m_window->selectedNode();
  EditResult result = EditResult::kNothing;
  // Within one window the clipboard node is found by its absolute index; from another window the
  // source's selected node is the one pasted.
  if (source == m_window) {
    m_window->changeTree(
        [&] { result = editor->PasteWithin(selected, sourceAbsoluteIndex, copy); });
  } else {
    Node* sourceSelected = source->selectedNode();
    if (!sourceSelected) {
      // Without a selection in the source window there is nothing to paste: the source window
      // comes forward and the command beeps.
      source->activateWindow();
      return beep();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Both windows' changeTree calls wrap the paste, so each view keeps its expanded branches and
    // selection while its tree changes.
    source->changeTree([&] {
      m_window->changeTree([&] {
        result = editor->PasteFrom(*source->editor(), sourceSelected, selected, copy);
      });
    });
    QApplication::restoreOverrideCursor();
  }
  DatabaseWindow::reportResult(result);
}

void TreeCommands::dragOverTree(const QPoint& pos) {
  if (!m_window->editor() || m_window->readOnly()) return;
  Node* dragged = m_window->selectedNode();
  // The view scrolls during a drag only for a dragged node with a nonzero item ID that lies
  // outside the categories branch.
  if (!dragged || dragged->item_id == 0 || core::database::IsInCategoriesBranch(dragged)) return;
  m_window->treeView()->autoScrollStep(pos);
}

void TreeCommands::dropOnTree(const QPoint& pos) {
  TreeEditor* editor = m_window->editor();
  if (!editor || m_window->readOnly()) return;
  Node* dragged = m_window->selectedNode();
  if (!dragged) return;
  // target is null when the drop lands on empty space; the editor's Drop decides what that means.
  Node* target = m_window->nodeAt(pos);
  EditResult result = EditResult::kNothing;
  m_window->changeTree([&] { result = editor->Drop(dragged, target); });
  // When the dragged node ended up as the target's child, the target is expanded so the moved node
  // stays visible.
  if (result == EditResult::kDone && target && dragged->ParentNode() == target) {
    m_window->treeView()->expand(m_window->model()->indexFor(target));
  }
  DatabaseWindow::reportResult(result);
}

}  // namespace ui
