// item_operations.h
//
// Everything a user does to the item tree of an open database: creating
// items, renaming, deleting into the recycle bin, moving (buttons, drag and
// drop, "Move Selection to ..."), sorting, pasting branches from the tree
// clipboard, quick and timestamp titles, reverting an icon, and Save.
//
// A TreeEditor works on one DatabaseSession (its store and its tree) and
// keeps the window state these operations consult: read-only mode, the
// structure-changed mark and the titles of the category box. The desktop
// window holds one per database window and calls it from its handlers;
// qvnb and the tests use it the same way. Questions and messages go through
// the Prompter; what only a window can do (viewers, the categories pane,
// the recently visited list) goes through TreeWindowHooks.
//
// What is written when: creating writes the new record; deleting writes the
// recycle bin record and its lists and then the tree index; pasting writes
// the copied records and the tree index; reverting an icon writes the
// record. Renaming, moving and sorting change only the tree in memory and
// set the store's tree changed flag: the tree index is written at the next
// Save or at close.
//
// Special nodes: the categories root "Custom Categories" (item ID 0, the
// first top-level node with that ID), the "Recycle Bin" (the first child of
// the categories root whose record has the recycle bin flag) and the custom
// categories (its other children, custom category flag set). Neither the
// categories root nor the recycle bin can be deleted, moved or pasted; when
// a database has lost them they are made again the next time something is
// deleted, so a deleted item always lands in a recycle bin.
//
// Thread safety: none; a TreeEditor belongs to one database window.

#ifndef QV_CORE_DATABASE_ITEM_OPERATIONS_H_
#define QV_CORE_DATABASE_ITEM_OPERATIONS_H_

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/status.h"
#include "core/database/database_session.h"
#include "core/database/icon_names.h"
#include "core/database/item_tree.h"
#include "core/platform/prompter.h"
#include "core/storage/store.h"

