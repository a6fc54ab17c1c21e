// main_window.h
//
// The main window: the frame that hosts every open database, one database
// window per tab, and owns the program's commands (menus, toolbar,
// shortcuts), the status bar with its progress gauge, the tray icon, the
// recent-files list, the clipboard monitor, the tree clipboard and the timer
// that runs deferred commands and the auto-save.
//
// Deferred commands: the timer's interval doubles as the command code. 198
// opens the pending start file, 200 closes the active database window, 500
// reselects the first node of the active tree; each sets the interval to
// the 60-second tick, which counts minutes and saves the active database
// every "AutoSaveTime" minutes. The first interval (5000 ms) does nothing,
// so auto-save starts only after the first deferred command.

#ifndef QV_UI_SHELL_MAIN_WINDOW_H_
#define QV_UI_SHELL_MAIN_WINDOW_H_

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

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
class QToolButton;

namespace ui {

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
  void deferCommand(DeferredCommand command) override;
  void showProgress(int64_t position, int64_t maximum) override;
  void hideProgress() override;
  IconLibrary& iconLibrary() override { return m_icons; }
  void databaseWindowClosing(DatabaseWindow* form) override;

  // Opening a database by path, with the checks of opening. True when a
  // database window now shows it.
  bool openDatabasePath(const QString& path);
  // Closes the active database window at once (the deferred command 200).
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
  QMenu* pasteMenu() const { return m_pmPaste; }
  QMenu* tabMenu() const { return m_pmTab; }
  QTimer& timer() { return m_timer; }
  QString pendingStartFile() const { return m_pendingStartFile; }
  int minuteTicks() const { return m_minuteTicks; }
  QProgressBar* gauge() const { return m_gauge; }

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

  bool clipboardMonitorOn() const { return m_clipboardMonitor; }
  // Applies tree colours and font to every open database window.
  void applyOutlineAppearance(const QColor& background, const QString& fontName,
                              const QColor& fontColor);
  // Runs the timer's current command now (what its next tick would do).
  void runDeferredCommand();
  // The right-click menu of a tab, prepared for tab (-1: none).
  void prepareTabMenu(int tab);
  // Rebuilds the ten recent-file entries from the settings.
  void refreshRecentMenu();
  // Brings the window to the front (a later start asked for it).
  void bringToFront();
  // The clipboard monitor's paste menu: 0 at the caret, 1 before the text,
  // 2 after it, 3 as a new sibling item, 4 as a new child item.
  void pasteMenuCommand(int which);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildActions();
  void buildMenus();
  void buildToolBar();
  void buildStatusBar();
  void buildTray();
  QAction* addCommand(const QString& name, const QString& caption, const QKeySequence& shortcut,
                      const char* icon, std::function<void()> slot);
  QAction* addUnavailable(const QString& name, const QString& caption,
                          const QKeySequence& shortcut = {}, const char* icon = nullptr);
  void updateFileMenu();
  void fillWindowMenu(QMenu* menu, QMenu* (DatabaseWindow::*which)() const);
  void tabChanged(int index);
  void activateForm(DatabaseWindow* form);
  int tabOf(const DatabaseWindow* form) const;
  void removeForm(DatabaseWindow* form);
  void waitMessages(int ms);
  DatabaseWindow* needsWindow();

  // Commands
  void newDatabase();
  void openDatabase();
  void saveActive();
  void saveAll();
  void saveACopy();
  void closeCommand();
  void copyCommand(bool copy);
  void pasteCommand();
  void forwardToFocus(const char* method);
  void toggleClipboardMonitor();
  void clipboardChanged();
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
  QString m_pendingStartFile;
  bool m_shownOnce = false;

  QTabBar* m_tabs = nullptr;
  QStackedWidget* m_stack = nullptr;
  QPointer<DatabaseWindow> m_active;
  TreeClipboard m_treeClipboard;

  QTimer m_timer;
  int m_minuteTicks = 0;

  QHash<QString, QAction*> m_actions;
  QMenu* m_pmRecent = nullptr;
  QList<QAction*> m_recentItems;
  QMenu* m_pmPaste = nullptr;
  QMenu* m_pmTab = nullptr;
  int m_tabMenuTab = -1;
  QMenu* m_toolsMenu = nullptr;
  QToolButton* m_btClipboard = nullptr;
  QMenu* m_pmVisited = nullptr;

  QLabel* m_lblHint = nullptr;
  QLabel* m_lblColRow = nullptr;
  QLabel* m_lblDate = nullptr;
  QProgressBar* m_gauge = nullptr;
  QSystemTrayIcon* m_tray = nullptr;

  bool m_clipboardMonitor = false;
  bool m_closing = false;
  // Set while a database is being opened or closed: long walks let window
  // messages run, and a deferred command must not start another open or
  // close in the middle; it waits for the next tick (as it does while a
  // modal dialog is open).
  int m_busy = 0;
};

}  // namespace ui

#endif  // QV_UI_SHELL_MAIN_WINDOW_H_
