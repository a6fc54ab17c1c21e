// main_window.h
//
// The main window: the frame that hosts every open database, one database
// window per tab, and owns the program's commands (menus, toolbar,
// shortcuts), the status bar with its progress gauge, the tray icon, the
// recent-files list and the tree clipboard. Beside it:
//
//   main_window_commands.cc  every command described once, as data; the
//                            menus, toolbar and enabling built from it
//   DeferredCommandQueue     what runs a moment later (the start file, a
//                            close asked for by a window's own button)
//   AutoSaveScheduler        the minute tick and "AutoSaveTime"
//   ClipboardMonitor         the clipboard monitor and its paste menu

#ifndef QV_UI_SHELL_MAIN_WINDOW_H_
#define QV_UI_SHELL_MAIN_WINDOW_H_

#include <vector>

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include "ui/shell/startup.h"
#include "ui/window/icon_library.h"
#include "ui/window/database_window.h"
#include "ui/window/window_host.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QSystemTrayIcon;
class QTabBar;
class QTimer;

namespace ui {

class AutoSaveScheduler;
class ClipboardMonitor;
class DatabaseWindowMenus;
class DeferredCommandQueue;
class RichTextEditor;

class MainWindow final : public QMainWindow, public WindowHost {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(MainWindow)

 public:
  // startFile: the first program argument (opened when it names a file).
  MainWindow(const StartupState& startup, const QString& startFile, QWidget* parent = nullptr);
  ~MainWindow() override;

  // ---- WindowHost ----
  void registerOpenedDatabase(DatabaseWindow* form) override;
  void setActiveDatabaseWindow(DatabaseWindow* form) override;
  DatabaseWindow* activeDatabaseWindow() const override { return m_active; }
  void defer(const QString& name, std::function<void()> command) override;
  void showProgress(int64_t position, int64_t maximum) override;
  void hideProgress() override;
  IconLibrary& iconLibrary() override { return m_icons; }
  void databaseWindowClosing(DatabaseWindow* form) override;

  // Opening a database by path, with the checks of opening. True when a
  // database window now shows it.
  bool openDatabasePath(const QString& path);
  // Closes the active database window at once (Close defers it).
  void closeActiveWindow();
  void closeAll();
  // Every open database window, in tab order.
  QList<DatabaseWindow*> databaseWindows() const;
  // The rich text editor shown in the active database window; null when none.
  RichTextEditor* activeEditor() const;
  // Every rich text editor of every database window.
  QList<RichTextEditor*> openEditors() const;
  // Triggers the named command of the active editor; beeps without one.
  void editorAction(const char* name);
  DatabaseWindow* windowForTab(int tab) const;
  QTabBar* tabs() const { return m_tabs; }

  // A command by its object name (the caption without blanks and dots,
  // e.g. "New", "SaveACopy", "ClipboardMonitor").
  QAction* action(const QString& name) const { return m_actions.value(name); }
  QMenu* recentMenu() const { return m_pmRecent; }
  QMenu* tabMenu() const { return m_pmTab; }
  QProgressBar* gauge() const { return m_gauge; }
  DeferredCommandQueue* deferredCommands() const { return m_deferred; }
  AutoSaveScheduler* autoSave() const { return m_autoSave; }
  ClipboardMonitor* clipboardMonitor() const { return m_clipboardMonitor; }

  // The tree clipboard: source window, absolute index, copy or cut.
  struct TreeClipboard {
    QPointer<DatabaseWindow> source;
    int index = -1;
    bool copy = true;
  };
  const TreeClipboard& treeClipboard() const { return m_treeClipboard; }
  bool hasTreeClipboard() const override { return !m_treeClipboard.source.isNull(); }
  void rememberInTreeClipboard(DatabaseWindow* form, bool copy);
  void resetTreeClipboard();

