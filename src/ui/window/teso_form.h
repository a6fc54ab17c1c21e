// teso_form.h
//
// The database window: one open database with its item tree, the top bar
// of tree commands, the item and organize menus, and the content panel.
// It holds the database session (the store on the file, held exclusively
// while the window is open), the core's tree editor, and the Qt model over
// the tree. Every handler gathers what the user pointed at, calls the core,
// and shows the result; the tree operations themselves are the core's.

#ifndef QV_UI_WINDOW_TESO_FORM_H_
#define QV_UI_WINDOW_TESO_FORM_H_

#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "core/database/database_session.h"
#include "core/database/icon_names.h"
#include "core/database/item_operations.h"

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolButton;

namespace ui {

class IconLibrary;
class ItemTreeModel;
class ItemTreeView;
class QtPrompter;
class WindowHost;

class TesoForm final : public QWidget, private core::database::TreeWindowHooks {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TesoForm)

 public:
  using Node = core::database::TreeNode;

  TesoForm(WindowHost* host, const QString& path, QWidget* parent = nullptr);
  ~TesoForm() override;

  // Opens (or, for a path that does not exist, creates) the database and
  // loads its tree, with the checks and messages of opening. On success the
  // window registers itself with its host; on failure it stays empty and the
  // caller discards it.
  bool openDatabase();
  // The closing sequence (pending lists, tree index, history snapshot,
  // automatic backup) and the release of the file. Safe to call twice.
  void closeDatabase();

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

  // The menus the main window shows from its menu bar.
  QMenu* organizeMenu() const { return m_pmOrganize; }
  QMenu* itemMenu() const { return m_pmEdit; }
  QMenu* importMenu() const { return m_pmImport; }
  QMenu* exportMenu() const { return m_pmExport; }
  QMenu* attachmentMenu() const { return m_pmAttachment; }

  // ---- Commands (buttons, menus and the main window's commands) ----
  void newItem(core::database::NewItemKind kind, core::database::NewItemPlace place);
  void startRename();
  void btDelNodeClick();
  void btUPClick();
  void btDownClick();
  void btLeftClick();
  void btRightClick();
  void SortSelectedItem1Click();
  void SortAllItems1Click();
  void timestampTitle();
  void ReverttoDefaultIcon1Click();
  void btSaveClick();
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
  void pasteTreeClipboard(TesoForm* source, int sourceAbsoluteIndex, bool copy);
  // A drop at a point of the tree's viewport (the dragged node is the
  // selected one).
  void TreeViewDragDrop(const QPoint& pos);
  void TreeViewDragOver(const QPoint& pos);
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
  void activated(TesoForm* form);
  // Asks the main window to close this window (its close button).
  void closeRequested(TesoForm* form);
  // Asks the main window to put the selected node into its tree clipboard.
  void treeClipboardRequested(TesoForm* form, bool copy);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Pictures;

  void buildTopBar();
  void buildMenus();
  void buildContentPanel();
  void updateReadOnlyState();
  void updateItemMenu();
  void updateOrganizeMenu();
  void showContextMenu(const QPoint& globalPos, bool onSelected);
  void currentNodeChanged();
  void updateContentPanel();
  bool renameNode(Node* node, const std::string& title);
  std::pair<int, int> nodeImages(const Node* node);
  void hideProgress();

  // TreeWindowHooks
  void TreeLeftWithOneNode() override;

  WindowHost* m_host;
  QString m_path;
  std::unique_ptr<core::database::DatabaseSession> m_session;
  std::unique_ptr<QtPrompter> m_prompter;
  std::unique_ptr<Pictures> m_pictures;
  std::unique_ptr<core::database::IconNames> m_iconNames;
  std::unique_ptr<core::database::TreeEditor> m_editor;
  bool m_opened = false;
  bool m_programmaticSelection = false;

  ItemTreeModel* m_model = nullptr;
  ItemTreeView* m_treeView = nullptr;
  QWidget* m_topBar = nullptr;
  QWidget* m_leftPane = nullptr;
  QSplitter* m_splitter = nullptr;
  QLabel* m_lblReadOnly = nullptr;
  QLabel* m_contentTitle = nullptr;
  QLabel* m_contentNote = nullptr;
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

#endif  // QV_UI_WINDOW_TESO_FORM_H_
