// database_window.h
//
// The database window: one open database with its item tree on the left
// and the item shown on the right. It holds the database session (the
// store on the file, held exclusively while the window is open), the
// core's tree editor and the Qt model over the tree, opens and closes the
// database, and owns the parts that do the rest:
//
//   TreeCommands         commands that change the tree (tree_commands.h)
//   DatabaseCommands     passwords, information, compaction, EXE exports
//   ImportCommands       files, folders, listings and databases brought in
//   ExportCommands       items written out as files, text, pages, prints
//   ViewerHost           the right side and the selection protocol
//   WindowLists          the attachment list and the left bottom pane
//   DatabaseWindowMenus  the top bar and the menus, with their enabling
//
// Every change of the tree's shape runs through changeTree(), which keeps
// the view's expanded branches and selection on their nodes.

#ifndef QV_UI_WINDOW_DATABASE_WINDOW_H_
#define QV_UI_WINDOW_DATABASE_WINDOW_H_

#include <functional>
#include <memory>
#include <optional>

#include <QWidget>

#include "core/database/database_session.h"
#include "core/database/icon_names.h"
#include "core/database/item_operations.h"
#include "core/search/database_search.h"

class QSplitter;

namespace ui {

class DatabaseCommands;
class DatabaseWindowMenus;
class ExportCommands;
class ImportCommands;
class GuardedSelectionModel;
class IconLibrary;
class ItemTreeModel;
class ItemTreeView;
class QtPrompter;
class RichTextEditor;
class TreeCommands;
class ViewerHost;
class WindowHost;
class WindowLists;

class DatabaseWindow final : public QWidget, private core::database::TreeWindowHooks {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(DatabaseWindow)

 public:
  using Node = core::database::TreeNode;

  DatabaseWindow(WindowHost* host, const QString& path, QWidget* parent = nullptr);
  ~DatabaseWindow() override;

  // Opens (or, for a path that does not exist, creates) the database and
  // loads its tree, with the checks and messages of opening. On success the
  // window registers itself with its host; on failure it stays empty and the
  // caller discards it.
  bool openDatabase();
  // The closing sequence (open editors, note, pending lists, tree index,
  // history snapshot, automatic backup, temporary files) and the release of
  // the file. Safe to call twice.
  void closeDatabase();
  // A close request is refused while a file handed to an outside program
  // has changed but cannot be read back (the program still holds it).
  bool canClose();

  bool isOpen() const;
  QString path() const { return m_path; }
  // The file name without folder and extension: the tab's caption.
  QString fileTitle() const;

  core::database::DatabaseSession& session() { return *m_session; }
  // Null until the database is open.
  core::database::TreeEditor* editor() { return m_editor.get(); }
  ItemTreeModel* model() { return m_model; }
  ItemTreeView* treeView() { return m_treeView; }
  core::platform::Prompter& prompter();
  // The same, with the window's own controls (serving window messages).
  QtPrompter& qtPrompter() { return *m_prompter; }
  // The main window hosting this window (null in tests that host none).
  WindowHost* host() const { return m_host; }
  // The main window's item icons (null without a host).
  const IconLibrary* iconLibrary() const;
  core::database::IconNames* iconNames() { return m_iconNames.get(); }
  // The item icon number of an extension or keyword; -1 when unknown.
  int iconIndex(const char* name);
  // The pictures a node shows: (normal, selected).
  std::pair<int, int> nodeImages(const Node* node);
  // The node's record, read into a record of the caller's own; nullopt
  // when it cannot be read.
  std::optional<core::storage::ItemRecord> recordOf(const Node& node);

  // ---- The window's parts ----
  TreeCommands* commands() { return m_commands.get(); }
  DatabaseCommands* databaseCommands() { return m_databaseCommands.get(); }
  ImportCommands* importCommands() { return m_importCommands.get(); }
  ExportCommands* exportCommands() { return m_exportCommands.get(); }
  ViewerHost* viewers() const { return m_viewers; }
  // Null until the database is open.
  WindowLists* lists() const { return m_lists; }
  DatabaseWindowMenus* menus() const { return m_menus; }