namespace core::database {

inline constexpr char kDeleteItemQuestion[] =
    "Delete the current item (including its children), are you sure?";
inline constexpr char kItemNameExists[] = "Item name already exists.";
inline constexpr char kCategoriesRootTitle[] = "Custom Categories";
inline constexpr char kRecycleBinTitle[] = "Recycle Bin";
// The longest title Quick title takes from an editor, in characters.
inline constexpr int kQuickTitleLength = 40;

// How an operation ended.
enum class EditResult {
  kDone,        // the tree, a record or a list changed
  kNothing,     // nothing to do: read-only mode, an end of a level, the
                // question answered No, an unchanged title
  kRefused,     // refused with a beep or a message (given through the prompter)
  kErrorSound,  // refused for a special node; the window plays "error.wav"
  kFailed,      // a write failed (kOperationFailure shown); what was
                // written before stays, nothing is lost
};

// Whether an operation that asks before it acts still has to ask: a window
// that must not open a question while its tree view is being changed asks
// first, then calls the operation with kConfirmed inside the change.
enum class Confirmation { kAsk, kConfirmed };

// What the database window does around the tree operations. The defaults
// fit a window without viewers or side panes (qvnb, tests).
class TreeWindowHooks {
 public:
  virtual ~TreeWindowHooks() = default;
  // Save: writes the pending bookmarks, the shown category's entries and
  // the selected item's attachment list.
  virtual void SavePendingLists() {}
  // Save: every open viewer and editor saves its item.
  virtual void SaveViewers() {}
  // Delete: the open item is saved, messages run for 500 ms and every
  // viewer and editor window of the database window closes.
  virtual void SaveAndCloseViewers() {}
  // Delete: the node leaves the recently visited list.
  virtual void ForgetVisited(const TreeNode& node) {}
  // A custom category left the category box (it was deleted): the window
  // empties its categories pane when it showed that category.
  virtual void CategoryDeleted(const std::string& title) {}
  // A node of the categories branch was renamed: the category box (and the
  // categories pane's edit field when visible) shows the new title.
  virtual void CategoryRenamed(const std::string& old_title, const std::string& new_title) {}
  // A drop on a category: true when the window added the item to the
  // category its pane shows (the entry is written with its pending list);
  // false lets the core write the entry into the category's record.
  virtual bool AddToShownCategory(const TreeNode& item, const TreeNode& category) { return false; }
  // Quick title: the open editor's title proposal of at most max_chars
  // characters (rich text editor, else HTML editor, else Office view);
  // nullopt when no editor is open.
  virtual std::optional<std::string> EditorTitle(int max_chars) { return std::nullopt; }
  // Delete left a single node: the window selects its first node again a
  // moment later.
  virtual void TreeLeftWithOneNode() {}
};

// The create menus of "Add Item" and "Add child item": three kinds in five
// places make the fifteen entries.
enum class NewItemKind { kText, kHtml, kWord };
enum class NewItemPlace {
  kSiblingAbove,  // before the selected item
  kSiblingBelow,  // right after the selected item
  kSiblingLast,   // last item of the selected item's level
  kChildFirst,    // first child of the selected item
  kChildLast,     // last child of the selected item
};

// ".rtf", ".htm", or ".doc" (".docx" when the word processor reads it).
std::string NewItemExtension(NewItemKind kind, bool word_reads_docx);
// "New Doc" for Word items, "New Html" for HTML items, else "new item".
std::string NewItemTitle(std::string_view extension);

// Title and extension of an item made from a file: the file name without
// folder and extension, and the extension lower-cased (".html" becomes
// ".htm"), at most 8 characters. "Report.final.HTML" gives "Report.final"
// and ".htm".
struct ImportedName {
  std::string title;
  std::string extension;
};
ImportedName ImportedItemName(std::string_view file_path);

// A title as it can be stored: one line, line breaks become blanks (the
// tree index and the recycle bin keep one title per line), and no TAB at
// its start (the tree index gives each line its level by leading TABs, so
// such a title would come back deeper in the tree). Every place that sets
// a title from outside input goes through it.
//   "Home\r\nand away" => "Home and away"     "\t\tPlan\tB" => "Plan\tB"
std::string SingleLineTitle(std::string_view title);
// "MM-DD-YYYY " followed by title, the date being `now` in local time.
std::string TimestampedTitle(std::string_view title, std::time_t now);

// The first top-level node with item ID 0; null when there is none.
TreeNode* FindCategoriesRoot(const ItemTree& tree);
// Climbs to node's top-level ancestor: true when that has item ID 0.
bool IsInCategoriesBranch(const TreeNode* node);
// Among the children of the categories root, the first whose record has the
// recycle bin flag; null when there is none.
TreeNode* FindRecycleBin(storage::Store& store, const ItemTree& tree);
// True when node's record carries an item password.
bool HasPassword(storage::Store& store, const TreeNode& node);

// The move permission: refused onto the categories root; allowed for a
// node that has its own password or no protected ancestor; otherwise
// allowed only when no protected node lies between node's parent and
// target (walking up from the parent until target or the top).
bool CanMoveTo(storage::Store& store, const TreeNode* node, const TreeNode* target);

// The sort order of two nodes shown with pictures image_a and image_b: the
// categories root (picture 2) first, then the smaller picture, then the
// title without regard to ASCII letter case. Negative, 0 or positive.
int TreeViewCompare(int image_a, std::string_view title_a, int image_b,
                    std::string_view title_b);

class TreeEditor {
 public:
  // session must be open and outlive the editor. icons and hooks may be
  // null (no icon library; a window without viewers or panes).
  TreeEditor(DatabaseSession& session, platform::Prompter& prompter, IconNames* icons = nullptr,
             TreeWindowHooks* hooks = nullptr);
  TreeEditor(const TreeEditor&) = delete;
  TreeEditor& operator=(const TreeEditor&) = delete;

  DatabaseSession& session() { return session_; }
  storage::Store& store() { return session_.store(); }
  ItemTree& tree() { return session_.tree(); }
  platform::Prompter& prompter() { return prompter_; }
  IconNames* icons() { return icons_; }

  bool read_only() const { return read_only_; }
  void set_read_only(bool on) { read_only_ = on; }
  // Set by operations that change the tree's shape; a window closing with
  // it set records a snapshot of the tree in the index history.
  bool structure_changed() const { return structure_changed_; }
  void set_structure_changed(bool on) { structure_changed_ = on; }

