// tree_commands.h
//
// The commands of a database window that change its item tree: new items,
// renaming in place, delete, the four moves, sorting, quick and timestamp
// titles, the default icon, Save, paste from the tree clipboard, drag and
// drop, and walking the tree (back, forward, expand, collapse). Each one
// gathers what the user pointed at, asks what must be asked, then lets the
// core's tree editor act inside the window's changeTree, so the view keeps
// its expanded branches and selection and no question opens while the
// tree is being changed.

#ifndef QV_UI_WINDOW_TREE_COMMANDS_H_
#define QV_UI_WINDOW_TREE_COMMANDS_H_

#include <functional>
#include <string>

#include <QString>

#include "core/database/item_operations.h"

class QPoint;

namespace ui {

class DatabaseWindow;

class TreeCommands final {
 public:
  using Node = core::database::TreeNode;

  // window must outlive this object.
  explicit TreeCommands(DatabaseWindow* window) : m_window(window) {}
  TreeCommands(const TreeCommands&) = delete;
  TreeCommands& operator=(const TreeCommands&) = delete;

  // One of the create menus' entries; the new item is selected and its
  // title edited in place.
  void newItem(core::database::NewItemKind kind, core::database::NewItemPlace place);
  // Starts editing the selected node's title in place.
  void startRename();
  // The end of editing a title in place: true when the title was taken.
  bool renameNode(Node* node, const std::string& title);
  // Asks "Delete the current item (including its children), are you sure?", lets
  // the item shown go (its editors ask to store their text), then moves the
  // branch into the recycle bin.
  void deleteItem();
  void moveItemUp();
  void moveItemDown();
  void moveItemLeft();
  void moveItemRight();
  void sortSelectedItem();
  void sortAllItems();
  void timestampTitle();
  // "Quick title": the open editor's proposal becomes the selected item's
  // title.
  void quickTitle();
  // Undo in the tree: the last quick or timestamp title is taken back.
  void undoTitle();
  void revertToDefaultIcon();
  void saveDatabase();
  // Text becomes a new text item after (or below) the selected one; its
  // title is the first line that is not blank, as it wraps in a narrow
  // column, else the date and time.
  bool addTextItem(const QString& text, bool child);

  // Back and Forward walk the tree in depth-first order, wrapping around.
  void back();
  void forward();
  void expandAll();
  void collapseAll();

  // Paste of the main window's tree clipboard into this window.
  void pasteTreeClipboard(DatabaseWindow* source, int sourceAbsoluteIndex, bool copy);
  // A drop at a point of the tree's viewport (the dragged node is the
  // selected one).
  void dropOnTree(const QPoint& pos);
  void dragOverTree(const QPoint& pos);

 private:
  // Runs an edit of the selected node's title or icon (not in read-only
  // mode; a beep without a selected node) and shows its result.
  void editSelected(
      const std::function<core::database::EditResult(core::database::TreeEditor&, Node*)>& edit);
  // Runs a move of the selected node inside changeTree.
  core::database::EditResult moveSelected(
      core::database::EditResult (core::database::TreeEditor::*move)(Node*));

  DatabaseWindow* m_window;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_TREE_COMMANDS_H_
