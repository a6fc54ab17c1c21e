// database_window.h
//
// The database window: one open database with its item tree, the top bar
// of tree commands, the item and organize menus, and the content panel.
// It holds the database session (the store on the file, held exclusively
// while the window is open), the core's tree editor, and the Qt model over
// the tree. Every handler gathers what the user pointed at, calls the core,
// and shows the result; the tree operations themselves are the core's.

#ifndef QV_UI_WINDOW_DATABASE_WINDOW_H_
#define QV_UI_WINDOW_DATABASE_WINDOW_H_

#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "core/database/database_session.h"
#include "core/database/icon_names.h"
#include "core/database/item_operations.h"
#include "core/window/viewer_layout.h"

namespace core::window {
class ViewingProtocol;
}

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QToolButton;

namespace ui {

class BriefPane;
class GuardedSelectionModel;
class IconLibrary;
class ItemTreeModel;
class ItemTreeView;
class OutsideProgramPanel;
class QtPrompter;
class RichTextEditor;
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
  core::database::TreeEditor* editor() { return m_editor.get(); }
  ItemTreeModel* model() { return m_model; }
  ItemTreeView* treeView() { return m_treeView; }
  core::platform::Prompter& prompter();
  // The main window's item icons (null without a host).
  const IconLibrary* iconLibrary() const;
  // The item icon number of an extension or keyword; -1 when unknown.
  int iconIndex(const char* name);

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
  bool outlinePaneVisible() const;

  // ---- Viewing (the right side) ----
  // The viewing state: the outside file, temporary files, recently visited.
  core::window::ViewingProtocol* viewing() { return m_viewing.get(); }
  // The rich text editor shown in the right side (null when the item shown
  // is not a text item); editors() adds pinned and floating ones.
  RichTextEditor* currentEditor() const;
  QList<RichTextEditor*> editors() const;
  OutsideProgramPanel* outsidePanel() const { return m_outsidePanel; }
  // The view on top of the right side: an editor, the outside-program
  // panel, or the information page.
  QWidget* shownView() const;
  BriefPane* briefPane() const { return m_brief; }
  WindowLists* lists() const { return m_lists; }
  bool briefVisible() const;
  void setBriefVisible(bool visible);
  void toggleBrief();
  // The three layout buttons: kDocked releases the one that is down.
  void setViewerLayout(core::window::ViewerLayout layout);
  core::window::ViewerLayout viewerLayout() const { return m_layout; }
  // A recently visited entry was chosen (its absolute index and title).
  void goToVisited(int64_t absoluteIndex, const std::string& title);
  // "Quick title": the open editor's proposal becomes the selected item's
  // title.
  void quickTitle();
  // The clipboard monitor's "Paste as New Sibling Item" / "... Child
  // Item": text becomes a new text item after (or below) the selected one.
  bool addTextItem(const QString& text, bool child);
  // The attachment list and the left bottom pane (View menu).
  void toggleAttachments();
  bool attachmentsVisible() const;
  void toggleLeftBottomPane();
  bool leftBottomPaneVisible() const;
  // "Export Database To An EXE Database ..." and "Export Branch To An EXE
  // Database ...": target empty asks with the save dialog.
  bool exportDatabaseToExe(const QString& target = QString());
  bool exportBranchToExe(const QString& target = QString());

  // The menus the main window shows from its menu bar.
  QMenu* organizeMenu() const { return m_pmOrganize; }
  QMenu* itemMenu() const { return m_pmEdit; }
  QMenu* importMenu() const { return m_pmImport; }
  QMenu* exportMenu() const { return m_pmExport; }
  QMenu* attachmentMenu() const { return m_pmAttachment; }

  // ---- Commands (buttons, menus and the main window's commands) ----
  void newItem(core::database::NewItemKind kind, core::database::NewItemPlace place);
  void startRename();
  void deleteItem();
  void moveItemUp();
  void moveItemDown();
  void moveItemLeft();
  void moveItemRight();
  void sortSelectedItem();
  void sortAllItems();
  void timestampTitle();
  void revertToDefaultIcon();
  void saveDatabase();
  void back();
  void forward();
  void expandAll();
  void collapseAll();
  void toggleOutlinePane();
  void setOutlinePaneVisible(bool visible);
  void toggleTopBar();
  // The tree's background colour, font name and text colour.
  void applyOutlineAppearance(const QColor& background, const QString& fontName,
                              const QColor& fontColor);
  bool topBarVisible() const;
  // Paste of the main window's tree clipboard into this window.
  void pasteTreeClipboard(DatabaseWindow* source, int sourceAbsoluteIndex, bool copy);
  // A drop at a point of the tree's viewport (the dragged node is the
  // selected one).
  void dropOnTree(const QPoint& pos);
  void dragOverTree(const QPoint& pos);
  void setDatabasePassword();
  void setItemPassword();
  void showDatabaseInformation();
  void showItemInformation();
  void optimizeForSize();
  void backupDatabase();
  void mergeIndexIntoDatabase();
  // Opens the "Recycle Bin" dialog for the bin node.
  void showRecycleBin();