  // The category box's titles after its first entry "Create a category":
  // filled from the categories root's children with the custom category
  // flag; kept in step by renames and deletes. The window adds categories
  // it creates with AddToCategoryBox.
  const std::vector<std::string>& category_box() const { return category_box_; }
  void LoadCategoryBox();
  void AddToCategoryBox(std::string title) { category_box_.push_back(std::move(title)); }

  // The picture the node shows (GetNodeImage with this editor's icons).
  int NodeImage(const TreeNode& node);

  // ---- Creating --------------------------------------------------------

  // One of the fifteen create entries. Appends a record with the kind's
  // extension and its default title, places the node and writes the
  // record. A child entry without a selected item beeps; a sibling entry
  // without one adds a top-level node. *created (may be null) gets the new
  // node, which the window selects and starts renaming.
  EditResult CreateItem(TreeNode* selected, NewItemKind kind, NewItemPlace place,
                        TreeNode** created = nullptr, bool word_reads_docx = false);
  // An item with the given content (stored directly behind its record) or,
  // with empty content, an empty record; added as the last child of parent
  // (the last top-level node when parent is null). Writes the header, so
  // the new item ID is on disk at once, unless header is kLater: imports
  // that make thousands of items write it once every so often and at their
  // end (each header write syncs the file twice).
  enum class HeaderWrite { kNow, kLater };
  EditResult CreateItemWithContent(TreeNode* parent, std::string_view title,
                                   std::string_view extension, std::string_view content,
                                   TreeNode** created = nullptr,
                                   HeaderWrite header = HeaderWrite::kNow);

  // ---- Renaming --------------------------------------------------------

  // Whether in-place editing may start: not read-only, not the categories
  // root.
  bool CanEditTitle(const TreeNode* node) const;
  // The end of in-place editing. In the categories branch a title that
  // already names another category in the category box is refused with
  // "Item name already exists." and the old title stays.
  EditResult Rename(TreeNode* node, std::string_view new_title);

  // ---- Deleting --------------------------------------------------------

  // Asks "Delete the current item (including its children), are you sure?"
  // (unless confirmed); on Yes records the branch in the recycle bin, takes
  // it out of the tree and writes the tree index. The categories root and
  // the recycle bin are refused (kErrorSound).
  EditResult Delete(TreeNode* node, Confirmation confirmation = Confirmation::kAsk);
  // What Delete does before its question: kDone when node may be deleted
  // (Delete would ask), else the refusal it returns without asking (a beep
  // and kRefused without a node).
  EditResult CheckDelete(const TreeNode* node);
  // Appends the titles and record offsets of node and all its descendants
  // (in tree order) to the recycle bin's lists and writes the bin record.
  // Entries whose record is a node of the tree (left by a delete that was
  // interrupted before the tree index was written) are dropped from the
  // lists. Makes the categories root and recycle bin first when the tree
  // has none.
  Status RecordBranchInRecycleBin(const TreeNode* node);
  // The categories root and its recycle bin, made when missing: the root as
  // the first top-level node, the bin as its first child. Null on a write
  // failure, whose cause *cause (may be null) receives.
  TreeNode* EnsureRecycleBin(Status* cause = nullptr);

  // ---- Moving ----------------------------------------------------------

  // Before the previous sibling / the next sibling before the item.
  EditResult MoveUp(TreeNode* node);
  EditResult MoveDown(TreeNode* node);
  // The last item of the parent's level / the last child of the previous
  // sibling, when CanMoveTo allows it.
  EditResult MoveLeft(TreeNode* node);
  EditResult MoveRight(TreeNode* node);
  // A drop of dragged on target (null: the empty space below the nodes).
  // On empty space the item becomes the last top-level item; on a custom
  // category it is added to that category and the tree stays as it is;
  // otherwise it becomes the last child of target.
  EditResult Drop(TreeNode* dragged, TreeNode* target);
  // "Move Selection to ...": above moves node before clicked; otherwise it
  // becomes the first item of clicked's level.
  EditResult MoveSelectionTo(TreeNode* node, TreeNode* clicked, bool above);
  // Adds item to the entries stored in category's record (the path for a
  // category the categories pane does not show). Nothing for a record
  // without the custom category flag.
  EditResult AddToCategory(const TreeNode* item, const TreeNode* category);