  Node* selectedNode() const;
  // Selects node (null clears the selection) and shows it.
  void selectNode(Node* node);
  // The node at a point of the tree's viewport; null on empty space.
  Node* nodeAt(const QPoint& pos) const;

  bool readOnly() const;
  void setReadOnly(bool on);
  bool treeChanged() const;
  // Writes the tree index now (tab switches, before another database opens).
  bool saveTree();

  // ---- Panes (View menu) ----
  bool outlinePaneVisible() const;
  void setOutlinePaneVisible(bool visible);
  void toggleOutlinePane();
  bool topBarVisible() const;
  void toggleTopBar();
  // The attachment list and the left bottom pane.
  bool attachmentsVisible() const;
  void toggleAttachments();
  bool leftBottomPaneVisible() const;
  void toggleLeftBottomPane();
  // The tree's background colour, font name and text colour.
  void applyOutlineAppearance(const QColor& background, const QString& fontName,
                              const QColor& fontColor);

  // Runs a core operation that may change the tree's shape, keeping the
  // view's expanded branches and selection on their nodes. REQUIRES: the
  // operation asks no question (ask first); its messages show after it.
  void changeTree(const std::function<void()>& change);
  // Plays the sound or nothing for the result of a core operation.
  static void reportResult(core::database::EditResult result);
  // Hides the main window's progress gauge after a long operation.
  void hideProgress();
  // Opens a results window for the hits of a search; a click on a hit
  // selects its item (or says it has been deleted since).
  void showSearchResults(const QString& text, const core::search::SearchResult& result);
  // The close button: asks the main window to close this window.
  void requestClose() { emit closeRequested(this); }
  // Cut and Copy of the item menu: the selected node goes into the main
  // window's tree clipboard.
  void requestTreeClipboard(bool copy) { emit treeClipboardRequested(this, copy); }

 signals:
  // The window was activated (focus entered it).
  void activated(DatabaseWindow* form);
  // Asks the main window to close this window (its close button).
  void closeRequested(DatabaseWindow* form);
  // Asks the main window to put the selected node into its tree clipboard.
  void treeClipboardRequested(DatabaseWindow* form, bool copy);
  // A rich text editor was opened for the item shown.
  void editorOpened(RichTextEditor* editor);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Pictures;

  void buildTreePane();
  void attachLists();
  void updateReadOnlyState();

  // TreeWindowHooks
  void SavePendingLists() override;
  void SaveViewers() override;
  void SaveAndCloseViewers() override;
  void ForgetVisited(const Node& node) override;
  void CategoryDeleted(const std::string& title) override;
  void CategoryRenamed(const std::string& oldTitle, const std::string& newTitle) override;
  bool AddToShownCategory(const Node& item, const Node& category) override;
  std::optional<std::string> EditorTitle(int maxChars) override;
  void TreeLeftWithOneNode() override;

  WindowHost* m_host;
  QString m_path;
  std::unique_ptr<core::database::DatabaseSession> m_session;
  std::unique_ptr<QtPrompter> m_prompter;
  std::unique_ptr<Pictures> m_pictures;
  std::unique_ptr<core::database::IconNames> m_iconNames;
  std::unique_ptr<core::database::TreeEditor> m_editor;
  std::unique_ptr<TreeCommands> m_commands;
  std::unique_ptr<DatabaseCommands> m_databaseCommands;
  std::unique_ptr<ImportCommands> m_importCommands;
  std::unique_ptr<ExportCommands> m_exportCommands;
  bool m_opened = false;

  ItemTreeModel* m_model = nullptr;
  ItemTreeView* m_treeView = nullptr;
  QWidget* m_leftPane = nullptr;
  QSplitter* m_splitter = nullptr;
  QSplitter* m_leftSplitter = nullptr;
  GuardedSelectionModel* m_selection = nullptr;
  ViewerHost* m_viewers = nullptr;
  WindowLists* m_lists = nullptr;
  DatabaseWindowMenus* m_menus = nullptr;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_DATABASE_WINDOW_H_
