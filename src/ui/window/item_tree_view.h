// item_tree_view.h
//
// The tree view of a database window. It draws the item tree model and
// reports what the user does with the mouse and keys; what those gestures
// mean (which drops are allowed, what a drop does, which menu opens) is the
// database window's decision. Dragging always drags the selected node and
// never lets the view remove rows itself.

#ifndef QV_UI_WINDOW_ITEM_TREE_VIEW_H_
#define QV_UI_WINDOW_ITEM_TREE_VIEW_H_

#include <QTreeView>

namespace ui {

class ItemTreeView final : public QTreeView {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ItemTreeView)

 public:
  explicit ItemTreeView(QWidget* parent = nullptr);

  // One step of the drag auto-scroll for a pointer at pos (viewport
  // coordinates): a line up when it is less than a font height below the
  // top edge, a line down when it is lower than the height minus a font
  // height minus 16 pixels. Only when the view can scroll vertically.
  // Returns -1, 0 or 1 for the direction scrolled.
  int autoScrollStep(const QPoint& pos);

  using QTreeView::edit;

  bool isDragging() const { return m_dragging; }
  bool isEditing() const { return state() == QAbstractItemView::EditingState; }
  // Takes the title being typed in place, as leaving the editor would.
  void commitEditing();

  // While off, the Delete key does nothing (in-place editing, read-only).
  void setDeleteKeyEnabled(bool on) { m_deleteKey = on; }

 public slots:
  // The main window's Undo while the tree has the focus (it calls the
  // focus widget's undo()): undoes the last quick or timestamp title.
  void undo() { emit undoRequested(); }

 signals:
  void deleteKeyPressed();
  // Enter or Tab in the tree (not while a title is edited): the keyboard
  // goes to the item shown.
  void viewFocusRequested();
  void undoRequested();
  // A right click: onSelected tells whether it hit the selected node.
  void contextMenuAt(const QPoint& globalPos, bool onSelected);
  void dragOverAt(const QPoint& pos);
  void dropAt(const QPoint& pos);
  // In-place editing started or ended.
  void editingStateChanged(bool editing);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void mousePressEvent(QMouseEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  bool m_dragging = false;
  bool m_deleteKey = true;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_ITEM_TREE_VIEW_H_