  // ---- Sorting ---------------------------------------------------------

  // The children of node and, recursively, all its descendants.
  EditResult SortChildItems(TreeNode* node);
  // Every level of the tree.
  EditResult SortAllItems();

  // ---- Tree clipboard --------------------------------------------------

  // Paste of a branch remembered in this window (by its absolute index).
  // Cut moves it before the selected item; copy duplicates it as the last
  // sibling of the selected item. Pasting the selected node onto itself
  // beeps.
  EditResult PasteWithin(TreeNode* selected, int source_absolute_index, bool copy);
  // Paste from another window: its selected node's branch is duplicated
  // here; a cut then takes it out of the source tree (no recycle bin, no
  // question) and writes the source's tree index. The source branch stays
  // when any item of it could not be copied.
  EditResult PasteFrom(TreeEditor& source, TreeNode* source_selected, TreeNode* selected,
                       bool copy);
  // Copies branch (a node of source's tree, which may be this editor) with
  // all its items into this database as new items (new item IDs), keeping
  // its shape, as the last sibling of selected (top level when null).
  // Writes this tree index. Returns the copy's top node (null when even
  // that could not be copied); *complete (may be null) tells whether every
  // item was copied. An item that cannot be read is left out; a write that
  // fails ends the copy, and *cause (may be null) receives it.
  TreeNode* DuplicateBranch(TreeEditor& source, const TreeNode* branch, TreeNode* selected,
                            bool* complete = nullptr, Status* cause = nullptr);

  // ---- Titles, icons, Save ---------------------------------------------

  // The open editor's title proposal, trimmed, becomes the title.
  EditResult QuickTitle(TreeNode* node);
  // "MM-DD-YYYY " is put in front of the title.
  EditResult TimestampTitle(TreeNode* node, std::time_t now = std::time(nullptr));
  // Undo of the last quick or timestamp title: the item gets its old title
  // back. kNothing when there is none to undo, the item is gone or its
  // title was changed since; one step only. *changed (may be null)
  // receives the node whose title came back.
  EditResult UndoTitle(TreeNode** changed = nullptr);
  bool CanUndoTitle() const { return title_undo_.item_id > 0; }
  // The record's icon index becomes 0 (the default icon) and is written.
  EditResult RevertToDefaultIcon(TreeNode* node);
  // Pending lists, then the tree index when the tree changed, then the
  // viewers. Beeps when the tree has no nodes.
  EditResult Save();

  // Why the operation that just returned kFailed failed: the cause of its
  // write (the file and the system error). Read it right after kFailed;
  // the next failure replaces it.
  const Status& failure() const { return failure_; }
  // Shows kOperationFailure, keeps cause as failure() and returns
  // kFailed: for this editor's operations and for the lists of its window.
  EditResult Fail(Status cause);

 private:
  void MarkChanged(bool structure);
  // Reads node's record into *r; false when it is not a readable record.
  bool ReadRecord(const TreeNode& node, storage::ItemRecord* r);
  // True when node's record is a custom category or the recycle bin.
  bool IsCategoryOrBin(const TreeNode& node);
  Status SaveTreeNow();
  void SortLevels(TreeNode* top_or_null);

  DatabaseSession& session_;
  platform::Prompter& prompter_;
  IconNames* icons_;
  TreeWindowHooks* hooks_;
  TreeWindowHooks no_hooks_;
  bool read_only_ = false;
  bool structure_changed_ = false;
  std::vector<std::string> category_box_;
  Status failure_;
  // The last quick or timestamp title, for UndoTitle: the item (by ID, so
  // a deleted node is never touched) and its titles before and after.
  struct TitleUndo {
    int32_t item_id = 0;
    std::string old_title;
    std::string new_title;
  } title_undo_;
};

}  // namespace core::database

#endif  // QV_CORE_DATABASE_ITEM_OPERATIONS_H_
