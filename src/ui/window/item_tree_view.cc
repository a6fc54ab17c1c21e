// item_tree_view.cc

#include "ui/window/item_tree_view.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

namespace ui {
namespace {
// The format every drag from this view carries, with an empty payload; dragEnterEvent accepts only
// drags that come from this same view and carry it, so the dragged node is known only as the
// view's current index.
constexpr char kNodeMime[] = "application/x-quillvane-tree-node";
}  // namespace

// Titles are edited in place only through explicit edit() calls (NoEditTriggers), and the default
// context menu is suppressed because a right press is turned into contextMenuAt by
// mousePressEvent.
ItemTreeView::ItemTreeView(QWidget* parent) : QTreeView(parent) {
  setObjectName(QStringLiteral("TreeView"));
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDropIndicatorShown(true);
  // Scrolling while dragging follows our own rule (autoScrollStep).
  setAutoScroll(false);
  setContextMenuPolicy(Qt::PreventContextMenu);
  setExpandsOnDoubleClick(true);
}

int ItemTreeView::autoScrollStep(const QPoint& pos) {
  QScrollBar* bar = verticalScrollBar();
  if (bar->maximum() <= bar->minimum()) return 0;
  const int fontHeight = fontMetrics().height();
  int direction = 0;
  // Example: with a font height of 16 and a viewport 400 pixels high, y below 16 scrolls up and y
  // above 400 - 16 - 16 = 368 scrolls down, each by one single step; a view without a scroll range
  // returns 0 earlier.
  if (pos.y() < fontHeight) {
    direction = -1;
  } else if (pos.y() > viewport()->height() - fontHeight - 16) {
    direction = 1;
  }
  if (direction != 0) {
    bar->setValue(bar->value() + direction * bar->singleStep());
    viewport()->update();
  }
  return direction;
}

// commitData hands the typed title to the model's setData before closeEditor removes the editor;
// NoHint neither reverts nor moves to another row, and the closeEditor override reports that
// editing ended.
void ItemTreeView::commitEditing() {
  if (!isEditing()) return;
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

void ItemTreeView::keyPressEvent(QKeyEvent* event) {
  // Delete is swallowed here outside editing even while disabled, so the base class never sees it;
  // while a title is edited it goes to the editor.
  if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
    if (m_deleteKey) emit deleteKeyPressed();
    event->accept();
    return;
  }
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Only a plain Enter outside editing leaves the tree; Enter with modifiers, or while editing,
  // goes to the base class.
  if (enter && event->modifiers() == Qt::NoModifier && !isEditing()) {
    emit viewFocusRequested();
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

bool ItemTreeView::focusNextPrevChild(bool next) {
  // Tab leaves the tree for the item shown; Shift+Tab goes on as usual.
  if (next && !isEditing() && hasFocus()) {
    emit viewFocusRequested();
    if (!hasFocus()) return true;
  }
  return QTreeView::focusNextPrevChild(next);
}

void ItemTreeView::mousePressEvent(QMouseEvent* event) {
  // A right press never reaches the base class, so it changes neither the current index nor the
  // selection; onSelected needs the hit row to be both current and selected.
  if (event->button() == Qt::RightButton) {
    const QModelIndex hit = indexAt(event->position().toPoint());
    const bool onSelected =
        hit.isValid() && hit == currentIndex() && selectionModel()->isSelected(hit);
    emit contextMenuAt(event->globalPosition().toPoint(), onSelected);
    event->accept();
    return;
  }
  QTreeView::mousePressEvent(event);
}

// The offered actions are ignored: only a move is offered, and only the current index is dragged.
void ItemTreeView::startDrag(Qt::DropActions) {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kNodeMime), QByteArray());
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->setPixmap(current.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16));
  m_dragging = true;
  // The drop handler makes every change; the view never removes the
  // dragged rows itself, whatever the drag's result.
  drag->exec(Qt::MoveAction);
  // exec() returns only after the drop or cancel, so isDragging() is true for the whole drag loop.
  m_dragging = false;
}

void ItemTreeView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() == this && event->mimeData()->hasFormat(QString::fromLatin1(kNodeMime))) {
    event->acceptProposedAction();
    return;
  }
  event->ignore();
}

void ItemTreeView::dragMoveEvent(QDragMoveEvent* event) {
  // The base call is kept for the drop indicator and auto-expansion, but its verdict is overridden
  // so every position stays droppable.
  if (event->source() != this) {
    event->ignore();
    return;
  }
  // A drop is never refused while moving; the drop itself checks.
  QTreeView::dragMoveEvent(event);
  event->acceptProposedAction();
  emit dragOverAt(event->position().toPoint());
}

void ItemTreeView::dropEvent(QDropEvent* event) {
  if (event->source() != this) {
    event->ignore();
    return;
  }
  // The drop is reported as a copy, not a move, and the base dropEvent is skipped, so nothing here
  // takes rows away; the dropAt handler does the whole change.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // The base dropEvent, which would leave the dragging state, is not called, so the state is reset
  // here and the viewport repainted to clear the drop indicator.
  setState(QAbstractItemView::NoState);
  viewport()->update();
  emit dropAt(event->position().toPoint());
}

bool ItemTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // editingStateChanged(true) is emitted only when an editor was actually opened and the view
  // entered the editing state.
  const bool started = QTreeView::edit(index, trigger, event);
  if (started && state() == QAbstractItemView::EditingState) emit editingStateChanged(true);
  return started;
}

void ItemTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Emitted after the base class closed the editor, so handlers already see isEditing() false.
  QTreeView::closeEditor(editor, hint);
  emit editingStateChanged(false);
}

}  // namespace ui
