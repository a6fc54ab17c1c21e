// database_window_menus.h
//
// The commands of a database window as the user reaches them: the top bar
// of buttons above the tree (add, delete, move, save, outline, note,
// attachments, the left bottom pane and its three pages, the three layout
// buttons, close) and the menus (the create menus of "Add Item" and "Add
// child item", the item menu the tree's context menu shows on a node, the
// organize menu it shows elsewhere, and the import, export and attachment
// menus the main window's menu bar shows). Each menu enables its entries when it is about to show; a
// command whose window is not part of the program yet is present and
// disabled (its action carries the property "unavailable").

#ifndef QV_UI_WINDOW_DATABASE_WINDOW_MENUS_H_
#define QV_UI_WINDOW_DATABASE_WINDOW_MENUS_H_

#include <functional>
#include <initializer_list>

#include <QHash>
#include <QList>
#include <QObject>

class QAction;
class QLabel;
class QMenu;
class QPoint;
class QToolButton;
class QWidget;

namespace ui {

class DatabaseWindow;

class DatabaseWindowMenus final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(DatabaseWindowMenus)

 public:
  // Builds the top bar and the menus; window must outlive this object.
  explicit DatabaseWindowMenus(DatabaseWindow* window);

  QWidget* topBar() const { return m_topBar; }
  QMenu* organizeMenu() const { return m_pmOrganize; }
  QMenu* itemMenu() const { return m_pmEdit; }
  QMenu* importMenu() const { return m_pmImport; }
  QMenu* exportMenu() const { return m_pmExport; }
  QMenu* attachmentMenu() const { return m_pmAttachment; }
  // A menu entry by its object name; null when none.
  QAction* action(const QString& key) const { return m_actions.value(key); }

  // The database was opened: the note and attachment buttons and the
  // attachment menu work from now on.
  void databaseOpened();
  // The read-only label shows and the editing buttons are disabled.
  void updateReadOnlyState(bool readOnly, bool editable);
  // The tree's context menu: the item menu on the selected node, the
  // organize menu elsewhere.
  void showContextMenu(const QPoint& globalPos, bool onSelected);
  // The attachment button shows whether the item shown has attachments.
  void setHasAttachments(bool hasAttachments);
  void setAttachmentsShown(bool shown);
  // The left bottom pane button follows the pane.
  void setLeftBottomPaneShown(bool shown);

 private:
  QToolButton* addButton(const char* name, const QString& hint, const char* icon);
  void buildTopBar();
  QAction* addEntry(QMenu* menu, const QString& key, const QString& caption,
                    std::function<void()> slot);
  QAction* addUnavailable(QMenu* menu, const QString& key, const QString& caption);
  // One entry of a menu table: an empty key is a separator; an entry
  // without run is present and unavailable.
  struct MenuEntry {
    const char* key;
    const char* caption = nullptr;
    std::function<void()> run = nullptr;
  };
  void addEntries(QMenu* menu, std::initializer_list<MenuEntry> entries);
  void buildCreateMenus();
  void buildItemMenu();
  void buildOrganizeMenu();
  void buildTransferMenus();
  void updateItemMenu();
  void updateOrganizeMenu();

  DatabaseWindow* m_window;
  QWidget* m_topBar = nullptr;
  QLabel* m_lblReadOnly = nullptr;
  QToolButton* m_btNewNode = nullptr;
  QToolButton* m_btSub = nullptr;
  QToolButton* m_btBrief = nullptr;
  QToolButton* m_btAttachment = nullptr;
  // The left bottom pane: shown or hidden, or shown on one of its pages.
  QToolButton* m_btLB = nullptr;
  QList<QToolButton*> m_paneButtons;
  QList<QToolButton*> m_layoutButtons;
  QList<QToolButton*> m_editButtons;

  QMenu* m_pmNew = nullptr;
  QMenu* m_pmSub = nullptr;
  QMenu* m_pmEdit = nullptr;
  QMenu* m_specifiedMenu = nullptr;  // "Edit With Specified Editor"
  QMenu* m_pmOrganize = nullptr;
  QMenu* m_pmImport = nullptr;
  QMenu* m_pmExport = nullptr;
  QMenu* m_pmAttachment = nullptr;
  QHash<QString, QAction*> m_actions;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_DATABASE_WINDOW_MENUS_H_