  // Applies tree colours and font to every open database window.
  void applyOutlineAppearance(const QColor& background, const QString& fontName,
                              const QColor& fontColor);
  // The right-click menu of a tab, prepared for tab (-1: none).
  void prepareTabMenu(int tab);
  // Rebuilds the ten recent-file entries from the settings.
  void refreshRecentMenu();
  // Brings the window to the front (a later start asked for it).
  void bringToFront();
  // The session ends (logout, a termination signal): every database is
  // saved, the text being edited included, and the program quits without
  // asking anything.
  void saveAndQuit();
  // "Save All": every database that is not read-only, with the text being
  // edited.
  void saveAll();
  // Shows the database at path: switches to its tab when it is open, else
  // opens it (a file handed over by a later start). True when it is shown.
  bool openOrShow(const QString& path);
  // The installed user guide (help/index.html of the installed data
  // folder); empty when it is missing.
  static QString helpPath();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // When a command is enabled; applied each time its menu is about to show.
  enum class Enabling { kAlways, kWithDatabase, kWithWebSite, kUnavailable };
  enum Check { kNotCheckable, kCheckable, kCheckedAtStart };
  // One command of the window, described once (main_window_commands.cc).
  struct Command {
    const char* name;      // the action's object name
    const char* caption;
    const char* shortcut;  // "" for none
    const char* icon;      // the command picture; null for none
    Enabling enabling;
    void (*run)(MainWindow&) = nullptr;  // null for an unavailable command
    Check check = kNotCheckable;
    // The check mark shown each time its menu opens; null: it follows the
    // user's clicks.
    bool (*checked)(const MainWindow&) = nullptr;
  };
  static const std::vector<Command>& commandTable();
  static const Command* findCommand(const QString& name);

  void buildActions();
  void buildMenus();
  void buildRecentMenu();
  void buildVisitedMenu();
  void buildTabMenu();
  void buildToolBar();
  void buildStatusBar();
  void buildTray();
  // Applies the enabling rules and check marks of a menu's commands.
  void updateCommands(QMenu* menu);
  void fillWindowMenu(QMenu* menu, QMenu* (DatabaseWindowMenus::*which)() const);
  // True while deferred commands and the minute tick wait: a modal question
  // or dialog is open, or a database is being opened or closed.
  bool busy() const;
  void tabChanged(int index);
  void activateForm(DatabaseWindow* form);
  int tabOf(const DatabaseWindow* form) const;
  void removeForm(DatabaseWindow* form);
  // "name[*] — Quillvane" for the active database, the modified mark
  // following its unsaved changes; "Quillvane" without one.
  void updateWindowTitle();
  // Whether the window's tree or one of its editors has unsaved changes.
  static bool hasUnsavedChanges(DatabaseWindow* form);
  // Save and Save All: the editors' text into the database, then the
  // database; "Saved 'name'" in the status bar when it succeeded.
  void saveWindow(DatabaseWindow* form);
  // The exit question for databases with unsaved text: false when the user
  // cancels the exit.
  bool askToSaveBeforeExit();
  // Moves step tabs on, wrapping around.
  void switchTab(int step);
  DatabaseWindow* needsWindow();

  // Commands
  void newDatabase();
  void openDatabase();
  void saveActive();
  void saveACopy();
  void closeCommand();
  void copyCommand(bool copy);
  void pasteCommand();
  void forwardToFocus(const char* method);
  void openRecent(int place);
  void clearRecent();
  void optionsCommand();
  void openSample();
  void openHelp();
  void about();
  void tabMenuCommand(const QString& which);

  IconLibrary m_icons;
  StartupState m_startup;
  QString m_startFile;
  bool m_shownOnce = false;
  bool m_quittingForSession = false;  // saveAndQuit: no questions at exit

  QTabBar* m_tabs = nullptr;
  QStackedWidget* m_stack = nullptr;
  QPointer<DatabaseWindow> m_active;
  TreeClipboard m_treeClipboard;

  DeferredCommandQueue* m_deferred = nullptr;
  AutoSaveScheduler* m_autoSave = nullptr;
  ClipboardMonitor* m_clipboardMonitor = nullptr;

  QHash<QString, QAction*> m_actions;
  QMenu* m_pmRecent = nullptr;
  QList<QAction*> m_recentItems;
  QMenu* m_pmTab = nullptr;
  int m_tabMenuTab = -1;
  QMenu* m_toolsMenu = nullptr;
  QMenu* m_pmVisited = nullptr;
  QTimer* m_titleCheck = nullptr;

  QLabel* m_lblHint = nullptr;
  QLabel* m_lblColRow = nullptr;
  QLabel* m_lblDate = nullptr;
  QProgressBar* m_gauge = nullptr;
  QSystemTrayIcon* m_tray = nullptr;

  // Set while a database is being opened or closed: long walks let window
  // messages run, and a deferred command must not start another open or
  // close in the middle; it waits (as it does while a modal dialog is open).
  int m_busy = 0;
};

}  // namespace ui

#endif  // QV_UI_SHELL_MAIN_WINDOW_H_