  // Runs a core operation that may change the tree's shape, keeping the
  // view's expanded branches and selection on their nodes.
  void changeTree(const std::function<void()>& change);
  // Plays the sound or nothing for the result of a core operation.
  static void reportResult(core::database::EditResult result);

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
  class EditorLink;

  void buildTopBar();
  void buildMenus();
  void buildContentPanel();
  void updateReadOnlyState();
  void updateItemMenu();
  void updateOrganizeMenu();
  void showContextMenu(const QPoint& globalPos, bool onSelected);
  void currentNodeChanged();
  // The selection protocol: what must pass and be saved before the
  // selection leaves the item shown (false keeps it), and what is loaded
  // when it arrives.
  bool mayLeaveShownItem(Node* to);
  void showSelectedItem(Node* node);
  // The viewers of the item shown let it go: unpinned editors close (with
  // their question), pinned ones stay when keepPinned.
  void closeEditors(bool keepPinned);
  // The item shown is let go: its editors close (pinned ones stay when
  // keepPinned), its lists and its note are written.
  void leaveShownItem(bool keepPinned);
  void saveBrief();
  void loadBrief();
  void loadItemData(const std::string& extension);
  void showOutsidePanel(const std::string& extension);
  void showInfoPage();
  RichTextEditor* openEditor();
  // A floating editor became the active window: its item becomes the item
  // shown and selected, without closing or loading any view.
  void editorActivated(RichTextEditor* editor);
  void arrangeViewers();
  void buildViewing();
  void updateAttachmentButton(bool hasAttachments);
  bool isRecycleBin(const Node* node);
  bool exportToExe(const QString& target, bool branch);
  void updateContentPanel();
  bool renameNode(Node* node, const std::string& title);
  std::pair<int, int> nodeImages(const Node* node);
  void hideProgress();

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
  std::unique_ptr<core::window::ViewingProtocol> m_viewing;
  std::unique_ptr<EditorLink> m_editorLink;
  bool m_opened = false;

  ItemTreeModel* m_model = nullptr;
  ItemTreeView* m_treeView = nullptr;
  QWidget* m_topBar = nullptr;
  QWidget* m_leftPane = nullptr;
  QSplitter* m_splitter = nullptr;
  QLabel* m_lblReadOnly = nullptr;
  QLabel* m_contentTitle = nullptr;
  QLabel* m_contentNote = nullptr;
  GuardedSelectionModel* m_selection = nullptr;
  QSplitter* m_leftSplitter = nullptr;
  QSplitter* m_rightSplitter = nullptr;
  QStackedWidget* m_views = nullptr;
  QWidget* m_infoPage = nullptr;
  OutsideProgramPanel* m_outsidePanel = nullptr;
  BriefPane* m_brief = nullptr;
  WindowLists* m_lists = nullptr;
  QList<QPointer<RichTextEditor>> m_editors;
  // The item shown on the right side; null when none.
  Node* m_shownNode = nullptr;
  bool m_leaving = false;
  // Set while the selection follows an activated editor: no protocol runs.
  bool m_quietSelection = false;
  core::window::ViewerLayout m_layout = core::window::ViewerLayout::kDocked;
  QToolButton* m_btBrief = nullptr;
  QToolButton* m_btAttachment = nullptr;
  QList<QToolButton*> m_layoutButtons;
  QToolButton* m_btNewNode = nullptr;
  QToolButton* m_btSub = nullptr;
  QList<QToolButton*> m_editButtons;

  QMenu* m_pmNew = nullptr;
  QMenu* m_pmSub = nullptr;
  QMenu* m_pmEdit = nullptr;
  QMenu* m_pmOrganize = nullptr;
  QMenu* m_pmImport = nullptr;
  QMenu* m_pmExport = nullptr;
  QMenu* m_pmAttachment = nullptr;
  QHash<QString, QAction*> m_actions;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_DATABASE_WINDOW_H_
